// The frame pacer: frames are timed from an absolute base advanced by whole periods, so a
// late frame makes the caller skip ahead instead of stretching the animation.
#include "stage/FramePacer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "stage/Stage.h"

namespace qrl {

namespace {
// More periods than any animation has; keeps callers' step * periods inside an int.
constexpr uint32_t kMaxPeriods = 0x7FFF;

// Counts a wait that a close ends for as long as it runs.
class CutWaitMark {
 public:
  CutWaitMark(int& count, WaitCut cut) : count_(cut == WaitCut::Time ? nullptr : &count) {
    if (count_) ++*count_;
  }
  ~CutWaitMark() {
    if (count_) --*count_;
  }
  CutWaitMark(const CutWaitMark&) = delete;
  CutWaitMark& operator=(const CutWaitMark&) = delete;

 private:
  int* count_;
};
}  // namespace

void FramePacer::StartFramePacer() {
  FramePacerBase = engine_.platform.clock.tickCount();
}

int FramePacer::WaitFrame(int32_t period, WaitCut cut) {
  const CutWaitMark mark(closeCutWaits_, cut);
  const uint32_t game = engine_.run.GameNumber();
  const uint32_t p = static_cast<uint32_t>(std::clamp<int32_t>(period, 1, kMaxWaitMs));
  Clock& clock = engine_.platform.clock;
  engine_.platform.pump.PumpMessages();
  const uint32_t elapsed = clock.tickCount() - FramePacerBase;
  // The time held under a question moves the base along, so the frames go on from where
  // they stood rather than catching up.
  uint64_t n = 1;
  if (elapsed < p) {
    FramePacerBase += p + SleepSliced(p - elapsed, cut, game);
  } else {
    n = elapsed / p + 1;
    const uint64_t next = n * p;
    FramePacerBase +=
        static_cast<uint32_t>(next) + SleepSliced(static_cast<uint32_t>(next - elapsed), cut, game);
  }
  // Once another game has replaced the one the frames belong to, none of them is due any more:
  // the most periods end the caller's loop before it draws again.
  if (engine_.run.GameNumber() != game) return static_cast<int>(kMaxPeriods);
  return static_cast<int>(std::min<uint64_t>(n, kMaxPeriods));
}

bool FramePacer::SleepUntilTick(uint32_t tick) {
  Clock& clock = engine_.platform.clock;
  const uint32_t game = engine_.run.GameNumber();
  // Signed difference: correct across the wrap of the 32-bit tick count.
  const int32_t ahead = static_cast<int32_t>(tick - clock.tickCount());
  if (ahead > 0) SleepSliced(static_cast<uint32_t>(ahead), WaitCut::Time, game);
  engine_.platform.pump.PumpMessages();
  return engine_.run.GameNumber() == game;
}

bool FramePacer::Wait(int64_t ms, WaitCut cut) {
  const CutWaitMark mark(closeCutWaits_, cut);
  const uint32_t game = engine_.run.GameNumber();
  SleepSliced(static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, kMaxWaitMs)), cut, game);
  return !IsCut(cut) && engine_.run.GameNumber() == game;
}

bool FramePacer::IsCut(WaitCut cut) const {
  const int32_t abort = engine_.run.AbortRequest;
  return cut == WaitCut::Abort ? abort != 0 : cut == WaitCut::Close && abort == AbortByClose;
}

uint32_t FramePacer::SleepSliced(uint32_t ms, WaitCut cut, uint32_t game) {
  Clock& clock = engine_.platform.clock;
  uint32_t start = clock.tickCount();
  uint32_t held = 0;
  for (;;) {
    // A game loaded since the wait began ends it: the wait was the old game's.
    if (IsCut(cut) || engine_.run.GameNumber() != game) return held;
    if (engine_.run.PromptKind() != PromptKind::None) {
      const uint32_t from = clock.tickCount();
      clock.sleep(kWaitSliceMs);
      engine_.platform.pump.PumpMessages();
      const uint32_t spent = clock.tickCount() - from;
      start += spent;
      held += spent;
      continue;
    }
    const uint32_t passed = clock.tickCount() - start;
    if (passed >= ms) return held;
    const uint32_t left = ms - passed;
    clock.sleep(std::min(left, kWaitSliceMs));
    if (left <= kWaitSliceMs) return held;
    engine_.platform.pump.PumpMessages();
  }
}

}  // namespace qrl
