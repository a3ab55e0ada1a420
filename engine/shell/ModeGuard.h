#pragma once
// Sets a mode word (AnimationRunning, ...) for the length of a scope and puts
// back the value it found, so nested effects can neither leave it stuck nor clear it early.
#include <cstdint>

namespace qrl {

class ModeWordGuard {
 public:
  ModeWordGuard(int32_t& word, int32_t value) : word_(word), saved_(word) { word_ = value; }
  ~ModeWordGuard() { word_ = saved_; }
  ModeWordGuard(const ModeWordGuard&) = delete;
  ModeWordGuard& operator=(const ModeWordGuard&) = delete;

 private:
  int32_t& word_;
  int32_t saved_;
};

}  // namespace qrl
