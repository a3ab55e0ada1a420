// Choices by click, keys, timeout and replay; click maps; hostile numbers.
#include "engine/resources/GameConfig.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/MessagePage.h"
#include "engine/shell/Loop.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/script/CommandFixture.h"
#include "tests/support/RecordingWindowHost.h"

namespace qrl::test {
namespace {

const std::vector<std::string> kTwoRoutes = {"@select", "{Left", "A", "{Right", "B", "}", "joined"};

struct ChoicesTest : CommandFixture {
  ChoicesTest() {
    auto& v = e.config.LayoutValues;
    v[lv::SELECT_Y_POS] = 300;
    v[lv::SELECT_Y_PITCH] = 40;
    v[lv::SELECT_EXPAND] = 0;
    v[lv::TX2_OFS_Y] = 50;
    v[lv::TX2_PITCH_Y] = 30;
    for (Bitmap* b : {&s.choices.ChoiceBox, &s.choices.ChoiceBoxLit, &s.choices.ChoiceBoxWide,
                      &s.choices.ChoiceBoxWideLit})
      b->resize(400, 80);
    e.run.LastMouseX = -1;
    e.run.LastMouseY = -1;
  }
  // Window-mode menu: the middle of option k's row.
  int RowY(int k) const { return s.choices.ChoiceMenuTop + (k - 1) * 40 + 20; }
  // Runs until the interpreter stops on a selection or a page wait, or the script ends.
  void RunToStop(int calls = 20) {
    for (int i = 0; i < calls && e.run.SelectMode() == SelectMode::None; ++i) {
      e.run.EndWait();
      Run();
    }
  }
  // The text rows of the page, joined.
  std::string Page() const {
    std::string text;
    for (int r = 0; r < TTextGrid::kRows; ++r) {
      std::string row = Row(r);
      text += row.substr(std::min(row.size(), row.find_first_not_of(' ')));
    }
    return text;
  }
};

TEST_F(ChoicesTest, ClickChoosesARouteAndTheRoutesJoin) {
  for (int pick : {1, 2}) {
    Start(kTwoRoutes);
    Run();
    ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
    EXPECT_EQ(s.choices.ChoiceCount, 2);
    EXPECT_EQ(s.choices.ChoiceMenuTop, 300 - 20 * 2);
    EXPECT_EQ(s.choices.SelectedChoice, 0);  // the mouse is elsewhere
    s.choices.ChoiceMouseMove(400, RowY(pick));
    EXPECT_EQ(s.choices.SelectedChoice, pick);
    s.choices.CommitChoice(MouseButton::Left);
    EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
    RunToStop();
    EXPECT_EQ(Page(), std::string(pick == 1 ? "A" : "B") + "joined") << pick;
  }
}

// A "_config" with layout numbers at the ends of the int range: the page, its speaker and the
// choice are drawn and answered without any sum running out of range.
TEST_F(ChoicesTest, ExtremeLayoutNumbersStillDrawThePageAndTheChoice) {
  for (const char* n : {"2147483647", "-2147483648"}) {
    std::string config;
    for (const char* key :
         {"MOJI_MAX_X", "TX_OFS_X", "TX_OFS_Y", "TX_PITCH_X", "TX_PITCH_Y", "NP_OFS_X", "NP_OFS_Y",
          "SPD_OFS_X", "SPD_OFS_Y", "SPD_MAX", "SELECT_Y_POS", "SELECT_Y_PITCH", "SELECT_TXT_OY"})
      config += std::string(key) + ":" + n + '\0';
    ParseConfigText(e.config, config);
    Start({">Aoi", "a line of the page", "@select", "{Left", "A", "{Right", "B", "}", "joined"});
    RunToStop();
    ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice) << n;
    s.choices.ChoiceMouseMove(400, s.choices.ChoiceMenuTop + 1);
    s.choices.CommitChoice(MouseButton::Left);
    RunToStop();
  }
}

// A menu that "_config" places off the screen, or spreads past it, is moved onto the screen,
// so every option can still be answered.
TEST_F(ChoicesTest, AMenuPlacedOffTheScreenIsMovedOntoIt) {
  struct Case {
    int32_t pos, pitch;
  };
  for (const Case& c : {Case{32767, 40}, Case{-32767, 40}, Case{300, 32767}, Case{300, 40}}) {
    for (int pick : {1, 2}) {
      e.config.LayoutValues[lv::SELECT_Y_POS] = c.pos;
      e.config.LayoutValues[lv::SELECT_Y_PITCH] = c.pitch;
      Start(kTwoRoutes);
      Run();
      ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
      const Rect row = s.choices.ChoiceRect(pick);
      EXPECT_GE(row.y, 0) << c.pos << "/" << c.pitch;
      EXPECT_LE(row.y + row.h, 600) << c.pos << "/" << c.pitch;
      s.choices.ChoiceMouseMove(400, row.y + row.h / 2);
      s.choices.CommitChoice(MouseButton::Left);
      RunToStop();
      EXPECT_EQ(Page(), std::string(pick == 1 ? "A" : "B") + "joined") << c.pos << "/" << c.pitch;
    }
  }
  EXPECT_EQ(s.choices.ChoiceMenuTop, 300 - 20 * 2);  // a menu on the screen stays where it is
}

TEST_F(ChoicesTest, WindowHitTestEdges) {
  Start(kTwoRoutes);
  Run();
  struct Case {
    int x, y, hit;
  } cases[] = {
      {400, 260, 0}, {400, 261, 1}, {400, 299, 1}, {400, 300, 2}, {400, 339, 2},
      {400, 340, 0}, {200, 270, 0}, {201, 270, 1}, {599, 270, 1}, {600, 270, 0},
  };
  for (const Case& c : cases) {
    s.choices.ChoiceMouseMove(c.x, c.y);
    EXPECT_EQ(s.choices.SelectedChoice, c.hit) << c.x << "," << c.y;
  }
  s.choices.ChoiceMouseMove(0, 0);
  s.choices.CommitChoice(MouseButton::Left);  // nothing under the mouse: nothing happens
  EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
}

TEST_F(ChoicesTest, KeysMoveThePointerAndEnterCommits) {
  Start(kTwoRoutes);
  Run();
  // Down from nothing goes to the last option; the pointer lands inside its row.
  int row = s.choices.ChoiceCount - 1;
  e.run.LastMouseX = s.choices.ChoiceMenuLeft + s.choices.ChoiceBoxWidth - 57;
  e.run.LastMouseY = s.choices.ChoiceMenuTop + 31 + row * 40;
  s.choices.ChoiceMouseMove(e.run.LastMouseX, e.run.LastMouseY);
  EXPECT_EQ(s.choices.SelectedChoice, 2);
  s.choices.CommitChoice(MouseButton::Left);  // Enter: a left click at the pointer
  RunToStop();
  EXPECT_EQ(Page(), "Bjoined");
}

TEST_F(ChoicesTest, HighlightShowsTheLitRowOnly) {
  Start(kTwoRoutes);
  Run();
  s.choices.ChoiceHighlightImage.fill(Bgr{0, 0, 255});
  e.stage.ScreenImage.fill(Bgr{0, 255, 0});
  s.choices.ChoiceMouseMove(400, RowY(2));
  EXPECT_EQ(e.PB.picture().pixel(400, RowY(2)), (Bgr{0, 0, 255}));
  EXPECT_EQ(e.PB.picture().pixel(400, RowY(1)), (Bgr{0, 255, 0}));
}

TEST_F(ChoicesTest, OptionBlockRules) {
  s.ScriptStrings[3] = "from string";
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> texts;
  } cases[] = {
      {{"@select", "{(V001=1)one", "{(V001=0)two", "{three", "}"}, {"two", "three"}},
      {{"@select", "{(V001=1)one", "{(V001=2)two", "}"}, {}},  // an empty menu
      {{"@select", "{$3", "{" + std::string(64, 'x'), "{" + std::string(63, 'y'), "}"},
       {"from string", std::string(63, 'y')}},
      {{"@select", "{a", "{b"}, {"a", "b"}},  // no "}": the block runs to the end
  };
  for (const Case& c : cases) {
    Start(c.lines);
    Run();
    EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
    ASSERT_EQ(s.choices.ChoiceCount, static_cast<int>(c.texts.size())) << c.lines[1];
    for (size_t k = 0; k < c.texts.size(); ++k)
      EXPECT_EQ(s.choices.ChoiceOptions[k + 1].text, c.texts[k]);
  }
  // A "$" option's lines start right after its digit.
  Start({"@select", "{$3", "next", "}"});
  Run();
  s.choices.ChoiceMouseMove(400, RowY(1));
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(NextLine(), "");
}

