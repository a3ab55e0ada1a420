#pragma once
// Recollection: the list of scenes by group and sub-tab, the player's playlists of seen scenes
// ("record slots"), and their playback and picture slideshow.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/Modes.h"
#include "platform/Bitmap.h"
#include "screens/Gallery.h"

namespace qrl {

class Engine;

class Recollection {
 public:
  explicit Recollection(Engine& engine) : engine_(engine) {}

  static constexpr int kGroups = 8;
  static constexpr int kSubTabs = 8;
  static constexpr int kSlots = 10;
  static constexpr int kSlotEntries = 50;
  static constexpr int kSlotShown = 25;
  static constexpr int kGridCells = 150;
  static constexpr size_t kSlotNameBytes = 24;

  // Start-up: the list of scenes ("sys_flashbak"); the playlists read before it are then
  // checked against it.
  void LoadRecollectionList();
  // In step: one entry per list line, its text and script name (empty for labels and headers).
  // An entry's index is its bit in SceneSeenBits and its value in playlists; 0 is never a scene.
  std::vector<std::string> RecollectionDisplayNames;
  std::vector<std::string> RecollectionScriptNames;
  int32_t RecollectionGroupCount = 0;
  std::array<int32_t, kGroups> SubTabCounts{};
  // ":" + the sub-tab's label.
  std::array<std::array<std::string, kSubTabs>, kGroups> SubTabLabels;
  int32_t CurrentGroup = 0;
  std::array<int32_t, kGroups> CurrentSubTabs{};

  // The playlists ("kaiso.dat"): 10 record slots of 50 entries (0..24 used, 0 ends), 10 names.
  std::array<std::array<int32_t, kSlotEntries>, kSlots> RecollectionSlots{};
  std::array<std::array<char, 64>, kSlots> RecollectionSlotNames{};
  int32_t CurrentRecordSlot = 0;
  // Keeps every slot to list indexes of scenes, in order, without gaps.
  void ValidateRecollectionSlots();

  // Called by LoadScript for every script it loads: the list marks the scene it names as
  // seen, with the header above it.
  void MarkRecollectionSeen(std::string_view upperName);

  // The screen ("kaisou").
  void OpenRecollection();
  void CloseRecollection();
  void DrawRecollectionTabs();
  void DrawRecollectionGrid();
  void DrawRecollectionSlotPanel();
  // Input.
  void RecollectionMouseMove(int x, int y);
  void RecollectionMouseDown(MouseButton button, int x, int y);
  void RecollectionDrop(int x, int y);
  // The tick step: the double-click window counts down.
  void TickRecollectionDoubleClick();
  void BuildDragLabel(std::string_view text);
  void DrawDragLabel(int x, int y, int oldY, int oldX);

  // 0 none, 1..150 grid cell + 1, 200 + r slot-list row, 301..307 a button, 400 + d slot cell.
  int32_t RecollectionHover = 0;
  std::array<int32_t, kGridCells> GridCellScenes{};
  int32_t DragSource = 0, DragLastX = 0, DragLastY = 0, DragOffsetX = 0, DragOffsetY = 0;
  int32_t DoubleClickTicks = 0;
  TReplayReturn RecollectionReturn;
  Bitmap RecollectionPicture, RecollectionHighlightPicture, SubTabStripPicture;
  Bitmap DragLabel, SlotListCanvas;

  // Playback: one scene or the current slot, replayed as "k_" + its script name.
  void PlayRecollectionScene(int32_t scene);
  void PlayRecordSlot();
  // stopNow 0: on to the next queued scene (or back to the screen after the last); 1: back now.
  void PlayNextRecollectionScene(int stopNow);
  void EndRecollectionPlayback() { PlayNextRecollectionScene(1); }
  void PlayRecollectionSlideshow(std::string_view scriptName);
  std::array<int32_t, kSlotEntries> RecollectionQueue{};
  int32_t RecollectionQueuePos = 0;
  std::vector<std::string> SlideshowLines;
  // 0 idle, 1 running, 2 stop requested.
  int32_t SlideshowState = 0;

  // The scene a hover code names (grid cell or slot row), else 0.
  int32_t HoveredScene() const;
  int32_t SubTab() const { return CurrentSubTabs[static_cast<size_t>(CurrentGroup)]; }

 private:
  std::array<int32_t, kSlotEntries>& Slot() {
    return RecollectionSlots[static_cast<size_t>(CurrentRecordSlot)];
  }
  void RedrawScreen();
  void Present();
  void ShowArea(const Bitmap& from, Rect r);
  void StartDrag(int source, std::string_view name, int originX, int originY, int x, int y);
  void NameSlot();
  void HoverButton(int code, Rect r);
  // Starts the scene at the queue position; false when its script is missing.
  [[nodiscard]] bool StartQueuedScene();
  [[nodiscard]] bool NextSceneQueued() const;
  void ReturnToRecollection();
  void ShowSlideshowPicture(int waits);

  Engine& engine_;
};

}  // namespace qrl
