#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery...
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/GlyphSource.h"
#include "screens/BacklogView.h"

namespace qrl {

class Engine;

constexpr int kHistoryPages = 50;

// The last 50 message pages with the pictures and voices they had, as parallel arrays.
struct TPageHistory {
  std::array<std::array<char, 2000>, kHistoryPages> HistoryText{};
  std::array<int32_t, kHistoryPages> HistoryOverlayLevel{};
  std::array<int32_t, kHistoryPages> HistoryNovelMode{};
  std::array<std::array<int32_t, 10>, kHistoryPages> HistorySpriteX{};
  std::array<std::array<int32_t, 10>, kHistoryPages> HistorySpriteY{};
  std::array<std::array<char, 128>, kHistoryPages> HistorySceneNames{};
  std::array<std::array<char, 256>, kHistoryPages> HistoryVoices{};
};

// The window side of the save/load dialog (screens/qt/TForm9 implements it).
class SlotDialogHost {
 public:
  virtual ~SlotDialogHost() = default;
  // Shows the dialog modally: 1 save, 0 load.
  virtual void ShowSlotDialog(int mode) = 0;
};

// The window side of the player-name dialog (screens/qt/TForm2 implements it).
class NameDialogHost {
 public:
  virtual ~NameDialogHost() = default;
  // Shows the dialog modally until the player gives valid names.
  virtual void ShowNameDialog() = 0;
};

// The window side of the settings dialog (screens/qt/TForm11 implements it).
class SettingsDialogHost {
 public:
  virtual ~SettingsDialogHost() = default;
  virtual void ShowSettingsDialog() = 0;
};

class Screens {
 public:
  explicit Screens(Engine& engine) : engine_(engine) {}

  // Page history: pages kept for rewinding.
  int32_t PageHistoryCount = 0;
  void PushPageHistory();
  TPageHistory PageHistory;
  // The slot of ring position n (PageHistoryCount, S039 or a rewind depth may make n negative).
  static int HistorySlot(int64_t n) {
    return static_cast<int>(((n % kHistoryPages) + kHistoryPages) % kHistoryPages);
  }
  // Page rewind (screens/PageRewind.cpp): how far back the shown page lies (2..50).
  int32_t RewindDepth = 0;
  int32_t RewindSavedNovelMode = 0;
  // Draws one stored page as it looked, its text in the history colour.
  void ShowHistoryPage(int slot);
  // The screen kept while the message window is erased (and while the backlog shows).
  Bitmap SystemScreenImage;
  // The screen kept while the panic screen shows.
  Bitmap PanicSavedScreen;

  // Recollection playlists ("kaiso.dat"): 10 record slots of 50 entries, 10 names.
  std::array<std::array<int32_t, 50>, 10> RecollectionSlots{};
  std::array<std::array<char, 64>, 10> RecollectionSlotNames{};

  // Save slot files: "save/saveNN.dat" in the game folder.
  std::string SlotPath(int slot) const;
  // Writes `comment` (cut to 30 bytes on a character boundary) into bytes 96..127 of an
  // existing slot file; false when the slot is missing, damaged or cannot be written.
  bool WriteSlotComment(int slot, std::string_view comment);
  // The save/load dialog of the program's window; nullptr when headless.
  SlotDialogHost* slotDialog = nullptr;
  // The name and settings dialogs of the program's window; nullptr when headless.
  NameDialogHost* nameDialog = nullptr;
  SettingsDialogHost* settingsDialog = nullptr;

  int32_t BacklogShown = 0;
  // The backlog screen (screens/Backlog*.cpp).
  TBacklogView BacklogView;
  // The backlog's backdrop: the darkened scene with the bar.
  Bitmap BacklogBackdrop;
  int32_t ConfigScreenOpen = 0;
  // Set by the settings screens when the font changed; ApplySettings redraws with it.
  uint8_t FontRedrawPending = 0;
  // Idle and tick steps of the screens.
  void BacklogAutoRepeatStep();
  void RollIdleStep();
  void MapIdleStep();
  void GalleryHighlightStep();
  void RollTickStep();
  void TickRecollectionDoubleClick();
  void RepaintMap();
  // Staff roll requests: 1 abort, 2 pause, 3 resume.
  void StaffRollRequest(int request);
  // Start-up: the recollection playlists, the screens' definition scripts.
  void LoadRecollectionFile();
  void LoadStartupDefinitions();
  // System data and the block of bytes the save slots carry.
  void SyncSystemData(int mode);
  void ClearSaveBlock();

  // Called by LoadScript for every script it loads.
  void MarkRecollectionSeen(std::string_view upperName);
  void NoteReplayScene(std::string_view name);

