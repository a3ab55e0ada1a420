// The built demo game played headless through the engine's own start-up, idle passes and
// input routing, with assertions on what the paint box shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "devtools/DevTools.h"
#include "devtools/ScriptSelector.h"
#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "screens/ConfigScreen.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "stage/Blend.h"
#include "stage/Stage.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

// Places of the demo's window parts on the screen (its _config: window at 20,420); the points
// of the buttons lie 2 px into each.
constexpr int kSkipButtonX = 434, kAutoButtonX = 490, kQuickLoadX = 602, kSettingsX = 714;
constexpr int kStatusX = 258, kButtonY = 560;
constexpr int kPlateX = 34, kPlateY = 424, kPlateW = 240, kPlateH = 40;

struct DemoPlay : PlayFixture {
  void SetUp() override {
    if (!std::filesystem::exists(QRL_BIN_DIR "/game/zv_data.qrl"))
      GTEST_SKIP() << "the demo game is not built";
    e.window = &window;
    // The game's data only: no saves or system data of earlier plays.
    for (const auto& f : std::filesystem::directory_iterator(QRL_BIN_DIR "/game")) {
      const std::string ext = f.path().extension().string();
      if (ext != ".qrl" && ext != ".mpg") continue;
      std::filesystem::copy(f.path(),
                            std::filesystem::path(t.platform.gameFolder) / f.path().filename());
    }
    e.loop.FormCreate({});
  }
  std::array<uint8_t, 3> Pixel(int x, int y) const {
    const Bitmap& b = e.PB.picture();
    const uint8_t* p = b.data() + (static_cast<size_t>(y) * b.width() + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // An area of the paint box, or of another picture.
  Bytes Area(int x, int y, int w, int h) const { return Area(e.PB.picture(), {x, y, w, h}); }
  static Bytes Area(const Bitmap& b, Rect r) {
    Bytes out;
    for (int row = r.y; row < r.y + r.h; ++row) {
      const uint8_t* p = b.row(row) + static_cast<size_t>(r.x) * 3;
      out.insert(out.end(), p, p + static_cast<size_t>(r.w) * 3);
    }
    return out;
  }
  // Clicks through the pages up to the first choice.
  void ToTheChoice() {
    for (int i = 0; i < 20 && e.run.SelectMode() == SelectMode::None; ++i) {
      ToPageEnd();
      Click();
    }
    Pass(8);  // the click's debounce runs out
  }
};

// Ctrl held skips to the choice; releasing it there puts the skip button's light out.
TEST_F(DemoPlay, SkipButtonGoesOutWhenCtrlIsReleasedAtTheChoice) {
  Pass(10);
  for (int i = 0; i < 600 && e.run.SelectMode() == SelectMode::None; ++i) {
    e.loop.FormKeyDown(Loop::Key::Ctrl, {false, true, false});
    Pass();
  }
  ASSERT_NE(e.run.SelectMode(), SelectMode::None);
  e.loop.FormKeyUp(Loop::Key::Ctrl);
  Pass(3);
  EXPECT_EQ(e.script.vars.S(SysVar::SkipButton), 0);
  EXPECT_EQ(Pixel(kSkipButtonX, kButtonY), Pixel(kAutoButtonX, kButtonY));
}

// The story marks its pages read: played again, the skip button goes through the pages read
// before and stops at the first one not read yet.
TEST_F(DemoPlay, SkipButtonSkipsThePagesReadAndStopsAtTheFirstUnread) {
  ToPageEnd();
  Click();
  ToPageEnd();  // the first two pages read
  ASSERT_EQ(e.script.messagePage.SpeakerName, Utf8ToCp932("葵"));
  e.run.EndWait();
  e.script.messagePage.StartNewPage();
  ASSERT_TRUE(e.script.LoadScript("main", 1));  // from the start again
  Pass(3);
  e.loop.PBMouseMove(kSkipButtonX, kButtonY);
  e.loop.PBMouseDown(Loop::MouseButton::Left, kSkipButtonX, kButtonY);
  e.loop.PBMouseUp(Loop::MouseButton::Left, kSkipButtonX, kButtonY);
  ASSERT_TRUE(e.run.Skipping());
  for (int i = 0; i < 300 && e.run.Skipping(); ++i) Pass();
  ToPageEnd();
  EXPECT_EQ(e.script.messagePage.SpeakerName, Utf8ToCp932("空"));  // the third page
  EXPECT_EQ(e.script.vars.S(SysVar::SkipButton), 0);
}

// A page read before and loaded back counts as read at once: the skip button starts skipping
// on it, without waiting for the next page.
TEST_F(DemoPlay, SkipWorksAtOnceOnAReadPageLoadedBack) {
  ToPageEnd();
  e.loop.FormKeyPress('q');  // saved on the first page
  Click();
  ToPageEnd();
  ASSERT_NE(e.script.messagePage.SpeakerName, "");
  e.loop.MenuItemClick(MenuItem::N5);
  e.loop.PBMouseMove(320, 208);  // on "はい"
  e.loop.PBMouseDown(Loop::MouseButton::Left, 320, 208);
  Pass(3);
  ASSERT_EQ(e.script.messagePage.SpeakerName, "");  // the first page again
  EXPECT_TRUE(e.script.commands.TextAlreadyRead);
  e.loop.PBMouseMove(kSkipButtonX, kButtonY);
  e.loop.PBMouseDown(Loop::MouseButton::Left, kSkipButtonX, kButtonY);
  e.loop.PBMouseUp(Loop::MouseButton::Left, kSkipButtonX, kButtonY);
  EXPECT_TRUE(e.run.Skipping());
}

// Every card of the staff roll fits its text box (32 pixels a line), and every box the screen:
// a line past the box's bottom is cut off.
TEST(DemoStaffRoll, EveryCardFitsItsBox) {
  std::ifstream in(QRL_SOURCE_DIR "/demo/scripts/staffroll.txt");
  ASSERT_TRUE(in);
  Rect box{200, 200, 400, 400};  // the roll's box until the first WIN
  int lines = 0, cards = 0;
  bool afterCommand = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || (line[0] != '*' && line[0] != '@')) {
      lines = afterCommand ? 1 : lines + 1;
      afterCommand = false;
      continue;
    }
    afterCommand = true;
    int x1, y1, x2, y2;
    if (std::sscanf(line.c_str(), "*WIN %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4) {
      box = {x1, y1, x2 - x1, y2 - y1};
      EXPECT_TRUE(x1 >= 0 && y1 >= 0 && x2 <= 800 && y2 <= 600) << line;
    }
    if (line.rfind("*PUT", 0) == 0) {
      ++cards;
      EXPECT_LE(lines * 32, box.h) << "card " << cards;
    }
  }
  EXPECT_EQ(cards, 4);
}

// A narration page read back by the wheel shows no name plate, as it showed none when read.
TEST_F(DemoPlay, RewoundNarrationPageShowsNoNamePlate) {
  ToPageEnd();
  ASSERT_EQ(e.script.messagePage.SpeakerName, "");  // the first page is narration
  const Bytes unread = Area(kPlateX, kPlateY, kPlateW, kPlateH);
  Click();
  ToPageEnd();
  ASSERT_NE(e.script.messagePage.SpeakerName, "");  // the second page has a speaker
  EXPECT_NE(Area(kPlateX, kPlateY, kPlateW, kPlateH), unread);
  e.loop.FormMouseWheel(120);
  Pass(3);
  e.loop.FormMouseWheel(120);
  Pass(3);
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::PageRewind);
  EXPECT_EQ(Area(kPlateX, kPlateY, kPlateW, kPlateH), unread);
}

