#pragma once
// Background animation ("bg_anim"): an animation run over the background, stepped by the idle
// pass until it is stopped.
#include <string_view>

namespace qrl {

class Engine;

class BackgroundAnimation {
 public:
  explicit BackgroundAnimation(Engine& engine) : engine_(engine) {}

  void RunBgAnim(std::string_view arguments);
  // The idle pass's step of a running animation.
  void StepBackgroundAnimation();
  void StopBackgroundAnimation();

  // An animation runs; the input routing reads it.
  bool BgAnimRunning = false;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
