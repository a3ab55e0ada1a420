// The frame pacer: frames are timed from an absolute base advanced by whole periods, so a
// late frame makes the caller skip ahead instead of stretching the animation.
#include "stage/FramePacer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "stage/Stage.h"

namespace qrl {

namespace {
// More periods than any animation has; keeps callers' step * periods inside an int.
constexpr uint32_t kMaxPeriods = 0x7FFF;
}  // namespace

void FramePacer::StartFramePacer() {
  FramePacerBase = engine_.platform.clock.tickCount();
}

int FramePacer::WaitFrame(int32_t period) {
  const uint32_t p = static_cast<uint32_t>(std::max<int32_t>(period, 1));
  Clock& clock = engine_.platform.clock;
  engine_.platform.pump.PumpMessages();
  const uint32_t elapsed = clock.tickCount() - FramePacerBase;
  if (elapsed < p) {
    clock.sleep(p - elapsed);
    FramePacerBase += p;
    return 1;
  }
  const uint64_t n = elapsed / p + 1;
  const uint64_t next = n * p;
  clock.sleep(static_cast<uint32_t>(next - elapsed));
  FramePacerBase += static_cast<uint32_t>(next);
  return static_cast<int>(std::min<uint64_t>(n, kMaxPeriods));
}

void FramePacer::SleepUntilTick(uint32_t tick) {
  Clock& clock = engine_.platform.clock;
  // Signed difference: correct across the wrap of the 32-bit tick count.
  const int32_t ahead = static_cast<int32_t>(tick - clock.tickCount());
  if (ahead > 0) clock.sleep(static_cast<uint32_t>(ahead));
  engine_.platform.pump.PumpMessages();
}

}  // namespace qrl
