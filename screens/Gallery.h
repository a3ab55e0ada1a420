#pragma once
// The extras gallery: its views ("view" data script), the CG viewer and the replay of a
// gallery scene.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/Modes.h"
#include "engine/script/FixedStr.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// Corners x1, y1, x2, y2 (x2 and y2 exclusive); -1 in all four when the view has no such item.
struct TGalleryRect {
  int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  [[nodiscard]] bool Contains(int x, int y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
  void Unset() { x1 = y1 = x2 = y2 = -1; }
};

struct TGalleryPageTab : TGalleryRect {
  int32_t FirstPage = 0, LastPage = 0, TargetPage = 0;
};

struct TGalleryViewButton : TGalleryRect {
  int32_t FirstPage = 0, LastPage = 0;
};

// The one open view. It survives between openings; an opening overwrites it field by field.
struct TGalleryView {
  static constexpr int kPages = 18;
  static constexpr int kEntries = 50;
  static constexpr int kTabs = 18;
  static constexpr int kViewButtons = 10;

  std::string ViewName;
  // 0 CG gallery, 1 scene replay, 2 music with thumbnails, 3 music list.
  int32_t ViewType = 0, PageCount = 0, ViewMusic = 0;
  int32_t ThumbWidth = 0, ThumbHeight = 0;
  TGalleryRect NextRect, PrevRect, ExitRect, CaptionRect;
  int32_t PercentX = 0, PercentY = 0, DigitWidth = 0, DigitHeight = 0;
  std::array<TGalleryPageTab, kTabs> PageTabs{};
  std::array<TGalleryViewButton, kViewButtons> ViewButtons{};
  // Per entry number 1..50: the top-left of its slot; SlotX -999 for an entry without one.
  std::array<int32_t, kEntries + 1> SlotX{}, SlotY{};
  // "base,hover" picture names per page.
  std::array<std::string, kPages> PagePictures;
  std::array<std::array<std::string, kEntries + 1>, kPages> EntryTexts, EntryCaptions;
  // 0 no entry, 1 locked, 2 partly seen (also every music entry), 3 complete.
  std::array<std::array<int32_t, kEntries + 1>, kPages> EntryStatus{};
  int32_t SeenCount = 0, TotalCount = 0;
  uint8_t NoPartialPlate = 1;

  // Run-time state of the screen.
  int32_t CurrentPage = 0;
  // 0 nothing, 1..49 an entry, 51 NEXT, 52 PREV, 53 EXIT, 60 + n tab n, 80 + d view button d.
  int32_t HoveredItem = 0;
  int32_t CgPosition = 0, CgViewerOpen = 0, CgScrollState = 0;
  int32_t PlayingTrack = 0, LastTrack = 0;
  int32_t PulseCounter = 0;
  bool GalleryBusy = false;
  // Highlight level per item code: 16 while hovered, counted down after.
  std::array<int32_t, 80> FadeLevels{};
};

// The three pictures of the open view: PLATE, PLATE2 and PER_NUM (each: picture left, mask right).
struct TGalleryPictures {
  Bitmap PlatePicture, PartialPlatePicture, DigitStrip;
};

// The script state set aside while a gallery scene replays.
struct TReplayReturn {
  FixedStr<30> ScriptName;
  uint32_t ScriptPosition = 0;
  int32_t CallDepth = 0;
  std::array<FixedStr<30>, 9> CallStackNames;
  std::array<int32_t, 9> CallStackReturns{};
};

class Gallery {
 public:
  explicit Gallery(Engine& engine) : engine_(engine) {}

  // Start-up: the CG names of the first view, the replay scenes of the second.
  void LoadGalleryCgNames(std::string_view viewName);
  void LoadGallerySceneNames(std::string_view viewName);
  // The gallery's picture names; a name's position is its bit in CgSeenBits.
  std::vector<std::string> CgNames;
  int32_t FirstViewCgCount = 0;
  // The scripts of the replay view and their FlagBitsE bits, in step.
  std::vector<std::string> ReplaySceneNames;
  std::vector<int32_t> ReplaySceneFlags;

  // "viewer name": enters the gallery at a view. A view that is missing or malformed is not
  // entered and changes nothing.
  void OpenGalleryView(std::string_view name);
  void DrawGalleryPage();
  void DrawGalleryDigit(int x, int y, int digit);
  void FreeGalleryImages();

  // Input and the idle step while the gallery is open.
  int GalleryHitTest(int x, int y) const;
  void GalleryMouseMove(int x, int y);
  void GalleryMouseDown(MouseButton button, int x, int y);
  // The idle step: highlights fade back after the pointer left them.
  void GalleryHighlightStep();
  void BlendGalleryRect(int level, int x1, int y1, int x2, int y2);
  // The next seen CG of the open entry; false when the entry has none.
  [[nodiscard]] bool ShowGalleryCgs();

  // Called by LoadScript for every script it loads: a replayable scene gets its flag.
  void NoteReplayScene(std::string_view name);
  void ReturnFromGalleryReplay();

  TGalleryView View;
  TGalleryPictures Pictures;
  TReplayReturn GalleryReplayReturn;

 private:
  void StartSceneReplay(int entry);
  void LeaveGallery(bool musicList);
  void NextPage(int step);
  // The rectangle of an item code, as x, y, width, height; empty for none.
  Rect ItemRect(int item) const;
  // Copies a rectangle of `from` into ScreenImage and shows it.
  void ShowRect(const Bitmap& from, Rect r);
  void DrawCaption(int entry);
  void WipeCaption();
  void Present();
  void ShowTallCg(const Bitmap& picture);

  Engine& engine_;
};

// The script state a replay keeps and puts back (shared with the recollection's playback).
TReplayReturn KeepScriptState(Engine& engine);
void RestoreScriptState(Engine& engine, const TReplayReturn& kept);

}  // namespace qrl
