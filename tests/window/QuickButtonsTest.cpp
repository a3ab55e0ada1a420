// The quick buttons: which button the pointer hovers under each rule, what a click does, and
// how states, pictures and the auto gauge are drawn.
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "screens/Screens.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "tests/window/WindowFixture.h"

namespace qrl::test {
namespace {

// Every button on the window in one row, 20x20 each, 4 pixels apart: button n at window
// x = 24 (n - 1), y = 100, picture column 20 (n - 1).
struct QuickButtonsTest : WindowFixture {
  // Each table column holds one property of the buttons and each row one button. Rows count from 0
  // while button ids count from 1, so row 12 is button 13 in the cases below.
  QuickButtonsTest() {
    auto& q = e.config.QuickButtonTable;
    for (int row = 0; row < 19; ++row) {
      // Placement 1 measures the button's place from the window's corner and 2 from the screen's
      // corner. With 0 or 3 the button is not placed and cannot be hit.
      q[0][row] = 1;
      q[1][row] = 20;
      q[2][row] = 20;
      q[3][row] = 24 * row;
      q[4][row] = 100;
      q[5][row] = 20 * row;
      q[6][row] = 0;
    }
    stage.messageWindow.CreateWindowLayers();
    stage.quickButtons.LoadQuickButtons();
    // The hover test ignores the pointer while the window is hidden, so the window has to be up
    // before a hover case can find a button.
    e.stage.messageWindow.SetWindowShown(true);
  }
  // Gives the screen x of a button's left edge from its one-based id: button 3 is at 20 + 24 * 2 =
  // 68. It is static so that the case tables can use it without a fixture.
  static int X(int id) { return kWindowX + 24 * (id - 1); }
  static constexpr int Y = kWindowY + 100;
  // The button states are consecutive S variables: 0 normal, 1 hovered, 2 on. The named variables
  // are slots of the same run, so QuickSaveButton is what State(4) reads.
  int State(int id) { return s.vars.S(SysVar::QuickButtonStates, id - 1); }
};

// A null setup keeps the defaults of the test body, and an expected id of 0 means that no button
// is hovered.
struct HoverCase {
  const char* name;
  std::function<void(Engine&)> setup;
  int x, y;
  int expect;
};
// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const HoverCase& c, std::ostream* os) {
  *os << c.name;
}

// GoogleTest builds a new fixture for every case, so a setup that edits the button table or the
// run state does not reach the next one.
class HoverCases : public QuickButtonsTest, public testing::WithParamInterface<HoverCase> {};

TEST_P(HoverCases, PicksTheFirstAllowedButtonUnderThePointer) {
  const HoverCase& c = GetParam();
  // These defaults let the auto speed buttons and the skip button be hovered: auto mode is running
  // and the text counts as read. The setup comes after them so that a case can take one away.
  s.AutoLevel() = 3;
  e.settings.StopSkipAtUnread = 1;
  s.commands.TextAlreadyRead = 1;
  if (c.setup) c.setup(e);
  s.vars.S(SysVar::QuickSaveButton) = 2;  // a lit button goes back to normal at every hover test
  stage.quickButtons.HoverQuickButtons(c.x, c.y);
  EXPECT_EQ(stage.quickButtons.HoveredQuickButton, c.expect);
  // The auto button stays on while auto mode runs (a redraw puts it back).
  for (int id = 1; id <= 19; ++id) {
    // Button 2 is expected on only when the hover hit some button; after a miss it reads 0
    // although the auto level is still 3. Every case that hits keeps auto mode running and none
    // targets button 2 itself, so the two expectations never clash.
    const int lit = id == 2 && stage.quickButtons.HoveredQuickButton != 0 ? 2 : 0;
    EXPECT_EQ(State(id), id == c.expect ? 1 : lit) << "button " << id;
  }
}

using QB = QuickButtonsTest;
// Edges are half open: button 3 covers x 68 to 87 and y 520 to 539, so adding 19 is still inside
// and adding 20 is outside. A gap of 4 pixels follows, so a miss on the right does not land on
// button 4. The screen-placed case points at (312, 100) without the window's offset. Case names
// become part of the test names and must be unique, using only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoverCases,
    testing::Values(
        HoverCase{"top_left_corner_is_inside", nullptr, QB::X(3), QB::Y, 3},
        HoverCase{"bottom_right_is_inside", nullptr, QB::X(3) + 19, QB::Y + 19, 3},
        HoverCase{"right_edge_is_outside", nullptr, QB::X(3) + 20, QB::Y, 0},
        HoverCase{"bottom_edge_is_outside", nullptr, QB::X(3), QB::Y + 20, 0},
        HoverCase{"button_9_while_at_the_normal_place", nullptr, QB::X(9), QB::Y, 9},
        HoverCase{"button_10_hidden_at_the_normal_place", nullptr, QB::X(10), QB::Y, 0},
        HoverCase{"button_9_hidden_at_the_other_place",
                  [](Engine& e) { e.script.vars.S(SysVar::WindowPositionAlt) = 1; }, QB::X(9),
                  20 + 100, 0},
        HoverCase{"button_10_at_the_other_place",
                  [](Engine& e) { e.script.vars.S(SysVar::WindowPositionAlt) = 1; }, QB::X(10),
                  QB::Y, 10},
        HoverCase{"choice_open_drops_window_erase",
                  [](Engine& e) { e.run.BeginSelection(SelectMode::TextChoice); }, QB::X(3), QB::Y,
                  0},
        HoverCase{"choice_open_drops_backlog",
                  [](Engine& e) { e.run.BeginSelection(SelectMode::TextChoice); }, QB::X(6), QB::Y,
                  0},
        HoverCase{"choice_open_keeps_quick_save",
                  [](Engine& e) { e.run.BeginSelection(SelectMode::TextChoice); }, QB::X(4), QB::Y,
                  4},
        HoverCase{"page_rewind_keeps_voice_replay",
                  [](Engine& e) { e.run.EnterScreen(ScreenMode::PageRewind); }, QB::X(7), QB::Y, 7},
        HoverCase{"page_rewind_drops_settings",
                  [](Engine& e) { e.run.EnterScreen(ScreenMode::PageRewind); }, QB::X(8), QB::Y, 0},
        HoverCase{"auto_off_drops_faster", [](Engine& e) { e.script.AutoLevel() = 0; }, QB::X(11),
                  QB::Y, 0},
        HoverCase{"auto_on_keeps_slower", nullptr, QB::X(12), QB::Y, 12},
        HoverCase{"unread_text_drops_skip",
                  [](Engine& e) { e.script.commands.TextAlreadyRead = 0; }, QB::X(1), QB::Y, 0},
        HoverCase{"replay_drops_quick_load", [](Engine& e) { e.screens.ReplayKind = 1; }, QB::X(5),
                  QB::Y, 0},
        HoverCase{"unplaced_button_is_never_hit",
                  [](Engine& e) { e.config.QuickButtonTable[0][12] = 0; }, QB::X(13), QB::Y, 0},
        HoverCase{"placement_3_is_not_placed",
                  [](Engine& e) { e.config.QuickButtonTable[0][12] = 3; }, QB::X(13), QB::Y, 0},
        HoverCase{"screen_placement_ignores_the_window",
                  [](Engine& e) { e.config.QuickButtonTable[0][13] = 2; }, 24 * 13, 100, 14}),
    [](const auto& info) { return std::string(info.param.name); });

