// The yes/no prompt: the default band and the skinned panel, hover, the answers by click,
// and what the screen shows afterwards.
#include <gtest/gtest.h>

#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Prompt.h"
#include "engine/shell/Loop.h"
#include "stage/Stage.h"
#include "tests/script/CommandFixture.h"

namespace qrl::test {
namespace {

constexpr Bgr kScene{200, 180, 160};
constexpr Bgr kGrey{128, 128, 128}, kYellow{0, 255, 255};
const char kQuestion[] =
    "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE8\x82\xDC\x82"
    "\xB7\x82\xA9\x81\x48";  // タイトルへ戻りますか？

struct PromptTest : CommandFixture {
  PromptTest() {
    // The scene alone and on screen (no message window): what closing the window shows too.
    e.stage.SceneImage.fill(kScene);
    e.stage.ScreenImage.fill(kScene);
    e.PB.picture().fill(kScene);
    scripts["STITLE"] = {"@title"};
  }
  Bgr pb(int x, int y) const { return e.PB.picture().pixel(x, y); }
  // The centre of a fake glyph drawn with its pen at (x, y).
  Bgr label(int x, int y) const { return pb(x + 2, y + 3); }
};

TEST_F(PromptTest, TheBandDarkensTheScreenAndShowsTheQuestion) {
  s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
  EXPECT_EQ(e.run.PromptKind(), PromptKind::ReturnToTitle);
  EXPECT_TRUE(e.run.SystemScreenUp());
  EXPECT_EQ(s.prompt.PromptAnswer, 0);
  EXPECT_EQ(pb(10, 149), kScene);                        // above the band
  EXPECT_EQ(pb(10, 150).b, 200 * 255 >> 8);              // its first row keeps 255/256
  EXPECT_EQ(pb(10, 160).b, 200 * (255 - 12 * 10) >> 8);  // the edge fades in
  EXPECT_EQ(pb(10, 200).b, 200 * 63 >> 8);               // the middle at a quarter
  EXPECT_EQ(pb(10, 238), kScene);                        // below the band
  EXPECT_EQ(e.stage.ScreenImage.pixel(10, 200), pb(10, 200));
  EXPECT_EQ(label(300, 194), kGrey);    // はい
  EXPECT_EQ(label(390, 194), kYellow);  // いいえ
}

// An open menu leaves the screen while the prompt is up and comes back after it, unless it was
// answered meanwhile: then the screen keeps the scene it went back to.
TEST_F(PromptTest, AMenuComesBackAfterThePromptOnlyWhileItIsOpen) {
  constexpr Bgr kMenu{10, 20, 30};
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "answered" : "open");
    e.run.BeginSelection(SelectMode::TextChoice);
    e.stage.PreviousScreen.fill(kScene);
    e.stage.ScreenImage.fill(kMenu);
    e.PB.picture().fill(kMenu);
    s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
    EXPECT_EQ(pb(10, 10), kScene);
    if (answered) e.run.EndSelection();
    s.prompt.ClosePrompt(MouseButton::Right, false);
    const Bgr expected = answered ? kScene : kMenu;
    EXPECT_EQ(e.stage.ScreenImage.pixel(10, 10), expected);
    EXPECT_EQ(e.stage.ScreenImage.pixel(10, 200), expected);
    EXPECT_EQ(pb(10, 200), expected);
  }
}

TEST_F(PromptTest, OnlyYesReactsToTheMouseInTheBand) {
  s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
  struct Move {
    int x, y, answer;
    Bgr yes, no;
  };
  const Move moves[] = {
      {320, 200, 1, kYellow, kGrey},  // over はい
      {299, 200, 0, kGrey, kYellow},  // its left edge is outside
      {369, 223, 1, kYellow, kGrey},  // the last point inside
      {400, 200, 0, kGrey, kYellow},  // いいえ has no hit area
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
    s.prompt.PromptMouseMove(m.x, m.y);
    EXPECT_EQ(s.prompt.PromptAnswer, m.answer);
    EXPECT_EQ(label(300, 194), m.yes);
    EXPECT_EQ(label(390, 194), m.no);
  }
}

TEST_F(PromptTest, ClosingByEachButtonActsOnlyOnALeftOrMiddleYes) {
  struct Case {
    MouseButton button;
    bool hoverYes;
    bool returned;
  };
  const Case cases[] = {{MouseButton::Left, true, true},
                        {MouseButton::Middle, true, true},
                        {MouseButton::Right, true, false},
                        {MouseButton::Left, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "button " << static_cast<int>(c.button) << " yes " << c.hoverYes);
    loads.clear();
    e.run.LeaveScreen();
    s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
    e.run.EnterScreen(ScreenMode::WindowErased);  // a return to the title puts it back to 0
    if (c.hoverYes) s.prompt.PromptMouseMove(320, 200);
    s.prompt.ClosePrompt(c.button, false);
    EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
    EXPECT_FALSE(e.run.SystemScreenUp());
    EXPECT_EQ(!loads.empty(), c.returned);
    EXPECT_EQ(e.run.ScreenMode(), c.returned ? ScreenMode::Story : ScreenMode::WindowErased);
    EXPECT_EQ(pb(10, 200), kScene);  // the screen under the band is back
    EXPECT_EQ(e.stage.ScreenImage.pixel(10, 200), kScene);
  }
}

