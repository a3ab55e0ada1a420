#pragma once
// The frame pacer of the animations: frames are timed from an absolute base advanced by
// whole periods. Every wait of the engine goes through it, in short slices with the window's
// events handled between them, so no wait, however long game data makes it, holds the window.
#include <cstdint>

namespace qrl {

class Engine;

// What may end a wait before its time.
enum class WaitCut {
  Time,   // nothing: the wait runs its course
  Close,  // a close of the window (AbortRequest 2)
  Abort,  // any abort request: a click where the command takes one, or a close
};

// Held by a command that takes no clicks while it waits: the abort request starts clear, so
// only a close of the window meanwhile ends its waits, and that close goes no further.
class CloseCutCommand {
 public:
  explicit CloseCutCommand(int32_t& abortRequest) : abort_(abortRequest) { abort_ = 0; }
  ~CloseCutCommand() { abort_ = 0; }
  CloseCutCommand(const CloseCutCommand&) = delete;
  CloseCutCommand& operator=(const CloseCutCommand&) = delete;

 private:
  int32_t& abort_;
};

class FramePacer {
 public:
  explicit FramePacer(Engine& engine) : engine_(engine) {}

  // The longest single wait: game data can ask for weeks.
  static constexpr int32_t kMaxWaitMs = 60000;
  // The window's events are handled at least this often while a wait sleeps.
  static constexpr uint32_t kWaitSliceMs = 20;

  uint32_t FramePacerBase = 0;
  void StartFramePacer();
  // Waits for the next frame of `period` ms (1 .. kMaxWaitMs) and returns how many periods
  // have passed (>= 1); all of them (past the end of any animation) when a game loaded or a
  // return to the title meanwhile replaced the one that waits.
  int WaitFrame(int32_t period, WaitCut cut = WaitCut::Time);
  // Sleeps until `tick`, then handles the window's events; false when a game loaded or a return
  // to the title meanwhile replaced the one that waits.
  [[nodiscard]] bool SleepUntilTick(uint32_t tick);
  // Sleeps `ms` (up to kMaxWaitMs), handling the window's events between its slices; false
  // when cut short. A game loaded meanwhile ends any wait, whatever its cut.
  bool Wait(int64_t ms, WaitCut cut);
  // True while a wait that a close of the window ends is running.
  [[nodiscard]] bool CloseEndsWait() const { return closeCutWaits_ > 0; }

 private:
  [[nodiscard]] bool IsCut(WaitCut cut) const;
  // `game`: the game number the wait began in. While the yes/no question is open the wait
  // holds, as under a dialog; returns the ms it held.
  uint32_t SleepSliced(uint32_t ms, WaitCut cut, uint32_t game);

  Engine& engine_;
  int closeCutWaits_ = 0;
};

}  // namespace qrl
