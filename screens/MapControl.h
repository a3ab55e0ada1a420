#pragma once
// The title's own screens: the map on which the player picks two destinations from per-region
// lists, the status page, the title's quick-button hook and the day picture over the screen.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/CodedPicture.h"
#include "engine/run/Modes.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// The map's pictures, loaded for the current map number by each opening of the map.
struct TMapPictures {
  Bitmap BaseA, BaseB;  // the map and its highlighted look
  Bitmap HitMap;        // colour under the pointer -> region
  // Each region's mask, held coded: only the hovered region's is decoded, when it lights.
  std::array<CodedPicture, 5> Masks;
  CodedPicture Confirm;  // the full-screen question, decoded when it is asked
  Bitmap Choice, Sel, SelLit;
  std::array<Bitmap, 5> Markers;
  Bitmap Ok, OkLit, Ret, RetLit;
  // The strip under the map: base A's area at its place, with the first pick drawn over it.
  Bitmap Strip;
};

class MapControl {
 public:
  explicit MapControl(Engine& engine) : engine_(engine) {}

  static constexpr int kRegions = 6;
  static constexpr int kEntriesPerRegion = 4;
  static constexpr int kRowHeight = 45;

  // ---- Start-up ----
  // The status page's pictures, after the title's own start-up hook.
  void LoadStatusImages();
  void TitleInitHook();

  // ---- The map ("map") ----
  void OpenMapControl(std::string_view name);
  void MapMouseMove(int x, int y);
  void MapMouseDown(MouseButton button, int x, int y);
  void MapIdleStep();
  void RepaintMap();
  void DrawMapControl();
  // The return to the title while the map shows.
  void LeaveMapControl();

  // 0 closed, 1 first pick, 2 second pick, 3 confirmation.
  int32_t MapPickState = 0;
  bool MapListOpen = false;
  bool MapBusy = false;
  int32_t MapHoveredRegion = 0;
  // The hovered list row + 1; in the confirmation 1 OK, 2 return; 0 none.
  int32_t MapHoveredItem = 0;
  struct ListRect {
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  } MapListRect;
  std::array<std::string, 2> MapPickTexts;
  std::array<int32_t, 2> MapPickFlags{};
  int32_t MapRegionFlagBase = 0;
  int32_t MapIdleCounter = 0;
  std::array<std::array<std::string, kEntriesPerRegion>, kRegions> MapEntryTexts;
  std::array<std::array<int32_t, kEntriesPerRegion>, kRegions> MapEntryValues{};
  std::array<int32_t, kRegions> MapEntryCounts{};

  // The region of a hit-map colour; 0 for none.
  static int MapRegionOfColour(Bgr colour);
  // The flag of row `row` of `region`'s list on map `map`.
  static int32_t MapPickFlag(int32_t map, int region, int row);

  // ---- The status page (quick button 13) ----
  void OpenStatusScreen();
  void StatusMouseMove(int x, int y);
  void StatusMouseDown(MouseButton button, int x, int y);
  // The script command "chgprm".
  void RefreshAfterParameterChange();

  // Where row `row` of the rolled-in picture comes from while `f` rows show the page: the page
  // (true) or the kept screen (false), and its source row.
  struct RollSource {
    bool page;
    int row;
  };
  static RollSource StatusRollSource(int row, int f);

  // The title's own quick buttons, action 1..6.
  void TitleQuickButtonHook(int action);
  // The day picture over the screen picture while S004 is set.
  void DrawDayOverlay();

  Bitmap DayPicture;

 private:
  // The day DayPicture was read for; none until it is read.
  std::optional<int32_t> dayPictureDay_;

  [[nodiscard]] bool ReadMapEntries(int32_t map);
  void LoadMapPictures(int32_t map);
  void RebuildStrip();
  // BackgroundLayer with the strip at its place, into `target`.
  void ComposeMapBase(Bitmap& target);
  void DrawMapList();
  void DrawConfirmation();
  void HoverRegion(int x, int y);
  void HoverList(int x, int y);
  void HoverButtons(int x, int y);
  void PickRow(int row);
  // The picked row blinks; false when a load replaced the game meanwhile.
  [[nodiscard]] bool BlinkRow();
  void ShowScreen();
  void ShowRect(const Bitmap& from, int x, int y, int w, int h);
  void BuildStatusPage();
  void RollInStatusPage();

  Engine& engine_;
  std::unique_ptr<TMapPictures> MapPictures;

  template <class Picture>
  struct StatusPictures {
    Picture Base, Gauge, Today;
    std::array<Picture, 10> Results;
    std::array<Picture, 4> Ranks;
  };
  // Read at start-up and held coded: decoded only while the page is built.
  StatusPictures<CodedPicture> StatusImages;
  std::unique_ptr<Bitmap> StatusSavedScreen;
};

}  // namespace qrl