// With the window hidden the states are not reset either: button 4 keeps its 2, where a hover test
// on a shown window would have put it back to 0.
TEST_F(QuickButtonsTest, HoverDoesNothingWhileTheWindowIsHidden) {
  e.stage.messageWindow.ForgetWindow();
  s.vars.S(SysVar::QuickSaveButton) = 2;
  stage.quickButtons.HoverQuickButtons(X(3), Y);
  EXPECT_EQ(stage.quickButtons.HoveredQuickButton, 0);
  EXPECT_EQ(State(4), 2);
}

// The hovered id is set directly, without a pointer position. The taken flag is what the click
// returns, and it can be true without a visible effect, as in the page rewind case.
struct ClickCase {
  const char* name;
  int hovered;
  std::function<void(Engine&)> setup;
  bool taken;
  std::function<void(Engine&)> check;
  int hoveredAfter;
};
void PrintTo(const ClickCase& c, std::ostream* os) {
  *os << c.name;
}

class ClickCases : public QuickButtonsTest, public testing::WithParamInterface<ClickCase> {};

// The click acts on the stored hovered id, so no hover test has to run first. The last check
// matters because some actions drop the hover to 0 while others, such as the speed buttons, keep
// it for repeated clicks.
TEST_P(ClickCases, RunsTheHoveredButtonsAction) {
  const ClickCase& c = GetParam();
  stage.quickButtons.HoveredQuickButton = c.hovered;
  if (c.setup) c.setup(e);
  EXPECT_EQ(e.loop.ClickQuickButton(), c.taken);
  if (c.check) c.check(e);
  EXPECT_EQ(stage.quickButtons.HoveredQuickButton, c.hoveredAfter);
}