// Each scene of the recollection list has a script of its own: loading the first of two
// entries with one name marks only that entry, so a repeated name leaves a scene locked.
TEST_F(DemoPlay, EveryRecollectionSceneIsMarkedByItsOwnScriptAndHasAReplay) {
  Recollection& rec = e.screens.recollection;
  const std::vector<std::string>& names = rec.RecollectionScriptNames;
  int scenes = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    ++scenes;
    rec.MarkRecollectionSeen(names[i]);
    EXPECT_TRUE(e.script.SceneSeenBits.Test(static_cast<int>(i))) << names[i];
    EXPECT_TRUE(e.archives.LoadScript("k_" + names[i], 2)) << names[i];
  }
  EXPECT_EQ(scenes, 4);
}

// The ending's staff roll and the extra scene's sequence roll play through, and each leaves
// its last picture on the screen: the night sky, and the morning hill dimmed (not black, as
// a sequence roll that never sets its darkening shows its pictures).
TEST_F(DemoPlay, TheRollsPlayThroughToTheirLastPicture) {
  t.pump.hook = [this] {
    t.clock.advance(5);
    e.loop.Timer1Timer();
  };
  Bitmap night, hill;
  ASSERT_TRUE(e.archives.LoadPicture("bg_night", night));
  ASSERT_TRUE(e.archives.LoadPicture("bg_hill", hill));

  e.screens.staffRoll.PlayStaffRoll("staffroll");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.script.vars.S(SysVar::BgmRequested), 2);  // its music
  const Bgr sky = night.pixel(50, 20);
  EXPECT_EQ(Pixel(50, 20), (std::array<uint8_t, 3>{sky.b, sky.g, sky.r}));

  e.screens.sequenceRoll.PlaySequenceRoll("sr_yoru");
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  DarkenImage(hill, hill, 150);
  const Bgr dim = hill.pixel(50, 20);
  EXPECT_GT(dim.b, 60);
  EXPECT_EQ(Pixel(50, 20), (std::array<uint8_t, 3>{dim.b, dim.g, dim.r}));
}

