#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery...
#include <cstdint>
#include <string_view>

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

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
