#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery...
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class Screens {
 public:
  explicit Screens(Engine& engine) : engine_(engine) {}

  // Page history: pages kept for rewinding.
  int32_t PageHistoryCount = 0;
  void PushPageHistory();

  int32_t BacklogShown = 0;
  int32_t ConfigScreenOpen = 0;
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

  // Entry points the quick buttons and the message window call (WindowStubs.cpp until built).
  // direction 1: one page further back; any other value: one page forward.
  void StepPageRewind(int direction);
  void EraseMessageWindow();
  void OpenBacklog();
  void OpenStatusScreen();
  // The title's own quick buttons, action 1..6.
  void TitleQuickButtonHook(int action);
  // The day picture over the screen picture while S004 is set.
  void DrawDayOverlay();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
