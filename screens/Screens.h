#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery...
#include <cstdint>

namespace qrl {

class Engine;

class Screens {
 public:
  explicit Screens(Engine& engine) : engine_(engine) {}

  // Page history: pages kept for rewinding.
  int32_t PageHistoryCount = 0;
  void PushPageHistory();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