// A narration page quick-saved and loaded back shows no name plate either, and its text in the
// colour it had, not the last speaker's.
TEST_F(DemoPlay, LoadedNarrationPageShowsNoNamePlate) {
  ToPageEnd();
  ASSERT_EQ(e.script.messagePage.SpeakerName, "");
  const Bytes unread = Area(kPlateX, kPlateY, kPlateW, kPlateH);
  const Rect text{kPlateX, kPlateY + kPlateH, 600, 60};  // left of the click-wait cursor
  const Bytes narration = Area(e.PB.picture(), text);
  e.loop.FormKeyPress('q');
  Click();
  ToPageEnd();
  ASSERT_NE(e.script.messagePage.SpeakerName, "");
  e.loop.MenuItemClick(MenuItem::N5);
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  e.loop.PBMouseMove(320, 208);  // on "はい"
  e.loop.PBMouseDown(Loop::MouseButton::Left, 320, 208);
  Pass(3);
  ASSERT_EQ(e.script.messagePage.SpeakerName, "");
  EXPECT_EQ(Area(kPlateX, kPlateY, kPlateW, kPlateH), unread);
  EXPECT_EQ(Area(e.PB.picture(), text), narration);
}

// The quick-load question at the choice is asked over the screen without the options; answered
// "no", it gives the options back whole, the one under the pointer lit.
TEST_F(DemoPlay, QuickLoadQuestionAtTheChoiceLeavesTheOptionsWhole) {
  ToTheChoice();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  const Rect aboveWindow{0, 0, 800, 420};
  const Bitmap options = e.stage.ScreenImage;
  const Bitmap lit = e.script.choices.ChoiceHighlightImage;
  // The question as it looks over the screen before the options were drawn.
  e.run.EndSelection();
  e.stage.ScreenImage = e.stage.PreviousScreen;
  e.PB.picture().copyFrom(e.stage.ScreenImage);
  e.script.prompt.ShowPrompt(texts::kLoadQuestion, PromptKind::QuickLoad);
  const Bytes clean = Area(e.PB.picture(), aboveWindow);
  e.script.prompt.ClosePrompt(MouseButton::Right, false);
  e.run.BeginSelection(SelectMode::TextChoice);
  e.stage.ScreenImage = options;
  e.PB.picture().copyFrom(options);

  e.loop.PBMouseMove(kQuickLoadX, kButtonY);
  e.loop.PBMouseDown(Loop::MouseButton::Left, kQuickLoadX, kButtonY);
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  EXPECT_EQ(Area(e.PB.picture(), aboveWindow), clean);

  const Choices& c = e.script.choices;
  const Rect first{400 - c.ChoiceBoxWidth / 2, c.ChoiceMenuTop, c.ChoiceBoxWidth,
                   e.config.layout(lv::SELECT_Y_PITCH)};
  e.loop.PBMouseMove(400, first.y + 10);
  e.loop.PBMouseDown(Loop::MouseButton::Right, 400, first.y + 10);
  ASSERT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_EQ(c.SelectedChoice, 1);
  EXPECT_EQ(Area(e.stage.ScreenImage, aboveWindow), Area(options, aboveWindow));
  Bitmap shown = options;
  shown.copyFrom(lit, first.x, first.y, first.x, first.y, first.w, first.h);
  EXPECT_EQ(Area(e.PB.picture(), aboveWindow), Area(shown, aboveWindow));
}