TEST_F(PromptTest, KeepScreenLeavesThePromptsPicture) {
  s.prompt.ShowPrompt(kQuestion, PromptKind::QuickLoad);
  s.prompt.PromptMouseMove(320, 200);
  s.prompt.ClosePrompt(MouseButton::Left, true);  // quick load: the loaded game repaints the screen
  EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_NE(pb(10, 200), kScene);
}

TEST_F(PromptTest, AnOpenPromptHoldsTheStoryWhileTimePasses) {
  Start({"@load 99", J("一行目"), "\\", J("二行目")});
  Run();
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  const uint32_t at = Position();
  for (int i = 0; i < 20; ++i) {
    t.clock.advance(55);
    e.loop.Timer1Timer();
    e.loop.AppIdle();
  }
  EXPECT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  EXPECT_EQ(Position(), at);
  s.prompt.ClosePrompt(MouseButton::Left, false);  // a click away from はい: no load
  EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
}

// The skinned panel: 200x100 at (300, 250), buttons of 60x20 at (20, 60) and (120, 60). A
// masked blit keeps 255/256 of a colour: 40 shows as 39, 100 as 99, 250 as 249.
struct PanelTest : PromptTest {
  static Bitmap Sprite(int w, int h, Bgr c) {
    Bitmap b(w, h * 2);
    b.fillRect({0, 0, w, h}, c);
    b.fillRect({0, h, w, h}, {255, 255, 255});
    return b;
  }
  PanelTest() {
    TPromptPanel& p = e.config.PromptPanel;
    p.Use = 1;
    p.Base = {300, 250};
    p.Yes = {20, 60};
    p.No = {120, 60};
    s.prompt.PanelPicture = Sprite(200, 100, {40, 40, 40});
    s.prompt.PanelYes = Sprite(60, 20, {0, 0, 100});
    s.prompt.PanelYesLit = Sprite(60, 20, {0, 0, 250});
    s.prompt.PanelNo = Sprite(60, 20, {100, 0, 0});
    s.prompt.PanelNoLit = Sprite(60, 20, {250, 0, 0});
  }
};

TEST_F(PanelTest, ThePanelIsDrawnAtItsPlaceAndTheButtonsLightUnderTheMouse) {
  s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
  EXPECT_EQ(pb(305, 255), (Bgr{39, 39, 39}));
  EXPECT_EQ(pb(325, 315), (Bgr{0, 0, 99}));
  EXPECT_EQ(pb(425, 315), (Bgr{99, 0, 0}));
  EXPECT_EQ(pb(299, 255), kScene);
  EXPECT_EQ(e.stage.ScreenImage.pixel(305, 255), (Bgr{39, 39, 39}));
  struct Move {
    int x, y, answer;
    Bgr yes, no;
  };
  const Move moves[] = {
      {320, 310, 1, {0, 0, 249}, {99, 0, 0}},  // the yes button's top-left corner is inside
      {379, 329, 1, {0, 0, 249}, {99, 0, 0}},
      {380, 310, 0, {0, 0, 99}, {99, 0, 0}},  // one past its right edge
      {420, 310, 2, {0, 0, 99}, {249, 0, 0}},
      {420, 330, 0, {0, 0, 99}, {99, 0, 0}},  // one below the no button
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
    s.prompt.PromptMouseMove(m.x, m.y);
    EXPECT_EQ(s.prompt.PromptAnswer, m.answer);
    EXPECT_EQ(pb(325, 315), m.yes);
    EXPECT_EQ(pb(425, 315), m.no);
    e.loop.PBPaint();  // the window shown again: the button a click takes stays lit
    EXPECT_EQ(pb(325, 315), m.yes);
    EXPECT_EQ(pb(425, 315), m.no);
  }
  s.prompt.PromptMouseMove(420, 310);
  s.prompt.ClosePrompt(MouseButton::Left, false);  // no: nothing happens, the screen comes back
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(pb(305, 255), kScene);
  EXPECT_EQ(e.stage.ScreenImage.pixel(425, 315), kScene);
}

TEST_F(PanelTest, AMissingPanelPictureFallsBackToTheBand) {
  s.prompt.PanelPicture = {};
  s.prompt.ShowPrompt(kQuestion, PromptKind::ReturnToTitle);
  EXPECT_EQ(pb(10, 200).b, 200 * 63 >> 8);
  s.prompt.PromptMouseMove(320, 200);
  EXPECT_EQ(s.prompt.PromptAnswer, 1);
}

}  // namespace
}  // namespace qrl::test
