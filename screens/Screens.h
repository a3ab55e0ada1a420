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

  // Called by LoadScript for every script it loads.
  void MarkRecollectionSeen(std::string_view upperName);
  void NoteReplayScene(std::string_view name);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
