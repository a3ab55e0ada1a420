/*
 * Checks on a fake clock that frame pacing counts lateness in whole periods, survives the wrap of
 * the 32-bit tick count and starts over after an image is darkened, and that nested animation
 * scopes restore the state they found. The pacer tests start the pacer, move the clock by hand and
 * compare results with ticks. StartFramePacer comes before WaitFrame because waits are measured
 * from the base it sets.
 */
#include <gtest/gtest.h>

#include "engine/run/RunState.h"
#include "stage/FramePacer.h"
#include "stage/Pixels.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

TEST(FramePacer, WaitFrameCountsWholePeriodsFromTheBase) {
  struct Case {
    uint32_t lateBy;
    int32_t period;
    int periods;
    uint32_t slept;
  };
  const Case cases[] = {
      {0, 20, 1, 20},  {5, 20, 1, 15},  {19, 20, 1, 1},
      {20, 20, 2, 20}, {65, 20, 4, 15},  // 65 ms after the base: sleeps 15 and reports 4 periods
      {3, 0, 4, 1},                      // a period of 0 or less counts as 1
      {3, -7, 4, 1},
  };
  for (const Case& c : cases) {
    test::TestEngine t;
    Stage& stage = t.e.stage;
    stage.framePacer.StartFramePacer();
    const uint32_t base = stage.framePacer.FramePacerBase;
    t.clock.advance(c.lateBy);
    const uint32_t before = t.clock.tickCount();
    // The result is lateBy / period + 1, and the sleep ends on the next boundary: 65 late at
    // period 20 gives 3 + 1 = 4 and 80 - 65 = 15 ms. Being exactly 20 late already counts as the
    // second period.
    EXPECT_EQ(stage.framePacer.WaitFrame(c.period), c.periods) << c.lateBy << "/" << c.period;
    EXPECT_EQ(t.clock.tickCount() - before, c.slept) << c.lateBy << "/" << c.period;
    EXPECT_EQ(stage.framePacer.FramePacerBase - base, t.clock.tickCount() - base);
    EXPECT_EQ(t.pump.pumps, 1);
  }
}

TEST(FramePacer, KeepsItsPaceAcrossTheTickCountWrap) {
  test::TestEngine t;
  t.clock.advance(0xFFFFFFFFu - t.clock.tickCount() - 9);  // 10 ms before the wrap
  Stage& stage = t.e.stage;
  stage.framePacer.StartFramePacer();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stage.framePacer.WaitFrame(8), 1);
  // Three frames of 8 ms from 10 ms before the wrap: 24 - 10 = 14.
  EXPECT_EQ(t.clock.tickCount(), 14u);
  EXPECT_TRUE(stage.framePacer.SleepUntilTick(20));
  EXPECT_EQ(t.clock.tickCount(), 20u);
  EXPECT_TRUE(
      stage.framePacer.SleepUntilTick(0xFFFFFFF0u));  // in the past, before the wrap: no sleep
  EXPECT_EQ(t.clock.tickCount(), 20u);
  // Three frames plus two sleeps: the pump runs even when the target tick has passed.
  EXPECT_EQ(t.pump.pumps, 5);
}

TEST(FramePacer, DarkenImageRestartsThePacer) {
  test::TestEngine t;
  Stage& stage = t.e.stage;
  stage.framePacer.StartFramePacer();
  t.clock.advance(500);
  Bitmap dst(8, 1);
  stage.pixels.DarkenImage(Bitmap(8, 1), dst, 128);
  EXPECT_EQ(stage.framePacer.FramePacerBase, t.clock.tickCount());
}

TEST(AnimationScope, PutsBackTheValueItFound) {
  test::TestEngine t;
  RunState& run = t.e.run;
  {
    const RunState::AnimationScope outer(run);
    {
      const RunState::AnimationScope inner(run);
      EXPECT_TRUE(run.AnimationRunning());
    }
    EXPECT_TRUE(run.AnimationRunning());  // the inner effect does not release the outer one
  }
  EXPECT_FALSE(run.AnimationRunning());
}

}  // namespace
}  // namespace qrl
