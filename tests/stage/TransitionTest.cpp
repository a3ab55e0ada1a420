/*
 * Runs the screen transitions on a fake clock and checks how many pictures they present, how long
 * they take and what is left on display. A rig paints distinct old and new pictures, counts
 * presents and can raise a click from inside the message pump; the tests compare its counts with a
 * separate table of expected frames and delays. The timed frames make up the elapsed time, while
 * the closing picture is presented without a wait. Further tests cover clicks, late frames, odd
 * layer sizes, script words, cross-fade steps, the sepia fade and the mosaic.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <tuple>

#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Blend.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

// The speed table as a script author reads it: step, interval, period.
struct Speed {
  int step, interval, period;
};
constexpr Speed kSpeeds[17] = {{4, 8, 20},   {32, 4, 1},  {32, 8, 2},  {32, 12, 3}, {16, 8, 5},
                               {16, 12, 8},  {8, 8, 12},  {8, 12, 16}, {4, 8, 20},  {4, 10, 30},
                               {4, 12, 40},  {2, 8, 60},  {2, 12, 70}, {1, 8, 80},  {1, 12, 100},
                               {1, 16, 120}, {1, 20, 140}};
// Speeds outside 0..16 read as entry 0, so 17 and -1 both give {4, 8, 20}.
Speed SpeedOf(int32_t s) {
  return s >= 0 && s < 17 ? kSpeeds[s] : Speed{4, 8, 20};
}

// The sizes are compared first, so memcmp never reads past the smaller bitmap.
bool Same(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// Old and new pictures differ in every byte, so a pixel left behind shows.
void Paint(Bitmap& b, bool isNew) {
  // New bytes have bit 7 set and old bytes have it clear, so the two can't match at any position.
  // At (10, 10) the first byte is 30 in the old picture and 0x80 | 40 = 168 in the new one.
  for (int y = 0; y < b.height(); ++y) {
    uint8_t* p = b.row(y);
    for (int x = 0; x < b.width(); ++x)
      for (int c = 0; c < 3; ++c, ++p)
        *p = static_cast<uint8_t>(isNew ? 0x80 | ((3 * x + y + 5 * c) & 0x7F)
                                        : (x + 2 * y + c) & 0x7F);
  }
}

// Holds both pictures and the counters for one test. It keeps its own copy of the old picture
// because some transitions overwrite PreviousScreen. The callbacks capture this, so a Rig must
// stay where it was built.
struct Rig : test::TestEngine {
  Rig() {
    Paint(e.stage.PreviousScreen, false);
    Paint(e.stage.ScreenImage, true);
    old.copyFrom(e.stage.PreviousScreen);
    e.PB.picture().copyFrom(old);
    // The count goes up before onFrame runs, so frame numbers start at 1. It includes the closing
    // picture and is not reset between runs on the same Rig.
    OnPresent([this](const Bitmap&) {
      ++frames;
      if (onFrame) onFrame(frames);
    });
  }
  // Runs a transition; returns the milliseconds it took on the fake clock.
  uint32_t Run(int32_t n) {
    const uint32_t start = clock.tickCount();
    e.stage.transitions.RunTransition(n);
    return clock.tickCount() - start;
  }
  bool ShowsNew() const { return Same(e.PB.picture(), e.stage.ScreenImage); }
  bool ShowsOld() const { return Same(e.PB.picture(), old); }
  // Sets AbortRequest as a click would, on the given pump.
  void ClickOnPump(int at) {
    // The test for equality raises the request once only; if a transition clears it, later pumps
    // don't raise it again. This takes the place of any hook set earlier.
    pump.hook = [this, at] {
      if (++pumped == at) e.run.AbortRequest = 1;
    };
  }

  Bitmap old{800, 600};
  int frames = 0, pumped = 0;
  std::function<void(int)> onFrame;
};

// Frames an effect shows at a speed, the extra final picture it shows, and the time a frame
// takes.
struct Expect {
  int frames, finalShow, delay;
};
Expect Expected(int n, int32_t speed) {
  const Speed s = SpeedOf(speed);
  // Used by effect 17 alone, which takes the speed as its number of levels. Speed 3 gives 4 * 3 =
  // 12 frames of 2 * 3 = 6 ms; speed 0 falls back to 16 levels, so 64 frames of 40 ms.
  const int levels = speed >= 1 && speed <= 128 ? speed : 16;
  switch (n) {
    case 0:
      return {0, 0, 0};
    case 1:
      return {17, 1, 10};
    case 2:
      return {33, 1, 15};
    case 3:
      // Weights run from 0 to 256 with both ends shown, hence the + 1: step 4 gives 65 frames,
      // step 32 gives 9.
      return {256 / s.step + 1, 1, s.interval};
    case 4:
      return {0, 1, 0};
    case 5:
      return {2 * 256 / s.step - 1, 1, s.interval};
    case 6:
      return {70, 0, s.period};
    case 7:
      return {90, 1, s.period};  // S020 = S021 = 0: radius 900
    case 8:
      return {116, 1, s.period};
    case 9:
      return {60, 0, s.period / 2};
    case 10:
      // Integer division rounds down: a period of 20 gives 6 ms, and the period of 1 at speed 1
      // gives 0, so the whole effect is then expected to take no time.
      return {80, 0, s.period / 3};
    case 11:
      return {57, 0, s.period};
    case 12:
      return {20, 1, 3 * s.period};
    case 13:
      return {135, 1, s.period};
    case 14:
      return {50, 0, s.period};
    case 15:
      return {99, 0, s.period};
    case 16:
      return {47, 0, s.period};
    case 17:
      return {4 * levels, 0, 2 * s.period};
    case 18:
      return {12, 1, 2 * s.period};
    case 19:
      return {40, 1, s.period};
    default:
      return {31, 1, s.period};  // 20, 21, 22
  }
}

// The parameters are the transition number and the speed, in that order.
class EveryTransition : public testing::TestWithParam<std::tuple<int, int32_t>> {};

TEST_P(EveryTransition, RunsItsFramesAtItsSpeedAndEndsOnTheNewPicture) {
  const auto [n, speed] = GetParam();
  Rig rig;
  rig.e.stage.transitions.TransitionSpeed() = speed;
  // A fixed seed makes any random order the same on every run.
  rig.e.platform.random.seed(5);
  const uint32_t elapsed = rig.Run(n);
  const Expect x = Expected(n, speed);
  EXPECT_EQ(rig.frames, x.frames + x.finalShow);
  // The closing picture adds a present but no time, so finalShow is left out here.
  EXPECT_EQ(elapsed, static_cast<uint32_t>(x.frames * x.delay));
  EXPECT_TRUE(n == 0 ? rig.ShowsOld() : rig.ShowsNew());
  // The speed lasts for one transition: the next one runs at speed 0 unless it is set again.
  EXPECT_EQ(rig.e.stage.transitions.TransitionSpeed(), 0);
  EXPECT_EQ(rig.e.run.inputLock.Depth(), 0);
  EXPECT_FALSE(rig.e.run.AnimationRunning());
  EXPECT_EQ(rig.e.stage.transitions.WaitCutByClick(), 0);
  // The band and the slanted strips turn the old layer into the new picture.
  if (n == 15 || n == 16) {
    EXPECT_TRUE(Same(rig.e.stage.PreviousScreen, rig.e.stage.ScreenImage));
  }
}

// Range leaves out its upper end, so the numbers are 0..22. The speeds 17 and -1 lie just outside
// the table and exercise the fallback.
INSTANTIATE_TEST_SUITE_P(AllSpeeds, EveryTransition,
                         testing::Combine(testing::Range(0, 23),
                                          testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                          13, 14, 15, 16, 17, -1)));

// The first frames of the geometric effects show the new picture where the effect starts
// and the old one where it ends.
TEST(Transition, GeometricEffectsStartWhereTheirShapeStarts) {
  struct Probe {
    int n, frame;
    // At the given frame, fresh must already show the new picture and stale must still show the
    // old one. A negative fresh skips the first check, as for effect 18, where only the stale
    // point is tested.
    std::pair<int, int> fresh, stale;
  };
  const Probe probes[] = {
      {6, 1, {0, 300}, {799, 300}},  {7, 1, {400, 300}, {0, 0}},   {9, 1, {5, 599}, {5, 300}},
      {10, 1, {799, 5}, {400, 5}},   {11, 2, {32, 32}, {100, 32}}, {16, 1, {0, 599}, {400, 300}},
      {18, 1, {-1, -1}, {400, 300}},
  };
  for (const Probe& p : probes) {
    Rig rig;
    // Without this flag, an effect that ended before the probed frame would pass with nothing
    // compared.
    bool checked = false;
    rig.onFrame = [&](int frame) {
      if (frame != p.frame) return;
      checked = true;
      const Bitmap& pb = rig.e.PB.picture();
      if (p.fresh.first >= 0) {
        EXPECT_EQ(pb.pixel(p.fresh.first, p.fresh.second),
                  rig.e.stage.ScreenImage.pixel(p.fresh.first, p.fresh.second))
            << p.n;
      }
      EXPECT_EQ(pb.pixel(p.stale.first, p.stale.second),
                rig.old.pixel(p.stale.first, p.stale.second))
          << p.n;
    };
    rig.Run(p.n);
    EXPECT_TRUE(checked) << p.n;
  }
}

TEST(Transition, NumbersOutsideTheEffectsAndTheModesThatCut) {
  struct Case {
    int32_t n;
    int graphicsMode, skipping;
    int frames;
    uint32_t ms;
  };
  // The bracketed pairs are cross-fade step and interval. For 1000, step 8 gives 256 / 8 + 1 = 33
  // frames of 31 ms, and the closing picture makes 34. A cut presents the new picture once and
  // takes no time, even for number 0, which otherwise presents nothing.
  const Case cases[] = {
      {-1, 0, 0, 18, 170},  // behaves as 1
      {23, 0, 0, 0, 0},     // 23..127 present nothing
      {127, 0, 0, 0, 0},
      {128, 0, 0, 18, 17 * 8},      // (16, 128 >> 4)
      {1000, 0, 0, 34, 33 * 31},    // (8, 31)
      {1600, 0, 0, 66, 65 * 25},    // (4, 25)
      {3200, 0, 0, 130, 129 * 25},  // (2, 25)
      {6400, 0, 0, 258, 257 * 25},  // (1, 25)
      {0, 0, 1, 1, 0},              // skipping: every number is a cut
      {6, 0, 1, 1, 0},
      {6400, 0, 1, 1, 0},
      {-5, 1, 0, 1, 0},  // a graphics mode other than 0 too
      {50, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.e.settings.GraphicsMode = c.graphicsMode;
    if (c.skipping)
      rig.e.run.SkippingOn();
    else
      rig.e.run.SkippingOff();
    EXPECT_EQ(rig.Run(c.n), c.ms) << c.n;
    EXPECT_EQ(rig.frames, c.frames) << c.n;
    EXPECT_TRUE(c.frames == 0 ? rig.ShowsOld() : rig.ShowsNew()) << c.n;
  }
}

TEST(Transition, ClickCutsEveryEffectToTheNewPicture) {
  for (int n = 1; n <= 22; ++n) {
    if (n == 4) continue;  // a cut has no frames to click into
    Rig rig;
    rig.ClickOnPump(2);
    rig.Run(n);
    const Expect full = Expected(n, 0);
    // The cut still presents the new picture, so frames includes that one and must nevertheless
    // stay below the timed frames of a full run.
    EXPECT_LT(rig.frames, full.frames) << n;
    EXPECT_TRUE(rig.ShowsNew()) << n;
    // The cross-fades and the stepped fade stop without telling the script.
    const bool tells = n > 3 && n != 17;
    EXPECT_EQ(rig.e.stage.transitions.WaitCutByClick(), tells ? 1 : 0) << n;
    // The request stays raised after the cut; it is the start of the next transition that clears
    // it.
    EXPECT_EQ(rig.e.run.AbortRequest, 1) << n;
    EXPECT_EQ(rig.e.run.inputLock.Depth(), 0) << n;
    EXPECT_FALSE(rig.e.run.AnimationRunning()) << n;
  }
  Rig rig;
  rig.ClickOnPump(2);
  rig.Run(1000);
  EXPECT_TRUE(rig.ShowsNew());
  EXPECT_EQ(rig.e.stage.transitions.WaitCutByClick(), 0);
}

TEST(Transition, AnEarlierClickIsForgottenWhenATransitionStarts) {
  Rig rig;
  // Both words are left over from before the run. If the request were not cleared at the start,
  // the effect would be cut short of its 70 frames.
  rig.e.run.AbortRequest = 1;
  rig.e.stage.transitions.WaitCutByClick() = 1;
  rig.Run(6);
  EXPECT_EQ(rig.frames, 70);
  EXPECT_EQ(rig.e.stage.transitions.WaitCutByClick(), 0);
}

TEST(Transition, PutsBackTheModeWordsItFoundAndKeepsNovelModesScreen) {
  Rig rig;
  rig.e.run.inputLock.Lock();
  rig.e.run.BeginAnimation();
  rig.e.script.vars.S(SysVar::NovelMode) = 1;  // novel mode
  rig.pump.hook = [&] {
    // The caller already holds one lock, and the depth must stay at 1 during the transition as
    // well as after it.
    EXPECT_EQ(rig.e.run.inputLock.Depth(), 1);
    EXPECT_TRUE(rig.e.run.AnimationRunning());
  };
  rig.Run(2);
  EXPECT_EQ(rig.e.run.inputLock.Depth(), 1);
  EXPECT_TRUE(rig.e.run.AnimationRunning());
  EXPECT_TRUE(Same(rig.e.stage.PreviousScreen, rig.e.stage.ScreenImage));
}

TEST(Transition, DiscRadiusComesFromTheOverlayWordsAndIsBounded) {
  struct Case {
    int32_t s20, s21;
    int frames;
  };
  // The radius starts at 5 and grows by 10 a frame, so 75 frames end at 5 + 74 * 10 = 745. The
  // extreme words check that the frame count stays bounded at 130.
  const Case cases[] = {
      {250, 550, 75},           // radii 5 .. 745
      {400, 300, 50},           // radii 5 .. 495: the corners come with the final picture
      {INT_MIN, INT_MAX, 130},  // bounded: radii 5 .. 1295
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.e.script.vars.S(SysVar::OverlayAfterSprites) = c.s20;
    rig.e.script.vars.S(SysVar::OverlayX) = c.s21;
    rig.Run(7);
    EXPECT_EQ(rig.frames, c.frames + 1) << c.s20;
    EXPECT_TRUE(rig.ShowsNew()) << c.s20;
  }
}

TEST(Transition, LateFramesAreSkippedAndTheEffectStillEndsOnTheNewPicture) {
  for (int n : {3, 5, 8, 12, 13, 18, 19, 20, 21, 22}) {
    Rig rig;
    // At speed 0 the period is 20 ms, so each pump loses nine whole periods. Even effect 12, the
    // slowest here at 60 ms a frame, falls more than three frames behind.
    rig.pump.hook = [&] { rig.clock.advance(195); };  // every frame is several periods late
    rig.Run(n);
    EXPECT_LT(rig.frames, Expected(n, 0).frames / 2) << n;
    EXPECT_TRUE(rig.ShowsNew()) << n;
  }
}

TEST(Transition, WipeMaskOfAnySizeIsClipped) {
  for (const auto& size : {std::pair{800, 600}, std::pair{1000, 700}, std::pair{10, 10},
                           std::pair{0, 0}, std::pair{801, 3}}) {
    const int w = size.first, h = size.second;  // plain names: the lambda below captures w
    Rig rig;
    Bitmap& mask = rig.e.stage.WipeMask;
    mask.resize(w, h);
    // Each column has one grey level, and the cast wraps at 256: column 255 is the brightest and
    // column 256 is black again.
    for (int x = 0; x < w; ++x) mask.fillRect({x, 0, 1, h}, {uint8_t(x), uint8_t(x), uint8_t(x)});
    // Starts at a value no pixel can have, so the check below fails if frame 70 is never
    // presented.
    int halfway = -1;
    rig.onFrame = [&](int frame) {
      if (frame == 70 && w == 800) halfway = rig.e.PB.picture().pixel(255, 0).b;
    };
    rig.Run(5);
    EXPECT_EQ(rig.frames, 128) << w;
    EXPECT_TRUE(rig.ShowsNew()) << w;
    // Bright mask areas turn first: in phase 2 column 255 is already all new.
    if (w == 800) {
      // Being 1 short fits a weight of 255 out of 256: the new byte is 253 and the old one 127,
      // and (253 * 255 + 127) >> 8 = 252.
      EXPECT_EQ(halfway, rig.e.stage.ScreenImage.pixel(255, 0).b - 1);
    }
  }
}

TEST(Transition, LayersOfAnotherSizeAreBroughtBackToTheScreenSize) {
  Rig rig;
  // The wrong sizes are set once, before the loop, so later effects start from whatever layers the
  // earlier ones leave.
  rig.e.stage.WorkImage.resize(10, 10);
  rig.e.stage.PreviousScreen.resize(900, 700);
  for (int n : {8, 13, 17, 20, 21}) {
    rig.Run(n);
    EXPECT_TRUE(rig.ShowsNew()) << n;
  }
}

TEST(CrossFade, PresetsAndTheClampedStep) {
  struct Case {
    int type, frames;
    uint32_t ms;
  };
  // (24, 40), (12, 40), (5, 50), (2, 50), and (12, 40) for any other type.
  for (const Case c : {Case{1, 11, 440}, Case{2, 22, 880}, Case{3, 52, 2600}, Case{4, 129, 6450},
                       Case{9, 22, 880}}) {
    Rig rig;
    const uint32_t start = rig.clock.tickCount();
    rig.e.stage.transitions.CrossFadePreset(c.type);
    // The timed frames are 256 / step rounded down, plus 1. Step 24 gives 11, with weights 0 ..
    // 240, and the closing picture, counted by the + 1 here, covers what is missing up to 256.
    EXPECT_EQ(rig.frames, c.frames + 1) << c.type;
    EXPECT_EQ(rig.clock.tickCount() - start, c.ms) << c.type;
    EXPECT_TRUE(rig.ShowsNew());
  }
  Rig rig;
  rig.e.stage.transitions.CrossFade(0, 0);  // step and interval of 0 count as 1
  EXPECT_EQ(rig.frames, 258);
  EXPECT_TRUE(rig.ShowsNew());
}

TEST(CrossFade, FirstFrameIsTheOldPictureAndWeightsRiseTowardTheNew) {
  Rig rig;
  std::vector<Bgr> seen;
  rig.onFrame = [&](int) { seen.push_back(rig.e.PB.picture().pixel(10, 10)); };
  rig.e.stage.transitions.CrossFade(128, 10);
  // An assertion that ends the test, because the lines below index into seen.
  ASSERT_EQ(seen.size(), 4u);  // sums 0, 128, 256 and the final picture
  EXPECT_EQ(seen[0], rig.old.pixel(10, 10));
  EXPECT_EQ(seen[2], rig.e.stage.ScreenImage.pixel(10, 10));
  const Bgr a = rig.old.pixel(10, 10), b = rig.e.stage.ScreenImage.pixel(10, 10);
  EXPECT_EQ(seen[1].b, (a.b * 128 + b.b * 128) >> 8);
}

TEST(SepiaFade, TintsTheSceneAndFadesWithoutStopping) {
  Rig rig;
  rig.e.stage.SceneImage.fill({30, 60, 90});
  // The click arrives at the first pump, yet all 27 pictures are expected: this fade does not stop
  // for it.
  rig.ClickOnPump(1);
  const uint32_t start = rig.clock.tickCount();
  rig.e.stage.transitions.SepiaFadeScene();
  const Bgr sepia{15, 45, 60};  // m = 60: m/4, 3m/4, m
  EXPECT_EQ(rig.e.stage.SceneImage.pixel(799, 599), sepia);
  EXPECT_EQ(rig.e.stage.ScreenImage.pixel(0, 0), sepia);
  // Alpha rises by 8 a frame: (248 - 48) / 8 + 1 = 26 timed frames of 20 ms.
  EXPECT_EQ(rig.frames, 27);  // alpha 48 .. 248, then the final picture
  EXPECT_EQ(rig.clock.tickCount() - start, 26u * 20);
  EXPECT_TRUE(rig.ShowsNew());
  EXPECT_EQ(rig.e.run.inputLock.Depth(), 0);
}

TEST(SepiaFade, StartsFromThePictureOnDisplay) {
  Rig rig;
  // The display bitmap still holds the painted old picture, so the grey can only come from
  // ScreenImage. The fade has to keep that picture before it puts the tinted scene in its place.
  rig.e.stage.ScreenImage.fill({200, 200, 200});
  rig.e.stage.SceneImage.fill({0, 0, 0});
  Bgr first{};
  rig.onFrame = [&](int frame) {
    if (frame == 1) first = rig.e.PB.picture().pixel(0, 0);
  };
  rig.e.stage.transitions.SepiaFadeScene();
  // alpha 48 of black over the grey that was shown: 200 * 208 >> 8
  EXPECT_EQ(first, (Bgr{162, 162, 162}));
}

TEST(Mosaic, FillsBlocksFromTheirTopLeftPixel) {
  Rig rig;
  const Bitmap& pic = rig.e.stage.ScreenImage;
  rig.e.stage.transitions.DrawMosaic(pic, 40);
  // With blocks of 40, (79, 39) lies in the block that starts at (40, 0), and (799, 599) in the
  // one at (760, 560).
  EXPECT_EQ(rig.e.PB.picture().pixel(79, 39), pic.pixel(40, 0));
  EXPECT_EQ(rig.e.PB.picture().pixel(799, 599), pic.pixel(760, 560));
  rig.e.stage.transitions.DrawMosaic(pic, 0);  // a block size of 0 counts as 1
  EXPECT_TRUE(rig.ShowsNew());
  rig.e.stage.transitions.DrawMosaic(pic, 7);  // blocks cut at the edges
  // 114 * 7 = 798 and 85 * 7 = 595, so the last block is cut to 2 columns and 5 rows.
  EXPECT_EQ(rig.e.PB.picture().pixel(799, 599), pic.pixel(798, 595));
}

}  // namespace
}  // namespace qrl