TEST_F(ChoicesTest, PreselectJumpsWithoutDrawing) {
  struct Case {
    std::string line;
    SelectMode mode;  // after the call
    std::string page;
  } cases[] = {{"@select 2", SelectMode::None, "Bjoined"},
               {"@select V009+1", SelectMode::None, "Ajoined"},
               {"@select 3", SelectMode::TextChoice, ""},
               {"@select -1", SelectMode::TextChoice, ""}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = kTwoRoutes;
    lines[0] = c.line;
    Start(lines);
    s.messagePage.ClearTextGrid();
    e.PB.picture().fill(Bgr{5, 5, 5});
    int presents = e.PB.presentCount();
    Run();
    EXPECT_EQ(e.run.SelectMode(), c.mode) << c.line;
    if (c.mode == SelectMode::None) {
      EXPECT_EQ(e.PB.presentCount(), presents);
      RunToStop();
      EXPECT_EQ(Page(), c.page) << c.line;
    }
  }
}

TEST_F(ChoicesTest, NovelModeButtons) {
  s.NovelMode() = 1;
  Start(kTwoRoutes);
  s.messagePage.TextCursorRow = 2;
  Run();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::NovelChoice);
  const TChoiceOption& first = s.choices.ChoiceOptions[1];
  EXPECT_EQ(first.x1, 200);
  EXPECT_EQ(first.x2, 600);
  EXPECT_EQ(first.y1, 2 * 30 + 50);
  EXPECT_EQ(first.y2, first.y1 + 40);
  EXPECT_EQ(s.choices.ChoiceOptions[2].y1, 3 * 30 + 50);
  s.choices.ChoiceMouseMove(200, first.y1 + 1);  // on the edge: outside
  EXPECT_EQ(s.choices.SelectedChoice, 0);
  s.choices.ChoiceMouseMove(201, s.choices.ChoiceOptions[2].y2 - 1);
  EXPECT_EQ(s.choices.SelectedChoice, 2);
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(NextLine(), "B");
}

