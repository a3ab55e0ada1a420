// Where characters go on the page, new pages, backlog lines and the auto-mode delay.
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/script/ScriptFixture.h"

namespace qrl::test {
namespace {

// Sends CP932 text to the message page one character at a time and checks where it lands, what the
// backlog keeps and how long auto mode waits. Put splits a string by lead byte and hands each
// piece to OutputMessageChar, after which Row and the cursor fields show the result. Modes and
// layout values are set before Put because the placement depends on them. The kinsoku and
// fixed-string tests at the end need no engine.
struct PageTest : ScriptFixture {
  // Outputs CP932 text character by character, as the interpreter does.
  void Put(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      char c[3] = {text[i], 0, 0};
      int width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      if (width == 2) c[1] = text[i + 1];
      s.messagePage.OutputMessageChar(c, width);
      i += static_cast<size_t>(width);
    }
  }
};

// The limit is 10 columns in both modes.
TEST_F(PageTest, WrapIndentAndKinsokuLayout) {
  struct Case {
    const char* name;
    int novel;
    const char* text;
    // In window mode text starts in row 1, so the list begins with an empty row 0. For あい the
    // indent of 2 plus 2 * 2 leaves the cursor at 6. In the overhang case the second 、 still
    // starts at column 11, limit + 1, and か then has to wrap.
    std::vector<const char*> rows;  // from row 0
    int row, column;                // cursor afterwards
  } cases[] = {
      {"first character goes to row 1, indented", 0, "あい", {"", "  あい"}, 1, 6},
      {"bracket opens at column 0", 0, "「あ」", {"", "「あ」"}, 1, 6},
      {"wrap at the limit", 0, "あいうえお", {"", "  あいうえ", "  お"}, 2, 4},
      {"kinsoku at the limit stays", 0, "あいうえ、か", {"", "  あいうえ、", "  か"}, 2, 4},
      {"overhang to limit + 1", 0, "あいうa、、か", {"", "  あいうa、、", "  か"}, 2, 4},
      {"blank after a wrap is dropped", 0, "あいうえ、　か", {"", "  あいうえ、", "  か"}, 2, 4},
      {"novel mode starts at row 0 unindented", 1, "あいうえおか", {"あいうえお", "か"}, 1, 2},
      {"novel mode keeps the blank", 1, "あいうえお、　か", {"あいうえお、", "　か"}, 1, 4},
      {"one-byte characters never overhang", 0, "abcdefgh.", {"", "  abcdefgh", "  ."}, 2, 3},
  };
  for (const Case& c : cases) {
    s.NovelMode() = c.novel;
    s.messagePage.ClearTextGrid();
    Put(J(c.text));
    for (size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(Row(static_cast<int>(r)), J(c.rows[r])) << c.name << " row " << r;
    EXPECT_EQ(Row(static_cast<int>(c.rows.size())), "") << c.name;
    EXPECT_EQ(s.messagePage.TextCursorRow, c.row) << c.name;
    EXPECT_EQ(s.messagePage.TextCursorColumn, c.column) << c.name;
  }
}

TEST_F(PageTest, WideTextAdvancesThreeColumnsInWindowModeOnly) {
  s.messagePage.WideText = 1;
  Put(J("あい"));
  EXPECT_EQ(s.messagePage.TextCursorColumn, 8);
  s.messagePage.ClearTextGrid();
  s.NovelMode() = 1;
  // Set again so that the check holds whether or not ClearTextGrid resets the flag.
  s.messagePage.WideText = 1;
  Put(J("あい"));
  EXPECT_EQ(s.messagePage.TextCursorColumn, 4);
}

TEST_F(PageTest, DroppedBlankIsNotCounted) {
  Put(J("あいうえ、　か"));
  EXPECT_EQ(s.messagePage.CharsOnPage, 6);
}

TEST_F(PageTest, PagesLargerThanTheGridNeverWriteOutsideIt) {
  e.config.LayoutValues[lv::MOJI_MAX_X] = 300;
  Put(std::string(400, 'x'));
  // Row drops trailing blanks, so a length of 100 means column 99 is filled. The limit of 300 lets
  // the cursor run past the grid's width; text written on from there could spill into row 2, whose
  // first cell must stay empty.
  EXPECT_EQ(Row(1).size(), 100u);
  EXPECT_EQ(s.messagePage.TextGrid.chars[2][0], '\0');
  s.messagePage.TextCursorRow = 25;
  s.messagePage.TextCursorColumn = 0;
  Put("abc");
  EXPECT_EQ(s.messagePage.TextCursorColumn, 5);
  s.messagePage.TextCursorRow = -3;
  Put("abc");
}

TEST_F(PageTest, StartNewPageClearsThePageAndOpensTheWindow) {
  Put(J("あい"));
  s.messagePage.SpeakerName = "name";
  s.DefaultTextColor() = 0x123456;
  s.messagePage.StartNewPage();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(s.messagePage.TextGridEmpty, 1);
  EXPECT_EQ(s.messagePage.CharsOnPage, 0);
  EXPECT_TRUE(s.messagePage.SpeakerName.empty());
  EXPECT_EQ(s.DefaultTextColor(), 0xFFFFFF);

  e.stage.messageWindow.ForgetWindow();
  Put("a");  // a character on a closed window opens it first
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 1);
  EXPECT_EQ(Row(1), "  a");
}

TEST_F(PageTest, BacklogKeeps200LinesOf69Bytes) {
  TBacklog& b = s.messagePage.BacklogText;
  for (int i = 0; i < 201; ++i) {
    b.Append("line " + std::to_string(i));
    s.messagePage.CommitBacklogLine();
  }
  EXPECT_EQ(b.LineCount, 200);
  EXPECT_EQ(b.Line(0), "line 1");  // the 201st line pushed line 0 out
  EXPECT_EQ(b.Line(199), "line 200");
  EXPECT_EQ(b.Current(), "");

  EXPECT_FALSE(b.Append(std::string(80, 'y')));
  EXPECT_EQ(b.Current().size(), 69u);
  s.messagePage.CommitBacklogLine();
  EXPECT_EQ(b.Line(199).size(), 69u);

  // Counters restored raw from a save are brought back into range.
  b.LineCount = 5000;
  // Append has to bring both counters into range before it writes: a position of -40 would point
  // before the text.
  b.WritePos = -40;
  b.Append("ok");
  EXPECT_EQ(b.LineCount, 200);
  EXPECT_EQ(b.Current(), "ok");
}

TEST_F(PageTest, ComputeAutoDelay) {
  struct Case {
    // The rows work out as chars / (SPD_MAX - level + 12) + 2 * level + 2 in integer division,
    // with SPD_MAX at least 0 and level held between 0 and SPD_MAX. For 100 characters at level 17
    // the level becomes 5, giving 100 / 12 + 10 + 2 = 20; unclamped, the divisor would be 5 - 17 +
    // 12 = 0.
    int chars, level, speedMax, ticks;
  } cases[] = {
      {0, 0, 5, 2},     {170, 0, 5, 12},  // 170 / 17 + 2
      {100, 3, 5, 15},                    // 100 / 14 + 6 + 2
      {100, 17, 5, 20},  // a level past SPD_MAX counts as SPD_MAX: no division by zero
      {100, -4, 5, 7},   // a negative level counts as 0
      {50, 2, -3, 6},    // SPD_MAX counts as 0, and so does the level: 50 / 12 + 2
  };
  for (const Case& c : cases) {
    s.messagePage.CharsOnPage = c.chars;
    s.AutoLevel() = c.level;
    e.config.LayoutValues[lv::SPD_MAX] = c.speedMax;
    s.messagePage.ComputeAutoDelay();
    EXPECT_EQ(s.interpreter.AutoAdvanceTicks, c.ticks)
        << c.chars << " " << c.level << " " << c.speedMax;
  }
}

TEST(KinsokuTest, The33CodesAndNothingElse) {
  const char* kinsoku = "　、。？！ー～）」』％♪ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヶ";
  std::string all = J(kinsoku);
  ASSERT_EQ(all.size(), 66u);
  for (size_t i = 0; i < all.size(); i += 2)
    EXPECT_TRUE(MessagePage::IsKinsokuChar(all.c_str() + i)) << i / 2;
  for (const char* other : {"あ", "「", "ア", "ぃ"}) {
    std::string c = J(other);
    EXPECT_EQ(MessagePage::IsKinsokuChar(c.c_str()), std::string(other) == "ぃ") << other;
  }
  EXPECT_FALSE(MessagePage::IsKinsokuChar("."));
  EXPECT_FALSE(MessagePage::IsKinsokuChar(","));
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

TEST(FixedStrTest, CutsOnACharacterBoundaryAndAlwaysEndsInNul) {
  // One of the 20 bytes is kept for the NUL. Filling all 19 others would split the tenth
  // character, so nine whole ones remain.
  FixedStr<20> name(J("あいうえおかきくけこ"));  // 20 bytes into 19
  EXPECT_EQ(name.size(), 18u);
  EXPECT_EQ(name, J("あいうえおかきくけ"));
  FixedStr<6> s("ab");
  // Five bytes are usable: ab and か take 4, and き would bring it to 6, so append keeps what fits
  // and returns false.
  EXPECT_FALSE(s.append(J("かき")));
  EXPECT_EQ(s, "ab" + J("か"));
  std::fill(s.data(), s.data() + 6, 'z');  // raw bytes from a save slot
  // The six bytes hold no NUL, so size() has no end to find until terminate puts one in the last
  // byte.
  s.terminate();
  EXPECT_EQ(s.size(), 5u);
}

}  // namespace
}  // namespace qrl::test