// Text the screens draw lies on the plain inside of its panel, clear of the frames: the first
// cells of the recollection grid (from (25, 155), 15 rows a line), the first row of its slot list
// (from (568, 155), 208 wide) and the map strip's pick (glyph cells 36 high from y 8, centred on
// x 186).
TEST_F(DemoPlay, TextAreasLieInsideTheirPanels) {
  struct Case {
    const char* picture;
    Rect area;
    Bgr inside;
  } cases[] = {
      {"ss_kaiso", {22, 152, 488, 18}, {0x28, 0x10, 0x14}},
      {"ss_kaiso", {564, 151, 216, 22}, {0x28, 0x10, 0x14}},
      {"tr_choice", {80, 6, 240, 40}, {0x66, 0x2f, 0x3b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    Bitmap picture;
    ASSERT_TRUE(e.archives.LoadPicture(c.picture, picture));
    int off = 0;
    for (int y = c.area.y; y < c.area.y + c.area.h; ++y)
      for (int x = c.area.x; x < c.area.x + c.area.w; ++x)
        off += !(picture.pixel(x, y) == c.inside);
    EXPECT_EQ(off, 0);
  }
}

// The gallery's unlit thumbnails are the lit ones dimmed: every pixel darker by one factor over
// its three channels, so each keeps its hue and its depth of colour (the pale sun stays pale,
// the sky its blue).
TEST_F(DemoPlay, UnlitThumbnailsKeepTheirColours) {
  Bitmap unlit, lit;
  ASSERT_TRUE(e.archives.LoadPicture("ex_cg", unlit));
  ASSERT_TRUE(e.archives.LoadPicture("ex_cg2", lit));
  for (int thumb = 0; thumb < 4; ++thumb) {
    int checked = 0, off = 0;
    for (int y = 200; y < 200 + 128; ++y)
      for (int x = 25 + 190 * thumb; x < 25 + 190 * thumb + 170; ++x) {
        const Bgr l = lit.pixel(x, y), u = unlit.pixel(x, y);
        const int top = std::max({l.r, l.g, l.b});
        if (top < 64) continue;  // too dark for its colour to tell
        const double f = static_cast<double>(std::max({u.r, u.g, u.b})) / top;
        ++checked;
        const auto near = [f](uint8_t dim, uint8_t bright) {
          return std::abs(dim - bright * f) <= 2;
        };
        off += f >= 0.9 || !near(u.r, l.r) || !near(u.g, l.g) || !near(u.b, l.b);
      }
    EXPECT_GT(checked, 170 * 128 / 2) << thumb;
    EXPECT_EQ(off, 0) << "thumbnail " << thumb;
  }
}

// The way picked at the first choice is kept in a variable of its own: the current day, which
// the map and the status page read, stays as the game left it.
TEST_F(DemoPlay, TheWayPickedLeavesTheCurrentDayAlone) {
  ToTheChoice();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  const int day = e.script.vars.V(1);
  const Choices& c = e.script.choices;
  const int second = c.ChoiceMenuTop + e.config.layout(lv::SELECT_Y_PITCH) + 10;
  e.loop.PBMouseMove(400, second);
  e.loop.PBMouseDown(Loop::MouseButton::Left, 400, second);
  e.loop.PBMouseUp(Loop::MouseButton::Left, 400, second);
  Pass(8);
  ToPageEnd();
  EXPECT_EQ(e.script.vars.V(20), 2);
  EXPECT_EQ(e.script.vars.V(1), day);
}

// The status page opened from its button at the choice and closed with the pointer on an option
// gives the menu back with that option lit, the one a click takes.
TEST_F(DemoPlay, TheStatusPageGivesTheChoiceBackLitUnderThePointer) {
  ToTheChoice();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  e.loop.PBMouseMove(kStatusX, kButtonY);
  e.loop.PBMouseDown(Loop::MouseButton::Left, kStatusX, kButtonY);
  e.loop.PBMouseUp(Loop::MouseButton::Left, kStatusX, kButtonY);
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::StatusScreen);
  const Choices& c = e.script.choices;
  const Rect first{400 - c.ChoiceBoxWidth / 2, c.ChoiceMenuTop, c.ChoiceBoxWidth,
                   e.config.layout(lv::SELECT_Y_PITCH)};
  e.loop.PBMouseMove(400, first.y + 10);
  e.loop.PBMouseDown(Loop::MouseButton::Left, 400, first.y + 10);
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(c.SelectedChoice, 1);
  EXPECT_EQ(Area(first.x, first.y, first.w, first.h), Area(c.ChoiceHighlightImage, first));
}

// The quick button that opened the settings screen or the status page goes out when the screen
// closes with the pointer elsewhere, without waiting for the pointer to move.
TEST_F(DemoPlay, QuickButtonThatOpenedAScreenGoesOutWhenItCloses) {
  ToPageEnd();
  const Rect settings{kSettingsX, kButtonY, 40, 10}, status{kStatusX, kButtonY, 40, 10};
  const Bytes settingsOff = Area(e.PB.picture(), settings);
  const Bytes statusOff = Area(e.PB.picture(), status);
  const auto click = [&](int x, int y) {
    e.loop.PBMouseMove(x, y);
    e.loop.PBMouseDown(Loop::MouseButton::Left, x, y);
    e.loop.PBMouseUp(Loop::MouseButton::Left, x, y);
    Pass(3);
  };

  click(kSettingsX, kButtonY);
  ASSERT_TRUE(e.screens.configScreen.ConfigScreenOpen);
  click(700, 548);  // the screen's "close"
  ASSERT_FALSE(e.screens.configScreen.ConfigScreenOpen);
  EXPECT_EQ(Area(e.PB.picture(), settings), settingsOff);

  click(kStatusX, kButtonY);
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::StatusScreen);
  click(400, 300);
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(Area(e.PB.picture(), status), statusOff);

  // The settings dialog in place of the screen: the pointer closed it over the picture.
  e.settings.UseConfigDialog = 1;
  window.onSettingsDialog = [&] { window.pointer = PicturePoint{530, 400}; };
  click(kSettingsX, kButtonY);
  EXPECT_EQ(Area(e.PB.picture(), settings), settingsOff);
}