TEST_F(ChoicesTest, ZeroPitchAndBadNumbersStayInBounds) {
  e.config.LayoutValues[lv::SELECT_Y_PITCH] = 0;
  Start(kTwoRoutes);
  Run();
  for (int y = 0; y < 600; y += 7) s.choices.ChoiceMouseMove(400, y);
  s.choices.SelectedChoice = 40;  // as a broken caller could leave it
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  s.choices.SelectedChoice = -1;
  s.choices.CommitChoice(MouseButton::Left);
  s.choices.JumpToChosenOption();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
}

TEST_F(ChoicesTest, RecordingAndReplay) {
  auto choose = [&](int k) {
    RunToStop();
    ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
    s.choices.ChoiceMouseMove(400, RowY(k));
    s.choices.CommitChoice(MouseButton::Left);
  };
  const std::vector<std::string> three = {"@rec", "@select", "{a", "{b", "}", "@select", "{a", "{b",
                                          "}",    "@select", "{a", "{b", "}", "end"};
  Start(three);
  choose(2);
  choose(1);
  choose(2);
  EXPECT_EQ(s.ChoiceRecordMode(), 1);
  EXPECT_EQ(s.ChoiceRecordCount(), 3);
  EXPECT_EQ(s.choices.ChoiceRecord[0], 2);
  EXPECT_EQ(s.choices.ChoiceRecord[1], 1);

  // Replay the first two answers; the third choice is the player's and is recorded again.
  s.ChoiceRecordMode() = 2;
  s.ChoiceRecordCount() = 2;
  Start(three);
  RunToStop();  // both replayed choices run by themselves
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  EXPECT_EQ(s.ChoiceRecordMode(), 1);
  EXPECT_EQ(s.ChoiceRecordCount(), 2);  // the last replayed answer is not recorded twice
  s.choices.ChoiceMouseMove(400, RowY(1));
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(s.ChoiceRecordCount(), 3);
  EXPECT_EQ(s.choices.ChoiceRecord[2], 1);
}

