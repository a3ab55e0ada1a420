// The timed banner on the fake clock: how long it takes, what each frame shows, and that the
// screen is given back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/run/RunState.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

constexpr Bgr kScene{200, 180, 160};

struct BannerTest : ::testing::Test, TestEngine {
  std::vector<Bgr> frames;  // a pixel of the band's middle row, away from the text, per present
  BannerTest() {
    e.PB.picture().fill(kScene);
    OnPresent([this](const Bitmap& b) { frames.push_back(b.pixel(20, 240)); });
  }
};

TEST_F(BannerTest, FadesInHoldsAndFadesOutOnTheFramePacer) {
  const uint32_t start = clock.tickCount();
  e.script.prompt.ShowBanner("Saved", 500);
  // 16 frames of 20 ms in, the hold, 16 frames out.
  EXPECT_EQ(clock.tickCount() - start, 16 * 20 + 500 + 16 * 20u);
  ASSERT_EQ(frames.size(), 16 + 1 + 16 + 1u);
  EXPECT_EQ(frames.front(), kScene);  // alpha 0
  // The band: the tint 0x804000 over the scene at 160/256.
  const Bgr full{(200 * 96 + 0x80 * 160) >> 8, (180 * 96 + 0x40 * 160) >> 8, (160 * 96) >> 8};
  EXPECT_EQ(frames[16], full);
  for (size_t i = 1; i < 16; ++i) EXPECT_LT(frames[i].r, frames[i - 1].r) << i;   // darker in
  for (size_t i = 18; i < 33; ++i) EXPECT_GT(frames[i].r, frames[i - 1].r) << i;  // and out
  EXPECT_EQ(frames.back(), kScene);
  EXPECT_EQ(e.PB.picture().pixel(20, 240), kScene);
  EXPECT_FALSE(e.run.SystemScreenUp());
}

TEST_F(BannerTest, ALateFrameSkipsAheadInsteadOfStretchingTheFade) {
  pump.hook = [this] { clock.advance(50); };  // every frame takes 50 ms to get through
  e.script.prompt.ShowBanner("Saved", 0);
  // Each wait covers three 20 ms periods: 6 frames in (0, 48, ..., 240), 6 out (240 ... 0).
  EXPECT_EQ(frames.size(), 6 + 1 + 6 + 1u);
  EXPECT_EQ(frames.back(), kScene);
}

TEST_F(BannerTest, TheBannerIsUpWhileItRunsAndTheStripOutsideIsUntouched) {
  int upWhileRunning = 0;
  pump.hook = [this, &upWhileRunning] { upWhileRunning += e.run.SystemScreenUp(); };
  e.PB.picture().setPixel(20, 213, {1, 2, 3});
  e.script.prompt.ShowBanner("x", 100);
  EXPECT_GT(upWhileRunning, 0);
  EXPECT_EQ(e.PB.picture().pixel(20, 213), (Bgr{1, 2, 3}));
  EXPECT_EQ(e.PB.picture().pixel(20, 266), kScene);
}

}  // namespace
}  // namespace qrl::test