// A script started from the script selector or by a dropped source begins on a clean page: the
// page it replaces leaves neither its rows nor its name plate. MAIN started over from the page
// with a speaker shows its first page as the game's start shows it; SUB started over from the
// two rows of narration shows its first page as it does when started over from a clean page.
TEST_F(DemoPlay, ScriptStartedByTheDeveloperToolsBeginsOnACleanPage) {
  const Rect page{kPlateX, kPlateY, 600, kPlateH + 60};  // plate and rows, not the cursor
  ToPageEnd();
  const Bytes firstPage = Area(e.PB.picture(), page);
  const std::function<bool()> starts[] = {
      [&] { return ScriptSelector::StartScript(e, "MAIN"); },
      [&] { return e.dev.DropFile("/home/author/src/main.s"); },
  };
  for (const auto& start : starts) {
    Click();
    ToPageEnd();
    ASSERT_EQ(e.script.messagePage.SpeakerName, Utf8ToCp932("葵"));
    ASSERT_TRUE(start());
    ToPageEnd();
    EXPECT_EQ(e.script.messagePage.SpeakerName, "");
    EXPECT_EQ(Area(e.PB.picture(), page), firstPage);
  }

  ASSERT_TRUE(ScriptSelector::StartScript(e, "SUB"));  // over the narration
  ToPageEnd();
  const Bytes overNarration = Area(e.PB.picture(), page);
  e.loop.PBMouseDown(Loop::MouseButton::Left, 400, 300);  // the page's end clears it
  e.loop.PBMouseUp(Loop::MouseButton::Left, 400, 300);
  ASSERT_EQ(e.run.WaitKind(), WaitKind::None);
  ASSERT_TRUE(ScriptSelector::StartScript(e, "SUB"));
  ToPageEnd();
  EXPECT_EQ(overNarration, Area(e.PB.picture(), page));
}

}  // namespace
}  // namespace qrl::test