// Auto levels run from 1, the fastest, to 8, the slowest, and 0 is off. Faster therefore lowers
// the number, 3 to 2, and both buttons stop at their end of the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickCases,
    testing::Values(
        ClickCase{"none_is_not_taken", 0, nullptr, false, nullptr, 0},
        ClickCase{"click_map_open_is_not_taken", 1,
                  [](Engine& e) { e.run.BeginSelection(SelectMode::ClickMap); }, false,
                  [](Engine& e) { EXPECT_FALSE(e.run.Skipping()); }, 1},
        ClickCase{"skip_starts", 1, nullptr, true,
                  [](Engine& e) {
                    // The skip button's state follows the skip flag: 2 while skipping runs, and 0
                    // again once a second click stops it.
                    EXPECT_TRUE(e.run.Skipping());
                    EXPECT_EQ(e.script.vars.S(SysVar::SkipButton), 2);
                  },
                  0},
        ClickCase{"skip_stops", 1, [](Engine& e) { e.run.SkippingOn(); }, true,
                  [](Engine& e) {
                    EXPECT_FALSE(e.run.Skipping());
                    EXPECT_EQ(e.script.vars.S(SysVar::SkipButton), 0);
                  },
                  0},
        ClickCase{"auto_on_with_no_last_level_starts_at_4", 2,
                  [](Engine& e) { e.script.vars.S(SysVar::LastAutoLevel) = 0; }, true,
                  [](Engine& e) {
                    // A remembered level outside 1 to 8 cannot be used, so both 0 here and 9 in
                    // the next case fall back to 4, while 6 is taken as it is.
                    EXPECT_EQ(e.script.AutoLevel(), 4);
                    EXPECT_EQ(e.script.vars.S(SysVar::AutoButton), 2);
                  },
                  0},
        ClickCase{"auto_on_above_the_highest_starts_at_4", 2,
                  [](Engine& e) { e.script.vars.S(SysVar::LastAutoLevel) = 9; }, true,
                  [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 4); }, 0},
        ClickCase{"auto_on_takes_the_last_level", 2,
                  [](Engine& e) { e.script.vars.S(SysVar::LastAutoLevel) = 6; }, true,
                  [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 6); }, 0},
        ClickCase{"auto_off_keeps_the_level", 2, [](Engine& e) { e.script.AutoLevel() = 3; }, true,
                  [](Engine& e) {
                    // Switching off stores the running level before clearing it, so the next
                    // switch-on can resume at 3.
                    EXPECT_EQ(e.script.AutoLevel(), 0);
                    EXPECT_EQ(e.script.vars.S(SysVar::LastAutoLevel), 3);
                    EXPECT_EQ(e.script.vars.S(SysVar::AutoButton), 0);
                  },
                  0},
        ClickCase{"window_erase_stops_auto", 3, [](Engine& e) { e.script.AutoLevel() = 3; }, true,
                  [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 0); }, 0},
        ClickCase{"backlog_lights_its_button_then_clears_it", 6, nullptr, true,
                  [](Engine& e) { EXPECT_EQ(e.script.vars.S(SysVar::BacklogButton), 0); }, 0},
        ClickCase{"settings_keep_the_hover_under_the_pointer", 8,
                  [](Engine& e) {
                    // The pointer is put on button 8 because the hover left after the settings
                    // action depends on where the mouse last was.
                    e.run.LastMouseX = QB::X(8);
                    e.run.LastMouseY = QB::Y;
                  },
                  true, nullptr, 8},
        ClickCase{"faster", 11, [](Engine& e) { e.script.AutoLevel() = 3; }, true,
                  [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 2); }, 11},
        ClickCase{"faster_stops_at_1", 11, [](Engine& e) { e.script.AutoLevel() = 1; }, true,
                  [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 1); }, 11},
        ClickCase{"slower_stops_at_the_highest", 12, [](Engine& e) { e.script.AutoLevel() = 8; },
                  true, [](Engine& e) { EXPECT_EQ(e.script.AutoLevel(), 8); }, 12},
        ClickCase{"window_to_the_other_place", 9, nullptr, true,
                  [](Engine& e) {
                    // The flag and the layout's y must change together: the window moves from y
                    // 420 to y 20, and the buttons placed on it are measured from there.
                    EXPECT_EQ(e.script.vars.S(SysVar::WindowPositionAlt), 1);
                    EXPECT_EQ(e.config.LayoutValues[lv::MessageWindowPosY], 20);
                  },
                  9},
        ClickCase{"window_back", 10,
                  [](Engine& e) { e.stage.messageWindow.ToggleWindowPosition(1); }, true,
                  [](Engine& e) {
                    // The setup moved the window through the toggle, so flag and layout both start
                    // at the other place and the click has to restore both.
                    EXPECT_EQ(e.script.vars.S(SysVar::WindowPositionAlt), 0);
                    EXPECT_EQ(e.config.LayoutValues[lv::MessageWindowPosY],
                              WindowFixture::kWindowY);
                  },
                  10},
        ClickCase{"page_rewind_takes_the_click", 4,
                  [](Engine& e) { e.run.EnterScreen(ScreenMode::PageRewind); }, true, nullptr, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickButtonsTest, FlashWaitsFiftyMilliseconds) {
  // The window-erase button: its action itself takes no time (the quick save shows a banner).
  stage.quickButtons.HoveredQuickButton = 3;
  const uint32_t start = t.clock.tickCount();
  EXPECT_TRUE(e.loop.ClickQuickButton());
  // The clock is a fake one, so the difference is exactly the time the click waited and can be
  // compared for equality.
  EXPECT_EQ(t.clock.tickCount() - start, 50u);
  EXPECT_EQ(State(3), 0);
}

