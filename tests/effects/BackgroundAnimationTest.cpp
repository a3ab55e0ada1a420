// Background animation: the order table, stepping on idle passes, playing once on the fake
// clock, OFS frames, "END" and "RELEASE", and the frame contract: the window and the page's
// text are in every frame while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "screens/Screens.h"
#include "screens/WindowErase.h"
#include "stage/BackgroundAnimation.h"
#include "stage/ClickWait.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "tests/effects/EffectsFixture.h"

namespace qrl {
namespace {

constexpr Bgr kBack{90, 90, 90}, kA{200, 0, 0}, kB{0, 200, 0}, kC{0, 0, 200}, kSkin{40, 40, 40};
constexpr Bgr kButton{10, 20, 30}, kButton2{30, 20, 10}, kBar{5, 6, 7}, kDay{7, 6, 5};
constexpr int kWindowX = 20, kWindowY = 420;

uint8_t Half(uint8_t bg, uint8_t fg) {
  return static_cast<uint8_t>((bg * (255 - 128) + fg * 128) >> 8);
}
// A frame's colour under the window skin of opacity 128.
Bgr UnderWindow(Bgr c) {
  return {Half(c.b, kSkin.b), Half(c.g, kSkin.g), Half(c.r, kSkin.r)};
}
// The fake glyph is a bright box; anything that bright in the cell is text.
bool HasText(const Bitmap& b, int x, int y) {
  for (int r = 0; r < GlyphRenderer::kCellHeight; ++r)
    for (int c = 0; c < GlyphRenderer::kCellWidth; ++c)
      if (b.pixel(x + c, y + r).g > 230) return true;
  return false;
}

// A colour drawn through a mask of 255.
Bgr Opaque(Bgr c) {
  auto full = [](uint8_t v) { return static_cast<uint8_t>(v * 255 >> 8); };
  return {full(c.b), full(c.g), full(c.r)};
}
// A picture of one colour over its opaque mask.
Bitmap LowerMasked(int w, int h, Bgr c) {
  Bitmap b(w, 2 * h);
  b.fill({255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}

struct BgAnimTest : ::testing::Test, test::EffectsEngine {
  BackgroundAnimation& anim = s.backgroundAnimation;

  BgAnimTest() {
    auto& l = e.config.LayoutValues;
    l[lv::TXW_OFS_X] = kWindowX;
    l[lv::TXW_OFS_Y] = kWindowY;
    l[lv::TXW_SIZE_X] = 760;
    l[lv::TXW_SIZE_Y] = 160;
    l[lv::TX_OFS_X] = 30;
    l[lv::TX_OFS_Y] = 14;
    l[lv::TX_PITCH_X] = 12;
    l[lv::TX_PITCH_Y] = 34;
    l[lv::MOJI_MAX_X] = 56;
    l[lv::MOJI_MAX_Y] = 4;
    v.S(SysVar::DefaultTextColor) = 0xFFFFFF;
    Bitmap skin(760, 320);
    skin.fillRect({0, 0, 760, 160}, kSkin);
    skin.fillRect({0, 160, 760, 160}, {128, 128, 128});
    Picture("SYS_TW", skin);
    Picture("BG", test::Solid(800, 600, kBack));
    Picture("FA", test::Solid(800, 600, kA));
    Picture("FB", test::Solid(800, 600, kB));
    Picture("FC", test::Solid(800, 600, kC));
    Picture("FSMALL", test::Solid(100, 50, kC));
    Picture("FLARGE", test::Solid(1000, 700, kB));
    // A button on the window and one on the screen, the auto gauge on the window and the day
    // picture in the corner.
    Picture("SYS_QBTN1", LowerMasked(20, 10, kButton));
    Picture("SYS_QBTN2", LowerMasked(20, 10, kButton2));
    Picture("SYS_AUTOBAR", test::WithRightMask(40, 10, kBar));
    Picture("DAY01", LowerMasked(20, 10, kDay));
    auto& qb = e.config.QuickButtonTable;
    for (auto [row, placement, x, y] : {std::array{0, 1, 700, 130}, std::array{3, 2, 700, 20}}) {
      const auto r = static_cast<size_t>(row);
      qb[0][r] = placement;
      qb[1][r] = 20;
      qb[2][r] = 10;
      qb[3][r] = x;
      qb[4][r] = y;
    }
    l[lv::SPD_TW] = 1;
    l[lv::SPD_OFS_X] = 600;
    l[lv::SPD_OFS_Y] = 130;
    l[lv::SPD_MAX] = 8;
    v.S(SysVar::AutoLevel) = 4;
    v.S(SysVar::DayOverlayShown) = 1;
    v.S(110) = 1;  // the day
    Build();
    s.messageWindow.CreateWindowLayers();
    s.messageWindow.BuildWindowSkin();
    InitGlyphRenderer(e);
    s.quickButtons.LoadQuickButtons();
    s.quickButtons.LoadAutoGauge();
    s.scene.LoadBackground("BG");
    s.scene.BackgroundName = "BG";
    s.scene.ComposeScene();
    s.scene.ComposeScreen();
  }
  void Run(std::string_view args) { anim.RunBgAnim(args); }
  std::vector<int32_t> Order() {
    const auto& a = anim.BgAnim;
    return {a.order.begin(), a.order.begin() + a.orderLength};
  }
  // The next n idle passes: the frame on the paint box after each.
  std::string Steps(int n) {
    std::string seen;
    for (int i = 0; i < n; ++i) {
      ++run.IdlePassCount;
      pb.fill({});
      anim.StepBackgroundAnimation();
      const Bgr p = pb.pixel(400, 100);
      seen += p == kA ? 'A' : p == kB ? 'B' : p == kC ? 'C' : '.';
    }
    return seen;
  }
  void ShowPage() {
    e.stage.messageWindow.SetWindowShown(true);
    e.script.messagePage.TextGrid.Put(1, 0, 'A', 0);
    e.script.messagePage.TextGridEmpty = 0;
  }
};

TEST_F(BgAnimTest, OrdersAreReadAndCheckedAgainstTheFrames) {
  struct Case {
    const char* args;
    int frames;
    std::vector<int32_t> order;
  };
  const std::string longOrder = "1,FA,FB,#" + std::string(300, '1');
  const Case cases[] = {
      {"1,FA,FB,FC", 3, {0, 1, 2}},
      {"1,FA,FB,FC,#0102", 3, {0, 1, 0, 2}},
      {"1,fa,fb,fc,#01-2", 3, {0, 1}},
      {"1,FA,FB,FC,#01A", 3, {0, 1}},  // slot 10 was never loaded
      {"1,FA,FB,FC,#3", 3, {}},        // an order all refused stays empty
      {"1,FA,FB,FC,#", 3, {}},
      {longOrder.c_str(), 2, std::vector<int32_t>(128, 1)},
      {"OFS,1,0,0,0,0,4,0,#10", 2, {1, 0}},
      {"OFS,1,0,0,0,0,4,0,#1/0", 2, {1}},  // '/' is slot -1
      {"OFS,1,0,0,0,0,4,0,#12", 2, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Run(c.args);
    EXPECT_EQ(anim.BgAnim.frameCount, c.frames);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(anim.BgAnim.currentFrame, c.order.empty() ? 0 : c.order[0])
        << "a new animation starts at its first entry";
    Run("RELEASE");
  }
}

TEST_F(BgAnimTest, FramesStepEveryDelayPassesAndADelayAloneChangesTheSpeed) {
  Run("3,FA,FB,FC");
  EXPECT_EQ(Steps(12), "..B..C..A..B");
  Run("1");
  EXPECT_EQ(anim.BgAnim.frameCount, 3) << "not reloaded";
  EXPECT_EQ(Steps(3), "CAB");
  Run("0,FA,FB,#0011");  // a delay of 0 counts as 1
  EXPECT_EQ(Steps(4), "ABBA");
  Run("1,FA,FB,#-");
  EXPECT_EQ(Steps(3), "AAA") << "an empty order holds the first frame";
  Run("OFS");
  EXPECT_EQ(anim.BgAnim.frameCount, 2) << "nothing in field 1: only the delay changes";
  Run("OFS,1");
  EXPECT_FALSE(anim.BgAnimRunning()) << "an OFS start without frames stops the animation";
  Run("1,FA,FB,#0011");
  run.EnterScreen(ScreenMode::PageRewind);
  EXPECT_EQ(Steps(1), ".") << "other screens: the frame advances but nothing is shown";
  EXPECT_EQ(anim.BgAnim.position, 1);
  run.LeaveScreen();
  run.EnterSystemScreen();  // the backlog or the panic screen over the game
  EXPECT_EQ(Steps(1), ".") << "nor over a system screen";
  run.LeaveSystemScreen();
  run.BeginSelection(SelectMode::TextChoice);
  EXPECT_EQ(Steps(1), ".") << "nor over the choices";
}

TEST_F(BgAnimTest, ANewAnimationShowsTheFirstEntryOfItsOrderAtOnce) {
  ShowPage();
  run.IdlePassCount = 123;
  Run("5,FA,FB,FC,#201");
  EXPECT_EQ(pb.pixel(400, 100), kC) << "the whole frame, not the old screen";
  EXPECT_EQ(pb.pixel(400, 560), UnderWindow(kC));
  EXPECT_TRUE(HasText(pb, 50, 468));
  anim.StepBackgroundAnimation();  // the rest of the pass that ran the command
  EXPECT_EQ(pb.pixel(400, 100), kC);
  EXPECT_EQ(Steps(10), "....A....B") << "and for a whole delay, whatever the pass it began on";
}

TEST_F(BgAnimTest, TheWindowAndTheTextAreDrawnIntoEveryFrame) {
  ShowPage();
  Run("1,FA,FB,FC");
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Bitmap& frame = anim.BgAnim.frames[static_cast<size_t>(k)];
    const Bgr color = frame.pixel(400, 100);
    EXPECT_EQ(frame.pixel(400, 560), UnderWindow(color));
    EXPECT_TRUE(HasText(frame, 50, 468)) << "the page's text";
  }
  // A character drawn now goes into every frame; the paint box shows it from the frame on show.
  s.glyphs.PrepareCharGlyph("B");
  s.messageWindow.DrawGlyphOnScreen(100, 468);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(HasText(anim.BgAnim.frames[k], 100, 468)) << k;
  EXPECT_EQ(pb.pixel(100, 500), UnderWindow(kA));
  // A new page empties the window of every frame.
  Steps(1);
  e.script.messagePage.StartNewPage();
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(HasText(anim.BgAnim.frames[k], 100, 468)) << k;
  EXPECT_EQ(pb.pixel(100, 500), UnderWindow(kB));
  EXPECT_EQ(pb.pixel(400, 100), kB);
}

TEST_F(BgAnimTest, ANewPageEmptiesTheNamePlateOverTheFrameOnShow) {
  auto& l = e.config.LayoutValues;
  l[lv::NP_TYPE] = 1;
  l[lv::NP_SZ_X] = 120;
  l[lv::NP_SZ_Y] = 30;
  l[lv::NP_OFS_X] = 10;
  l[lv::NP_OFS_Y] = 5;
  s.messageWindow.LoadNamePlates();
  ShowPage();
  Run("1,FA,FB");
  e.script.messagePage.StartNewPage();
  for (const Bitmap* b : {&s.ScreenImage, &pb})
    EXPECT_EQ(b->pixel(40, 430), UnderWindow(kA)) << "not the scene under the animation";
}

TEST_F(BgAnimTest, TheErasedViewShowsTheFramesWithoutTheWindowAndGivesItBack) {
  ShowPage();
  v.S(SysVar::WindowActionsAllowed) = 1;
  Run("1,FA,FB");
  e.screens.windowErase.EraseMessageWindow();
  EXPECT_EQ(pb.pixel(400, 100), kA) << "the frame on show, not the scene under the animation";
  EXPECT_EQ(pb.pixel(400, 560), kA);
  EXPECT_EQ(Steps(1), "B");
  EXPECT_EQ(pb.pixel(400, 560), kB);
  pb.fill({});
  loop.PBPaint();
  EXPECT_EQ(pb.pixel(400, 100), kB) << "a repaint shows the frame, not the scene under it";
  EXPECT_EQ(pb.pixel(400, 560), kB);
  e.screens.windowErase.RestoreErasedWindow();
  // A system screen that closes now shows the screen picture: a frame, window and text.
  s.scene.PresentScreenImage();
  EXPECT_EQ(pb.pixel(400, 100), kA);
  EXPECT_EQ(pb.pixel(400, 560), UnderWindow(kA));
  EXPECT_TRUE(HasText(pb, 50, 468));
  EXPECT_EQ(Steps(1), "A");
  EXPECT_EQ(pb.pixel(400, 560), UnderWindow(kA));
}

TEST_F(BgAnimTest, TheButtonsTheGaugeAndTheDayPictureStayOverEveryFrame) {
  // Button on the window, button on the screen, gauge, day picture.
  auto controlsShown = [&](const Bitmap& b) {
    return std::string{b.pixel(725, 555) == Opaque(kButton) ? 'w' : '-',
                       b.pixel(705, 25) == Opaque(kButton2) ? 's' : '-',
                       b.pixel(625, 555) == Opaque(kBar) ? 'g' : '-',
                       b.pixel(20, 20) == Opaque(kDay) ? 'd' : '-'};
  };
  // The gauge in the window, on the screen by the window, at a place of the screen: all at
  // (620, 550).
  const std::array<int, 3> gauges[] = {{1, 600, 130}, {2, 600, 130}, {3, 620, 550}};
  for (const auto& [gauge, x, y] : gauges) {
    SCOPED_TRACE(gauge);
    auto& l = e.config.LayoutValues;
    l[lv::SPD_TW] = gauge;
    l[lv::SPD_OFS_X] = x;
    l[lv::SPD_OFS_Y] = y;
    s.scene.LoadBackground("BG");
    s.scene.ComposeScene();
    ShowPage();
    Run("1,FA,FB,FC");
    EXPECT_EQ(controlsShown(pb), "wsgd");
    for (int pass = 0; pass < 4; ++pass) {
      SCOPED_TRACE(pass);
      if (pass == 2) e.script.messagePage.StartNewPage();
      Steps(1);
      EXPECT_EQ(controlsShown(pb), "wsgd");
      EXPECT_EQ(controlsShown(s.ScreenImage), "wsgd");
    }
    // The frames themselves stay clean outside the window: "END" adopts one as the
    // background.
    Run("END");
    EXPECT_EQ(s.scene.BackgroundLayer.pixel(20, 20), kB);
    EXPECT_EQ(s.scene.BackgroundLayer.pixel(705, 25), kB);
    // Out of the animation a new page's empty window covers a screen gauge placed over it.
    if (gauge == 1) {
      EXPECT_EQ(controlsShown(pb), "wsgd");
    }
  }
}

TEST_F(BgAnimTest, WhileItRunsTheWindowsControlsAreOff) {
  ShowPage();
  Run("1,FA,FB");
  EXPECT_TRUE(anim.BgAnimRunning());
  EXPECT_FALSE(run.Menus.IsEnabled(MenuItem::N22));
  EXPECT_TRUE(run.Menus.IsEnabled(MenuItem::N12));
  const Bitmap before = pb;
  s.clickWait.AnimateClickWaitCursor();
  s.quickButtons.DrawQuickButtons(0);
  EXPECT_TRUE(std::equal(pb.data(), pb.data() + pb.byteSize(), before.data()));
  EXPECT_EQ(run.inputLock.Depth(), 0) << "the command holds input only while it runs";
  Run("RELEASE");
  EXPECT_FALSE(anim.BgAnimRunning());
  EXPECT_TRUE(run.Menus.IsEnabled(MenuItem::N22));
}

TEST_F(BgAnimTest, PlayedOnceEachFrameShowsForDelayTimesThirtyMilliseconds) {
  ShowPage();
  std::vector<std::pair<uint32_t, Bgr>> shown;
  std::vector<int32_t> locked;
  const uint32_t start = clock.tickCount();
  EachPresent([&](const Bitmap& picture) {
    shown.push_back({clock.tickCount() - start, picture.pixel(400, 100)});
    locked.push_back(run.inputLock.Depth());
  });
  Run("2,FA,FB,>011");
  const std::vector<std::pair<uint32_t, Bgr>> want{{0, kA}, {60, kB}, {120, kB}};
  EXPECT_EQ(shown, want);
  EXPECT_EQ(locked, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(run.inputLock.Depth(), 0);
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);
  EXPECT_FALSE(anim.BgAnimRunning());
  // The last frame stays as the screen, with the window closed.
  for (const Bitmap* b : {&s.ScreenImage, &s.SceneImage}) {
    EXPECT_EQ(b->pixel(400, 100), kB);
    EXPECT_EQ(b->pixel(400, 560), kB);
  }
  shown.clear();
  Run("2,FA,FB,>");
  EXPECT_TRUE(shown.empty()) << "an empty order plays nothing";
  EXPECT_FALSE(anim.BgAnimRunning());
}

TEST_F(BgAnimTest, OffsetFramesAreTheSceneShiftedAndBlended) {
  for (int x = 0; x < 800; ++x) s.SceneImage.setPixel(x, 10, {uint8_t(x / 4), 1, 2});
  s.ScreenImage.copyFrom(s.SceneImage);
  Run("OFS,1,0,4,0,128,0,1,999,-5000,7000,-1,99999,-600");
  ASSERT_EQ(anim.BgAnim.frameCount, 4);
  EXPECT_TRUE(anim.BgAnimOffsetMode);
  const auto& f = anim.BgAnim.frames;
  EXPECT_EQ(f[0].pixel(100, 10), (Bgr{24, 1, 2})) << "shifted 4 px right";
  EXPECT_EQ(f[0].pixel(2, 10), (Bgr{0, 1, 2})) << "the uncovered border keeps the scene";
  // Level 128 blends row r + 1 of the screen over row r.
  const Bgr a = s.ScreenImage.pixel(300, 9), b = s.ScreenImage.pixel(300, 10);
  EXPECT_EQ(f[1].pixel(300, 9).b, uint8_t((a.b * 128 + b.b * 128) >> 8));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(f[k].width(), 800) << k;
    EXPECT_EQ(f[k].height(), 600) << k;
  }
}

TEST_F(BgAnimTest, FramesStayFullScreenWhateverThePictureSize) {
  Run("1,FA,FB,FC");
  Run("1,FSMALL,FLARGE,MISSING");
  const auto& f = anim.BgAnim.frames;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f[k].width(), 800) << k;
    EXPECT_EQ(f[k].height(), 600) << k;
  }
  EXPECT_EQ(f[0].pixel(10, 10), kC);
  EXPECT_EQ(f[0].pixel(400, 100), kA) << "a smaller picture leaves the rest of the slot";
  EXPECT_EQ(f[1].pixel(799, 10), kB);
  EXPECT_EQ(f[2].pixel(400, 100), kC) << "a missing picture leaves the slot as it was";
}

TEST_F(BgAnimTest, EndAdoptsTheFrameOnShowUnderItsName) {
  ShowPage();
  Run("1,FA,FB");
  Steps(1);
  Run("END");
  EXPECT_FALSE(anim.BgAnimRunning());
  EXPECT_EQ(s.scene.BackgroundLayer.pixel(400, 560), kB) << "without the window";
  EXPECT_EQ(s.SceneImage.pixel(400, 100), kB);
  EXPECT_EQ(s.scene.BackgroundName, "FB");
  EXPECT_EQ(run.inputLock.Depth(), 0);

  // In OFS mode the named background comes back.
  Run("OFS,1,0,4,0");
  Run("end");
  EXPECT_EQ(s.scene.BackgroundName, "FB");
  EXPECT_EQ(s.SceneImage.pixel(400, 100), kB);
}

TEST_F(BgAnimTest, EndAndReleaseLeaveOneWholePictureOnTheScreen) {
  // "END" keeps the frame on show as the scene, "RELEASE" goes back to the scene under the
  // animation: either way the screen picture is the picture shown, so a repaint agrees.
  const std::pair<const char*, Bgr> cases[] = {{"END", kB}, {"RELEASE", kBack}};
  for (const auto& [command, scene] : cases) {
    SCOPED_TRACE(command);
    s.scene.LoadBackground("BG");
    s.scene.ComposeScene();
    ShowPage();
    Run("1,FA,FB");
    Steps(1);
    Run(command);
    for (const Bitmap* b : {&s.ScreenImage, &pb}) {
      EXPECT_EQ(b->pixel(400, 100), scene);
      EXPECT_EQ(b->pixel(400, 560), UnderWindow(scene));
    }
    pb.fill({});
    loop.PBPaint();
    EXPECT_EQ(pb.pixel(400, 100), scene);
    EXPECT_EQ(pb.pixel(400, 560), UnderWindow(scene));
  }
}

TEST_F(BgAnimTest, EndInNovelModeDoesNotLeaveInputLocked) {
  // The new page cross-fades inside the command; the hold is put back as it was found.
  v.S(SysVar::NovelMode) = 1;
  e.stage.messageWindow.ForgetWindow();
  Run("1,FA,FB");
  Run("END");
  EXPECT_EQ(run.inputLock.Depth(), 0);
  run.inputLock.Lock();
  Run("RELEASE");
  EXPECT_EQ(run.inputLock.Depth(), 1);
}

TEST_F(BgAnimTest, ReleaseKeepsOrFreesTheSlots) {
  Run("1,FA,FB,FC");
  Run("RELEASE");
  EXPECT_EQ(anim.BgAnim.loadedSlots, 3);
  Run("1,FA");
  EXPECT_EQ(anim.BgAnim.loadedSlots, 3) << "reused";
  e.settings.MemorySaveMode = 1;
  Run("RELEASE");
  EXPECT_EQ(anim.BgAnim.loadedSlots, 0);
  EXPECT_TRUE(anim.BgAnim.frames[0].empty());
  Run("END");  // nothing to adopt
  EXPECT_EQ(s.scene.BackgroundName, "BG");
}

}  // namespace
}  // namespace qrl
