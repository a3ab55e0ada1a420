// Waits whose length game data gives: however long, they sleep in short slices with the
// window's events handled, a close of the window ends them, and a click ends those of the
// commands that a click cuts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/run/RunState.h"
#include "engine/shell/Loop.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/FramePacer.h"
#include "stage/Scene.h"
#include "stage/SpriteObjects.h"
#include "stage/Transitions.h"
#include "tests/effects/EffectsFixture.h"

namespace qrl {
namespace {

struct LongWaitsTest : ::testing::Test, test::EffectsEngine {
  LongWaitsTest() {
    Script("effect", ":LONG\nFGGG,2147483647,F,2147483647\nN,2147483647,2147483647\n");
    // Full-screen pictures take a while to encode: once for the whole suite.
    static const std::vector<gamedata::ArchiveEntry> shared{
        {"X_000", gamedata::EncodePicture(test::WithRightMask(800, 600, {250, 0, 250}))},
        {"WIDE", gamedata::EncodePicture(test::Solid(1000, 600, {1, 2, 3}))},
        {"B0", gamedata::EncodePicture(test::Solid(800, 600, {9, 9, 9}))}};
    pictures.insert(pictures.end(), shared.begin(), shared.end());
    Picture("OBJ", test::Solid(8, 8, {7, 7, 7}));
    Build();
    s.spriteObjects.RunObjectCommand("load 0,OBJ");
  }
};

TEST_F(LongWaitsTest, HugeWaitsSleepInSlicesAndEndOnACloseOrWhereAllowedOnAClick) {
  constexpr int kHuge = 2147483647;
  struct Case {
    const char* name;
    std::function<void(Engine&)> run;
    bool clickCuts;
  };
  const Case cases[] = {
      {"effect", [](Engine& e) { e.stage.effects.PlayEffectScript("LONG"); }, false},
      {"efxanim", [](Engine& e) { e.stage.effects.PlayEfxAnim("X,2147483647,0,0,0"); }, false},
      {"scroll", [](Engine& e) { e.stage.scene.ScrollPicture("WIDE,1,2147483647,4"); }, true},
      {"obj_ set",
       [](Engine& e) { e.stage.spriteObjects.RunObjectCommand("set 0,0,0,2147483647"); }, false},
      {"bg_anim once",
       [](Engine& e) { e.stage.backgroundAnimation.RunBgAnim("2147483647,B0,B0,>0101"); }, false},
      {"direct", [](Engine& e) { e.stage.scene.DrawPictureDirect("B0,2147483647"); }, false},
      {"timed cross-fade", [](Engine& e) { e.stage.transitions.RunTransition(kHuge); }, true},
  };
  for (const Case& c : cases) {
    for (const bool click : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (click ? " / click" : " / close"));
      FakeClock& clk = clock;
      const uint32_t start = clk.tickCount();
      int pumps = 0;
      bool closeRefused = false;
      uint32_t endingAt = 0;
      // The player acts on the third pump; a close on the fiftieth stops what a click cannot.
      pump.hook = [&] {
        ++pumps;
        if (pumps == 3 && click) {
          loop.PBMouseDown(Loop::MouseButton::Left, 5, 5);
          if (c.clickCuts) endingAt = clk.tickCount();
        }
        if ((pumps == 3 && !click) || pumps == 50) {
          endingAt = clk.tickCount();
          closeRefused = !loop.FormCloseQuery();
        }
      };
      c.run(e);
      pump.hook = nullptr;
      const bool byClick = click && c.clickCuts;
      EXPECT_LE(clk.longestSleep(), FramePacer::kWaitSliceMs);
      EXPECT_EQ(closeRefused, !byClick);  // a close ends the wait; the next one asks
      EXPECT_TRUE(dialogs.shown.empty());
      // What ends the wait ends it at once, not at the wait's end.
      EXPECT_LE(clk.tickCount() - endingAt, FramePacer::kWaitSliceMs);
      EXPECT_GT(clk.tickCount() - start, 0u);
      EXPECT_EQ(pumps < 50, byClick || !click);
      EXPECT_EQ(run.inputLock.Depth(), 0);
      EXPECT_FALSE(run.AnimationRunning());
      // A close that ended a command taking no clicks goes no further.
      if (!c.clickCuts) {
        EXPECT_EQ(run.AbortRequest, 0);
      }
      run.AbortRequest = 0;
    }
  }
}

}  // namespace
}  // namespace qrl