TEST_F(ChoicesTest, ReplayOutsideTheRecordHandsTheChoiceBack) {
  struct Case {
    int count, index, answer;
  } cases[] = {{5000, 0, 9}, {2, -5, 1}, {1, 4, 1}, {3, 0, 0}};
  for (const Case& c : cases) {
    s.choices.ChoiceRecord.fill(static_cast<uint8_t>(c.answer));
    s.ChoiceRecordMode() = 2;
    s.ChoiceRecordCount() = c.count;
    s.ChoiceReplayIndex() = c.index;
    Start(kTwoRoutes);
    Run();
    EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice) << c.count << " " << c.index;
    EXPECT_EQ(s.ChoiceRecordMode(), 1);
    EXPECT_GE(s.ChoiceRecordCount(), 0);
    EXPECT_LE(s.ChoiceRecordCount(), kChoiceRecordSize);
  }
  // Recording past the end of the record keeps what it has.
  s.ChoiceRecordMode() = 1;
  s.ChoiceRecordCount() = kChoiceRecordSize;
  Start(kTwoRoutes);
  Run();
  s.choices.ChoiceMouseMove(400, RowY(1));
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(s.ChoiceRecordCount(), kChoiceRecordSize);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
}

struct ClickMapTest : ChoicesTest {
  ClickMapTest() {
    scripts["map"] = {":OTHER",
                      "1",
                      "x,0,0,10,10",
                      ":ROOM",
                      "4",
                      "*door,100,300,10,100",  // stored normalised
                      "$F00,2",
                      "#win,200,200,300,300,0,0,50,50,500,500",
                      "desk,400,400,500,500"};
    e.stage.scene.PartsImage.resize(800, 600);
    e.stage.scene.PartsImage.fill(Bgr{7, 7, 7});
    e.stage.scene.PartsImage.fillRect({600, 0, 100, 100}, Bgr{0x0A, 0x05, 0xF3});  // red, masked
  }
};

TEST_F(ClickMapTest, EntriesHoverAndChoose) {
  Start({"@clickmap room", "{(V001=1)", "{colour", "{", "{@5", "}", "after"});
  Run();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::ClickMap);
  ASSERT_EQ(s.choices.ChoiceCount, 4);
  const TChoiceOption& door = s.choices.ChoiceOptions[1];
  EXPECT_EQ(door.x1, 10);
  EXPECT_EQ(door.x2, 100);
  EXPECT_EQ(door.y1, 100);
  EXPECT_EQ(door.y2, 300);
  EXPECT_EQ(s.choices.ChoiceOptions[2].colorKey, 0xF00000);
  EXPECT_EQ(s.choices.ChoiceOptions[2].text, "colour");
  EXPECT_EQ(s.choices.ChoiceOptions[3].dx, 500);
  EXPECT_EQ(s.choices.AutoSelectTicks, 100);
  EXPECT_EQ(s.choices.AutoSelectOption, 4);

  struct Case {
    int x, y, hit, cursor;
  } cases[] = {
      {50, 200, 0, 0},    // the door's condition is false
      {650, 50, 2, 31},   // the colour key
      {250, 250, 3, 31},  // "#" entry; the cursor changes only off every entry
      {450, 450, 0, 0},   // timed entry: not for the mouse
      {-5, 9999, 0, 0},
  };
  RecordingWindowHost host;
  e.window = &host;
  for (const Case& c : cases) {
    s.choices.ClickMapMouseMove(c.x, c.y);
    EXPECT_EQ(s.choices.SelectedChoice, c.hit) << c.x << "," << c.y;
    EXPECT_EQ(s.choices.ClickMapCursor, c.cursor) << c.x << "," << c.y;
    EXPECT_EQ(host.mouseCursor, c.cursor) << c.x << "," << c.y;  // the pointer shows it
  }
  s.choices.ClickMapMouseMove(250, 250);
  EXPECT_EQ(e.PB.picture().pixel(250, 250), (Bgr{7, 7, 7}));  // lit from the parts picture
  EXPECT_EQ(e.PB.picture().pixel(510, 510), (Bgr{7, 7, 7}));  // and its extra piece
  s.choices.CommitChoice(MouseButton::Right);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(NextLine(), "{@5");  // the next option's line, which skips to the block's end
  EXPECT_EQ(s.choices.AutoSelectTicks, 0);
  e.DetachHost(host);
}