// A button is drawn from the picture of its state through the mask below it; a missing
// picture draws nothing.
TEST_F(QuickButtonsTest, DrawsEachButtonFromThePictureOfItsStateThroughItsMask) {
  // Three looks: blue normal, green hover, red on; the mask is opaque on the left 10 columns.
  const Bgr looks[3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  std::vector<std::pair<std::string, Bitmap>> pictures;
  const char* names[3] = {"sys_qbtn1", "sys_qbtn1_om", "sys_qbtn1_on"};
  // The index k is also the state number, so looks[k] is the colour expected from a button in
  // state k.
  for (int k = 0; k < 3; ++k) {
    // Each picture is 380 x 40: the upper 20 rows hold the look of all 19 buttons and the lower 20
    // their mask. The mask is cleared to 0 first, then opened for the left half of each button.
    Bitmap b = Solid(20 * 19, 40, looks[k]);
    b.fillRect({0, 20, 20 * 19, 20}, {});
    for (int n = 0; n < 19; ++n) b.fillRect({20 * n, 20, 10, 20}, {255, 255, 255});
    pictures.emplace_back(names[k], b);
  }
  Pictures(pictures);
  // The fixture has already loaded the buttons once, so they are loaded again to pick up the
  // pictures just written.
  stage.quickButtons.LoadQuickButtons();
  stage.quickButtons.QuickButtonBase.fill({10, 10, 10});
  stage.ScreenImage.fill({10, 10, 10});
  s.vars.S(SysVar::AutoButton) = 1;       // hover on button 2
  s.vars.S(SysVar::QuickSaveButton) = 2;  // button 4 on
  stage.quickButtons.DrawQuickButtons(1);
  // An offset of 2 falls in the opaque half of a button and 15 in the masked-out half.
  auto at = [&](int id, int dx) { return stage.ScreenImage.pixel(X(id) + dx, Y + 5); };
  // A full mask of 255 weighs slightly less than the whole: 200 * 255 / 256 is 199 after rounding
  // down.
  EXPECT_EQ(at(1, 2), (Bgr{199, 0, 0}));
  EXPECT_EQ(at(2, 2), (Bgr{0, 199, 0}));
  EXPECT_EQ(at(4, 2), (Bgr{0, 0, 199}));
  EXPECT_EQ(at(4, 15), (Bgr{10, 10, 10}));  // the mask is 0 there
  EXPECT_EQ(e.PB.picture().pixel(X(4) + 2, Y + 5), (Bgr{0, 0, 199}));
  // Into the window's own pictures at the window-relative place.
  EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(24 * 3 + 2, 105), (Bgr{0, 0, 199}));
  // This is the pixel checked on the screen less the window's corner: (94, 525) minus (20, 420)
  // gives (74, 105).
  EXPECT_EQ(stage.messageWindow.WindowFrameCache.pixel(24 * 3 + 2, 105), (Bgr{0, 0, 199}));

  // The screen-placed set has no pictures: nothing is drawn for it.
  e.config.QuickButtonTable[0][4] = 2;
  // Row 4 is button 5. Placed on the screen it would cover x 96 to 115 from y 100, so the probe at
  // (98, 105) would show any drawing as a change from the fill.
  stage.ScreenImage.fill({10, 10, 10});
  stage.quickButtons.DrawQuickButtons(0);
  EXPECT_EQ(stage.ScreenImage.pixel(24 * 4 + 2, 105), (Bgr{10, 10, 10}));
}

