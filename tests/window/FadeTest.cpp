// The window's fades in and out, timed by the frame pacer on the fake clock.
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/window/WindowFixture.h"

namespace qrl::test {
namespace {

struct FadeTest : WindowFixture {
  std::vector<int> frames;  // red of one pixel at every present
  FadeTest() {
    t.OnPresent([this](const Bitmap& b) { frames.push_back(b.pixel(5, 5).r); });
    stage.ScreenImage.fill({0, 0, 200});
    stage.SceneImage.fill({0, 0, 40});
  }
  uint32_t Now() { return t.clock.tickCount(); }
};

TEST_F(FadeTest, CloseBlendsThirtyTwoFramesOfTenMillisecondsToTheScene) {
  e.stage.messageWindow.SetWindowShown(true);
  s.messagePage.TextCursorColumn = 7;
  s.messagePage.TextCursorRow = 2;
  s.messagePage.WideText = 1;
  s.messagePage.TextColorCode = 3;
  s.messagePage.TextGridEmpty = 0;
  const uint32_t start = Now();
  stage.messageWindow.CloseMessageWindow();

  ASSERT_EQ(frames.size(), 33u);  // alpha 0, 8, ..., 248, then the scene
  for (int k = 0; k < 32; ++k) EXPECT_EQ(frames[k], (40 * 8 * k + 200 * (256 - 8 * k)) >> 8) << k;
  EXPECT_EQ(frames.back(), 40);
  EXPECT_EQ(Now() - start, 320u);
  EXPECT_EQ(stage.ScreenImage.pixel(0, 0), (Bgr{0, 0, 40}));
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);
  EXPECT_EQ(s.messagePage.TextGridEmpty, 1);
  EXPECT_FALSE(e.run.AnimationRunning());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_EQ(s.messagePage.TextCursorColumn + s.messagePage.TextCursorRow + s.messagePage.WideText +
                s.messagePage.TextColorCode,
            0);
}

TEST_F(FadeTest, OpenShowsTheWindowInThirtyTwoFramesAndEndsOnTheScreenPicture) {
  e.run.inputLock.Unlock();
  const uint32_t start = Now();
  stage.messageWindow.OpenMessageWindow();
  EXPECT_EQ(frames.size(), 33u);
  EXPECT_EQ(Now() - start, 320u);
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 1);
  EXPECT_EQ(s.messagePage.TextGridEmpty, 1);
  EXPECT_FALSE(e.run.AnimationRunning());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  EXPECT_EQ(e.PB.picture().pixel(5, 5), stage.ScreenImage.pixel(5, 5));
}

// Late frames are skipped (alpha moves 8 per period that passed); a click cuts the fade and
// the final picture is shown at once; while skipping only the end is shown.
struct FadeCase {
  const char* name;
  uint32_t lateMs;  // the clock runs this much on every pump
  int clickAtPump;  // 0: no click
  int32_t skipping;
  size_t expectFrames;  // presents, the final picture included
};
void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << c.name;
}

class FadeCases : public FadeTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(FadeCases, CloseShowsItsFramesAndEndsOnTheScene) {
  const FadeCase c = GetParam();
  e.stage.messageWindow.SetWindowShown(true);
  if (c.skipping)
    e.run.SkippingOn();
  else
    e.run.SkippingOff();
  t.pump.hook = [&] {
    t.clock.advance(c.lateMs);
    if (t.pump.pumps == c.clickAtPump) e.run.AbortRequest = 1;
  };
  stage.messageWindow.CloseMessageWindow();
  EXPECT_EQ(frames.size(), c.expectFrames);
  EXPECT_EQ(frames.back(), 40);
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);
  EXPECT_FALSE(e.run.AnimationRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeCases,
                         testing::Values(FadeCase{"on_time", 0, 0, 0, 33},
                                         // 25 ms late: three periods a frame, alpha 0, 24, ..., 240
                                         FadeCase{"late", 25, 0, 0, 12},
                                         FadeCase{"click_after_five_frames", 0, 5, 0, 7},
                                         FadeCase{"skipping", 0, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FadeTest, OpeningAShownWindowAndClosingAHiddenOneChangeNoPicture) {
  e.stage.messageWindow.SetWindowShown(true);
  stage.messageWindow.OpenMessageWindow();
  EXPECT_TRUE(frames.empty());

  e.stage.messageWindow.ForgetWindow();
  s.messagePage.TextCursorRow = 3;
  stage.messageWindow.CloseMessageWindow();
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(stage.ScreenImage.pixel(5, 5).r, 200);
  EXPECT_EQ(s.messagePage.TextCursorRow, 0);  // the close always resets the text cursor
}

}  // namespace
}  // namespace qrl::test
