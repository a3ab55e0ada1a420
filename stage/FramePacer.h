#pragma once
// The frame pacer of the animations: frames are timed from an absolute base advanced by
// whole periods.
#include <cstdint>

namespace qrl {

class Engine;

class FramePacer {
 public:
  explicit FramePacer(Engine& engine) : engine_(engine) {}

  uint32_t FramePacerBase = 0;
  void StartFramePacer();
  // Waits for the next frame of `period` ms and returns how many periods have passed (>= 1).
  int WaitFrame(int32_t period);
  void SleepUntilTick(uint32_t tick);

 private:
  Engine& engine_;
};

}  // namespace qrl