// The gauge shows SPD_MAX - level + 1 dots; auto off shows the bare background.
TEST_F(QuickButtonsTest, AutoGaugeShowsOneDotPerLevelBelowTheHighest) {
  // The gauge sits at (600, 10) in the window. Its first dot starts 4 pixels in and down, and the
  // dots follow every 6 pixels.
  auto& v = e.config.LayoutValues;
  v[lv::SPD_TW] = 1;
  v[lv::SPD_OFS_X] = 600;
  v[lv::SPD_OFS_Y] = 10;
  v[lv::SPD_DIR] = 1;
  v[lv::SPD_DOT_OFS_X] = 4;
  v[lv::SPD_DOT_OFS_Y] = 4;
  v[lv::SPD_DOT_SIZE] = 6;
  // Here the mask stands to the right of the picture, not below it as for the buttons: 60 columns
  // of bar, then 60 of mask. The dot is split the same way, 4 and 4.
  Bitmap bar(120, 14);  // a dark bar with an opaque mask
  bar.fillRect({0, 0, 60, 14}, {50, 50, 50});
  bar.fillRect({60, 0, 60, 14}, {255, 255, 255});
  Bitmap dot(8, 4);
  dot.fillRect({0, 0, 4, 4}, {0, 250, 0});
  dot.fillRect({4, 0, 4, 4}, {255, 255, 255});
  Pictures({{"sys_autobar", bar}, {"sys_auto", dot}});
  stage.quickButtons.LoadAutoGauge();
  stage.quickButtons.AutoGaugeBackground.fill({9, 9, 9});
  // Counts lit dots by one pixel inside each, at x 5, 11, 17 and so on. Nine places are probed
  // although eight dots are the most, so one dot too many would be counted. The bar's green of 50
  // stays well under the limit of 200.
  auto dots = [&] {
    int n = 0;
    for (int i = 0; i < 9; ++i)
      n += stage.quickButtons.AutoGaugeWork.pixel(4 + 6 * i + 1, 5).g > 200;
    return n;
  };
  // The highest level is 8, so level 5 gives 8 - 5 + 1 = 4 dots. The slowest level still shows
  // one, which is why the first dot can be checked in the window's frame at every level.
  for (auto [level, expect] : {std::pair{8, 1}, {1, 8}, {5, 4}}) {
    s.AutoLevel() = level;
    stage.quickButtons.DrawQuickButtons(2);
    EXPECT_EQ(dots(), expect) << "level " << level;
    EXPECT_EQ(stage.messageWindow.WindowFrame.pixel(600 + 5, 10 + 5).g, 249) << "level " << level;
  }
  // Pixel (1, 1) lies on the bar but outside the dots, so finding the background's 9 there shows
  // that the bar is left out too, not just the dots.
  s.AutoLevel() = 0;
  stage.quickButtons.DrawQuickButtons(2);
  EXPECT_EQ(stage.quickButtons.AutoGaugeWork.pixel(1, 1), (Bgr{9, 9, 9}));
}

}  // namespace
}  // namespace qrl::test