TEST_F(ClickMapTest, TimedOptionChoosesAfterItsTicks) {
  Start({"@clickmap ROOM", "{", "{", "{", "{@5", "timed", "}", "after"});
  Run();
  for (int i = 0; i < 99; ++i) s.choices.SelectionTimerStep();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::ClickMap);
  e.run.OpenPrompt(PromptKind::QuickLoad);  // an open prompt holds the timer
  s.choices.SelectionTimerStep();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::ClickMap);
  e.run.ClosePrompt();
  s.choices.SelectionTimerStep();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(s.choices.SelectedChoice, 4);
  EXPECT_EQ(NextLine(), "timed");
}

// Entries the count promises but the map lacks, and empty entry lines, are areas nothing hits.
TEST_F(ClickMapTest, ShortOrEmptyEntriesAreEmptyAreas) {
  struct Case {
    const char* what;
    std::vector<std::string> map;
    int door;
  } cases[] = {
      {"map ends early", {":ROOM", "3", "door,10,10,100,100"}, 1},
      {"empty lines", {":ROOM", "3", "", "door,10,10,100,100", ""}, 2},
  };
  for (const Case& c : cases) {
    scripts["map"] = c.map;
    Start({"@clickmap ROOM", "{", "{", "{", "}", "after"});
    Run();
    ASSERT_EQ(e.run.SelectMode(), SelectMode::ClickMap) << c.what;
    EXPECT_EQ(s.choices.ChoiceCount, 3) << c.what;
    s.choices.ClickMapMouseMove(50, 50);
    EXPECT_EQ(s.choices.SelectedChoice, c.door) << c.what;
    s.choices.ClickMapMouseMove(0, 0);
    EXPECT_EQ(s.choices.SelectedChoice, 0) << c.what;
    e.run.EndSelection();
  }
}

// The quick-load question over a map has the pointer's moves; answered no, the map comes back
// with the entry now under the pointer lit, the one a click takes.
TEST_F(ClickMapTest, TheQuestionAnsweredNoGivesTheEntryUnderThePointer) {
  RecordingWindowHost host;
  e.window = &host;
  Start({"@clickmap room", "{", "{colour", "{", "{@5", "}", "after"});
  Run();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::ClickMap);
  e.loop.PBMouseMove(250, 250);
  ASSERT_EQ(s.choices.SelectedChoice, 3);
  e.loop.MenuItemClick(MenuItem::N5);
  ASSERT_EQ(e.run.PromptKind(), PromptKind::QuickLoad);
  e.loop.PBMouseMove(50, 250);  // onto the door
  e.loop.PBMouseDown(Loop::MouseButton::Right, 50, 250);
  ASSERT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_EQ(s.choices.SelectedChoice, 1);
  EXPECT_EQ(e.PB.picture().pixel(50, 250), (Bgr{7, 7, 7}));  // lit from the parts picture
  EXPECT_EQ(e.PB.picture().pixel(250, 250), e.stage.ScreenImage.pixel(250, 250));
  e.DetachHost(host);
}

TEST_F(ClickMapTest, MissingMapOpensNothing) {
  for (const char* line : {"@clickmap NOWHERE", "@clickmap "}) {
    Start({line, "{", "}", "after"});
    RunToStop(1);
    EXPECT_EQ(e.run.SelectMode(), SelectMode::None) << line;
  }
  scripts.erase("map");
  Start({"@clickmap ROOM", "{", "}", "after"});
  Run();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
}

}  // namespace
}  // namespace qrl::test