  // Entry points and state the script commands use (CommandStubs.cpp until built).
  // 0 normal play, 1 a gallery scene replays, 2 recollection playback.
  int32_t ReplayKind = 0;
  // The gallery's picture names; a name's position is its bit in CgSeenBits.
  std::vector<std::string> CgNames;
  // The recollection list's script names; an entry's index is its bit in SceneSeenBits.
  std::vector<std::string> RecollectionScriptNames;
  void OpenSaveLoadDialog(int save);
  // Save slots 1..99 (99 the quick slot); quiet: no sound and no banner.
  bool SaveSlot(int slot, bool quiet);
  bool LoadSlot(int slot, bool quiet);
  void QuickSave();
  void ReloadScenePictures();
  void ShowNameDialog();
  void ShowSelTree(int32_t block);
  void SelTreeClick(int button);
  void OpenMapControl(std::string_view name);
  void RefreshAfterParameterChange();
  void PlayStaffRoll(std::string_view name);
  void PlaySequenceRoll(std::string_view name);
  void OpenGalleryView(std::string_view name);
  void OpenRecollection();
  void OpenConfig();
  void ReturnFromGalleryReplay();
  void PlayNextRecollectionScene(int step);
  // The return to the title: the map control's hook, the scene tree's pictures freed.
  void LeaveMapControl();
  void FreeSelTreePictures();

  // Staff roll (screens/StaffRoll.cpp): pictures and text blocks on a time line.
  int32_t RollBoxLeft = 200, RollBoxTop = 200, RollBoxRight = 600, RollBoxBottom = 600;
  int32_t RollBoxWidth = 400, RollBoxHeight = 400;
  Bitmap RollTextPicture, RollFadePicture;
  std::vector<std::string> RollTextLines;
  int32_t RollAlignX = 1, RollCenterY = 1;
  static constexpr int kRollLineHeight = 32;
  // The last time mark; none before the first RESET, HOOK or WAIT.
  uint32_t RollTimeBase = 0;
  bool RollTimeMarked = false;
  int32_t RollAbort = 0, RollPaused = 0;
  void ControlStaffRoll(int request);
  void ShowRollPicture(std::string_view args);
  void SetRollTextBox(std::string_view args);
  void PutRollText(int mode);
  void EraseRollText(int mode);

  // Sequence roll (screens/SequenceRoll.cpp): cross-faded pictures with large text.
  std::array<Bitmap, 2> SeqFrames;
  Bitmap SeqPicture;
  int32_t SeqShownFrame = 0;
  uint32_t SeqFadeStart = 0;
  int32_t SeqFadeStep = 0;
  int64_t SeqWaitTotal = 0;
  uint32_t SeqStartTime = 0;
  int32_t SeqWindowX = 200, SeqWindowY = 100, SeqWindowWidth = 400, SeqWindowHeight = 200;
  int32_t SeqFontSize = 20, SeqPitch = 16, SeqLinePitch = 40;
  // Kept from roll to roll; 0 (black) until a script sets it.
  int32_t SeqDark = 0;
  FontSpec SeqSavedFont;
  int32_t SeqBusy = 0, SeqAbort = 0;
  std::vector<std::string> SeqTextBlock;
  void RenderSequenceFade();
  void AbortSequenceRoll();

  // Input routing's entry points into the screens (InputStubs.cpp until built).
  // button: 0 left, 1 right, 2 middle.
  int32_t PanicScreenShown = 0;
  void OpenBacklog();
  void CloseBacklog();
  void BacklogMouseMove(int x, int y);
  void BacklogMouseDown(int button, int x, int y);
  void BacklogMouseUp(int x, int y);
  void ScrollBacklog(int delta);
  void EraseMessageWindow();
  void RestoreErasedWindow();
  void StartPageRewind();
  void StepPageRewind(int step);
  void EndPageRewind();
  void ShowPanicScreen();
  void ClosePanicScreen();
  void ConfigMouseMove(int x, int y);
  void ConfigMouseDown(int button, int x, int y);
  void ConfigMouseUp(int x, int y);
  void MapMouseMove(int x, int y);
  void MapMouseDown(int button, int x, int y);
  void StatusMouseMove(int x, int y);
  void StatusMouseDown(int button, int x, int y);
  void GalleryMouseMove(int x, int y);
  void GalleryMouseDown(int button, int x, int y);
  void RecollectionMouseMove(int x, int y);
  void RecollectionMouseDown(int button, int x, int y);
  void RecollectionDrop(int x, int y);
  void SceneTreeMouseMove(int x, int y);
  void StopSequenceRoll();
  void EndRecollectionPlayback();

  // Entry points the quick buttons and the message window call (WindowStubs.cpp until built).
  void OpenStatusScreen();
  // The title's own quick buttons, action 1..6.
  void TitleQuickButtonHook(int action);
  // The day picture over the screen picture while S004 is set.
  void DrawDayOverlay();

 private:
  // The backlog's drawing and scrolling steps.
  void DrawBacklog();
  void StepBacklog(int lines);
  void SetBacklogOffsetFromKnob(int y, bool raiseAboveTrack);
  bool BacklogRowAt(int x, int y, int& row) const;
  void LightBacklogPicture(const Bitmap& picture, int x, int y, bool lowerMask);

  [[maybe_unused]] Engine& engine_;
  bool systemDataWriteFailed_ = false;
  // The live sprite state at the start of a rewind, given back at its end.
  std::array<int32_t, 20> rewindSpritePos_{};
  std::string rewindSpriteList_;
};

}  // namespace qrl
