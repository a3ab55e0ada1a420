// The interpreter: what one RunScript call leaves behind for each kind of line and control.
#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "screens/PageHistory.h"
#include "screens/Screens.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/script/ScriptFixture.h"

namespace qrl::test {
namespace {

// Plays short scripts and inspects what is left after a given number of calls: the kind of wait,
// the rows on the page, the backlog, the variables and the read position. Nothing here waits in
// real time; a test ends a wait itself, with EndWait for clicks or by zeroing TextWaitTicks for
// timed ones, and then runs again to see where the text resumes. FetchNextLine is the link between
// calls: 1 means the next call takes a new line, 0 that it goes on inside the current one. Tests
// that reuse a page call StartNewPage first, so that rows count from the top again.
const std::string kPageEnd = "\x81\xA5";          // ▼
const std::string kNewPage = "\x81\xA4";          // ▽
const std::string kClick = "\x81\xAC";            // 〓
const std::string kDollar3 = "\x81\x90\x82\x52";  // ＄３
const std::string kDiamond = "\x81\x9F";          // ◆

using InterpreterTest = ScriptFixture;

// A page-end mark inside a line drops the rest, so the next call fetches a new line. The click
// mark after "a" keeps "b" for later and leaves FetchNextLine at 0; as the first character of a
// line it drops what follows and leaves 1.
TEST_F(InterpreterTest, PageAndClickWaits) {
  struct Case {
    std::vector<std::string> lines;
    int calls;
    WaitKind waitKind;
    int fetchNext;
    int historyPushesLeft;  // PageHistoryCount after the calls
  } cases[] = {
      {{"a", "\\"}, 2, WaitKind::PageEnd, 1, 0},
      {{"a", "~"}, 2, WaitKind::PageEndKeepVoice, 1, 0},
      {{"a", "+"}, 2, WaitKind::PageEndNoCursor, 1, 0},
      {{"a", "="}, 2, WaitKind::ClickInPage, 1, 0},
      {{"a" + kPageEnd + "dropped"}, 1, WaitKind::PageEnd, 1, 0},
      {{"a\\dropped"}, 1, WaitKind::PageEnd, 1, 0},
      {{"a" + kClick + "b"}, 1, WaitKind::ClickInPage, 0, 0},
      {{kClick + "dropped"}, 1, WaitKind::ClickInPage, 1, 0},
      {{"a", "b"}, 2, WaitKind::None, 1, 0},
  };
  for (const Case& c : cases) {
    Load(c.lines);
    // The previous case left its wait and its text behind, so both are cleared before the next one
    // runs.
    e.run.EndWait();
    s.messagePage.StartNewPage();
    Run(c.calls);
    EXPECT_EQ(e.run.WaitKind(), c.waitKind) << c.lines[0];
    EXPECT_EQ(s.interpreter.FetchNextLine, c.fetchNext) << c.lines[0];
  }
}

TEST_F(InterpreterTest, ClickMarkResumesTheLineAfterTheClick) {
  Load({"a" + kClick + "b", "c"});
  // The click mark must reset this request, otherwise the text after the click would also be
  // printed at once.
  s.interpreter.FinishTextNow = 1;
  Run();
  EXPECT_EQ(Row(1), "  a");
  EXPECT_EQ(s.interpreter.FinishTextNow, 0);
  e.run.EndWait();
  Run();
  EXPECT_EQ(Row(1), "  ab");
  Run();
  EXPECT_EQ(Row(2), "  c");

  Load({kClick + "dropped", "c"});
  s.messagePage.StartNewPage();
  // The first call stops at the mark and the second prints "c" on row 1, which shows that the
  // dropped text took no row.
  Run(2);
  EXPECT_EQ(Row(1), "  c");
}

TEST_F(InterpreterTest, EqualsLineKeepsThePageProvisionally) {
  // A count other than 0 shows that the line leaves it alone and does not reset it.
  e.screens.pageHistory.PageHistoryCount = 3;
  Load({"="});
  Run();
  EXPECT_EQ(s.PageProvisional(), 1);
  EXPECT_EQ(e.screens.pageHistory.PageHistoryCount, 3);  // the next push reuses the slot
}

// The mark clears the page within the same call, so "a" is already gone from row 1 and no click is
// needed before "b" takes its place.
TEST_F(InterpreterTest, NewPageMarkStartsAPageAtOnce) {
  Load({"a" + kNewPage + "dropped", "b"});
  Run();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(e.run.WaitKind(), WaitKind::None);
  Run();
  EXPECT_EQ(Row(1), "  b");
}

// After "a" the cursor is on row 2. The second call passes the empty line, which uses up that row,
// runs the assignments and ends with "b" on row 3. The backlog has no entry for the empty row.
TEST_F(InterpreterTest, OneMessageLinePerCallAndEmptyLinesLeaveRows) {
  Load({"a", "", "!V001=3;V002=V001+1", "b"});
  Run();
  EXPECT_EQ(Row(1), "  a");
  EXPECT_EQ(s.messagePage.TextCursorRow, 2);
  Run();
  EXPECT_EQ(Row(3), "  b");
  EXPECT_EQ(s.vars.V(2), 4);
  EXPECT_EQ(s.messagePage.BacklogText.Line(0), "a");
  EXPECT_EQ(s.messagePage.BacklogText.Line(1), "b");
}

// Without a number the wait is 10 ticks. A leading 0 is not taken as a number: "%0b" waits 10 and
// prints the 0 as text.
TEST_F(InterpreterTest, PercentWaits) {
  struct Case {
    const char* line;
    int ticks;
    const char* row;  // after the wait
  } cases[] = {
      {"a%b", 10, "  ab"},
      {"a%0b", 10, "  a0b"},
      {"a%12b", 12, "  ab"},
  };
  for (const Case& c : cases) {
    Load({c.line});
    s.messagePage.StartNewPage();
    Run();
    EXPECT_EQ(s.interpreter.TextWaitTicks, c.ticks) << c.line;
    EXPECT_EQ(Row(1), "  a") << c.line;
    // Zeroing the ticks stands for the time having passed; the next call goes on behind the mark.
    s.interpreter.TextWaitTicks = 0;
    Run();
    EXPECT_EQ(Row(1), c.row) << c.line;
  }
}

// With V001 at 4, "[?V001+1]" prints 5. Tags that are unknown or print nothing vanish together
// with their brackets, and so does "<ruby>".
TEST_F(InterpreterTest, InTextTags) {
  s.vars.V(1) = 4;
  s.ScriptStrings[3] = "ab";
  struct Case {
    std::string line;
    std::string row;
  } cases[] = {
      {"x[?V001+1]y", "  x5y"},
      {"x[$3]y", "  xaby"},
      {"x[$12]y", "  xy"},
      {"x[unknown tag]y", "  xy"},
      {"x[COL 3]y", "  xy"},
      {"x[gra pic,1]y", "  xy"},
      {"x<ruby>y", "  xy"},
      {"x" + kDollar3 + "y", "  xaby"},
      {"x" + kDiamond + "y", "  x" + kDiamond + "y"},
  };
  for (const Case& c : cases) {
    Load({c.line});
    s.messagePage.StartNewPage();
    Run();
    EXPECT_EQ(Row(1), c.row) << c.line;
  }
  EXPECT_EQ(s.messagePage.TextColorCode, 0);  // the page was started anew after "[COL 3]"
  s.messagePage.StartNewPage();
  // A code past 7 is kept as written; the palette takes it modulo 8 (8 is white, 9 green).
  Load({"[col 3]a[col 8]b[col 9]c[col 99]"});
  Run();
  // Two blanks indent the row, so "a" stands in column 2. The cell for code 9 holds 9 % 8 = 1, the
  // one for 8 keeps 8, and TextColorCode still has the unreduced 99.
  EXPECT_EQ(s.messagePage.TextGrid.colors[1][2], 3);
  EXPECT_EQ(s.messagePage.TextGrid.colors[1][3], 8);
  EXPECT_EQ(s.messagePage.TextGrid.colors[1][4], 1);
  EXPECT_EQ(s.messagePage.TextColorCode, 99);
}

TEST_F(InterpreterTest, BacklogOfInsertedAndUnloggedCharacters) {
  // Were the inserted tag run, the row would show "x1" in place of "x[?1]".
  s.ScriptStrings[3] = "[?1]";
  Load({"x" + kDollar3 + kDiamond + "y"});
  Run();
  // Inserted text is printed and logged as it is, without running its tags.
  EXPECT_EQ(Row(1), "  x[?1]" + kDiamond + "y");
  // The diamond is on the row but is left out of the backlog.
  EXPECT_EQ(s.messagePage.BacklogText.Line(0), "x[?1]y");
}

TEST_F(InterpreterTest, WaitDelayAndVoiceTags) {
  Load({"a[wait 5]b[delay 0][cv V001]c[wait -5]d", "e[wait 3"});
  Run();
  EXPECT_EQ(s.interpreter.TextWaitTicks, 5);
  EXPECT_EQ(Row(1), "  a");
  Run();
  EXPECT_EQ(s.interpreter.TextWaitTicks, 0);  // a negative wait never hangs the story
  EXPECT_EQ(s.interpreter.CharDelay, 0);
  // The page list puts a blank after each name, while LastVoiceName keeps the bare name. The tag
  // takes "V001" literally and does not read the variable.
  EXPECT_EQ(s.interpreter.PageVoiceNames, "V001 ");
  EXPECT_EQ(s.interpreter.LastVoiceName, "V001");
  Run(2);
  EXPECT_EQ(Row(1), "  abcd");
  EXPECT_EQ(Row(2), "  e");
  EXPECT_EQ(s.interpreter.TextWaitTicks, 3);
  EXPECT_EQ(s.interpreter.FetchNextLine, 1);  // a tag without "]" ends its line
}

// One call covers both lines: the unclosed tag ends its line without moving to a new row and
// without ending the call.
TEST_F(InterpreterTest, TagWithoutCloseGoesOnWithTheNextLineOnTheSameRow) {
  Load({"a[gra pic", "b"});
  Run();
  EXPECT_EQ(Row(1), "  ab");
}

TEST_F(InterpreterTest, VoiceNamesStopWhenThePageListIsFull) {
  std::string line;
  // Each name takes 9 characters and a blank, so 40 of them need 400, well over the list's limit
  // of 255.
  for (int i = 0; i < 40; ++i) line += "[cv VOICE_" + std::to_string(100 + i) + "]";
  line += "[cv " + std::string(60, 'L') + "]";
  Load({line});
  Run();
  EXPECT_LE(s.interpreter.PageVoiceNames.size(), 255u);
  // The overlong name is cut to 29 characters and still becomes the last name, even though the
  // list has no room for it.
  EXPECT_EQ(s.interpreter.LastVoiceName.size(), 29u);
}

TEST_F(InterpreterTest, CharacterDelayPacesOneCharacterPerCall) {
  e.settings.TextDelayOn = 1;
  s.interpreter.CharDelay = 3;
  Load({"abc"});
  Run();
  EXPECT_EQ(Row(1), "  a");
  // The wait set after a character is one tick less than the delay: 3 gives 2.
  EXPECT_EQ(s.interpreter.TextWaitTicks, 2);
  s.interpreter.FinishTextNow = 1;  // a click prints the rest at once
  Run();
  EXPECT_EQ(Row(1), "  abc");
}

// A speaker line does not end the call, so name and text appear together, the name on row 0 and
// the text on row 1. "＄０" in a name is replaced by string 0, and a name of 40 letters is cut to
// 19.
TEST_F(InterpreterTest, SpeakerLines) {
  s.ScriptStrings[0] = J("太郎");
  Load({">Hanako", "a", ">" + J("＄０"), "b", ">" + std::string(40, 'N')});
  Run();
  EXPECT_EQ(s.messagePage.SpeakerName, "Hanako");
  EXPECT_EQ(Row(0), "Hanako");
  EXPECT_EQ(Row(1), "  a");
  EXPECT_EQ(s.messagePage.BacklogText.Line(0), "Hanako");
  EXPECT_EQ(s.messagePage.BacklogText.Line(1), "a");
  Run();
  EXPECT_EQ(s.messagePage.SpeakerName, J("太郎"));
  Run();
  EXPECT_EQ(s.messagePage.SpeakerName.size(), 19u);

  // In novel mode the name is a row of the page.
  s.NovelMode() = 1;
  s.messagePage.StartNewPage();
  Load({">Hanako", "a"});
  Run(2);
  EXPECT_EQ(Row(0), "Hanako");
  // Novel mode rows lack the two-blank indent that the text has otherwise.
  EXPECT_EQ(Row(1), "a");
}

// Behind the indent a row holds eight letters, so "i" opens row 2 on the page but still closes the
// first line in the backlog.
TEST_F(InterpreterTest, WrappedRowsBecomeBacklogLines) {
  Load({"abcdefghijk"});
  Run();
  EXPECT_EQ(Row(1), "  abcdefgh");
  EXPECT_EQ(Row(2), "  ijk");
  // The character that wrapped ends the previous line.
  EXPECT_EQ(s.messagePage.BacklogText.Line(0), "abcdefghi");
  EXPECT_EQ(s.messagePage.BacklogText.Line(1), "jk");
}

TEST_F(InterpreterTest, BlocksAndLabels) {
  Load({"{:L1", "skipped", "}:L1", "{", "skipped", "}", "a", "@go x:LBL", ":LBL", "b"});
  Run();
  EXPECT_EQ(Row(1), "  a");
  uint32_t afterGoLine = 42;  // offsets: lines of 5, 8, 5, 2, 8, 2, 2 and 10 bytes
  // The first ":" whose rest of line is the label wins, even inside another line.
  EXPECT_EQ(s.interpreter.FindLabel("lbl"), afterGoLine);
  EXPECT_EQ(s.interpreter.FindLabel("none"), -1);
  uint32_t before = e.archives.ScriptText.position;
  s.interpreter.GotoLabel("none");
  EXPECT_EQ(e.archives.ScriptText.position, before);
  s.interpreter.GotoLabel("LBL");
  EXPECT_EQ(e.archives.ScriptText.position, afterGoLine);
  EXPECT_EQ(s.interpreter.FindLineStart(0, '}'), 13u);
  // Only the part before "(" is compared, and case does not matter, so "l1(V001=1)" finds "}:L1"
  // at 5 + 8 = 13.
  EXPECT_EQ(s.interpreter.FindBlockEnd(0, "l1(V001=1)"), 13u);
  EXPECT_EQ(s.interpreter.FindBlockStart(0, "L"), 0u);
  // A byte that occurs nowhere gives 0, whereas FindLineStart reports kNotFound, so the two
  // results cannot be tested alike.
  EXPECT_EQ(s.interpreter.FindByte(0, 'Z'), 0u);
  EXPECT_EQ(s.interpreter.FindLineStart(0, 'Q'), Interpreter::kNotFound);
}

// With no matching close the read position moves to the end, so "a" is never printed.
TEST_F(InterpreterTest, UnmatchedBlockEndsTheScript) {
  Load({"{:NOWHERE", "a"});
  Run();
  EXPECT_EQ(Row(1), "");
  EXPECT_GE(e.archives.ScriptText.position, e.archives.ScriptText.length);
}

// Skipping passes the timed waits and even the click wait of "=", but still halts at the page end,
// so "d" stays unread.
TEST_F(InterpreterTest, SkippingRunsToThePageEndInOneCall) {
  e.run.SkippingOn();
  Load({"a%5", "b[wait 9]", "=", "c", "\\", "d"});
  Run();
  EXPECT_EQ(e.run.WaitKind(), WaitKind::PageEnd);
  EXPECT_EQ(s.interpreter.TextWaitTicks, 0);
  EXPECT_EQ(Row(3), "  c");
}

TEST_F(InterpreterTest, EndOfScriptAtTopLevelAndInACall) {
  Load({"a"});
  // More calls than lines: running on at the end must neither move the position nor leave a
  // half-read line.
  Run(3);
  EXPECT_EQ(s.interpreter.FetchNextLine, 1);
  EXPECT_EQ(e.archives.ScriptText.position, e.archives.ScriptText.length);
  // A caller that cannot be reloaded ends the story instead of resuming elsewhere.
  s.interpreter.CallDepth = 42;  // as a crafted save could leave it
  s.interpreter.CallStackNames[8] = "nosuch";
  s.interpreter.CallStackReturns[8] = 99999;
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(e.archives.ScriptText.position, e.archives.ScriptText.length);
}

// Assignment lines normally run on into the next line within one call; tracing breaks in after
// each, which is why V002 is still 0 after the first call.
TEST_F(InterpreterTest, TraceModeStopsBeforeEverySecondLine) {
  s.interpreter.TraceMode = true;
  Load({"!V001=1", "!V002=1", "a", "b"});
  Run();
  EXPECT_EQ(s.vars.V(1), 1);
  EXPECT_EQ(s.vars.V(2), 0);
  EXPECT_EQ(s.interpreter.WaitCounter, -1);
  Run();
  EXPECT_EQ(s.vars.V(2), 1);
  Run();
  EXPECT_EQ(Row(1), "  a");  // a message line ends the call by itself
  EXPECT_EQ(s.interpreter.WaitCounter, -1);
}

// Matching ignores case and takes the first entry that fits, so "exitgame" has to come before
// "exit" or it would be taken for it. "gra" without an argument matches nothing.
TEST_F(InterpreterTest, CommandKeywordsMatchByPrefixInTableOrder) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"END", 15},     {"endroll x", 15}, {"exitgame", 49}, {"exit", 52},
               {"record", 50},  {"gra bg01", 0},   {"gra", -1},      {"fadeout 3", 69},
               {"nothing", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(Commands::FindCommand(c.text), c.index) << c.text;
  // Unknown commands are passed over in the same call and use up no row.
  Load({"@nothing", "*unknown", "a"});
  Run();
  EXPECT_EQ(Row(1), "  a");
}

TEST_F(InterpreterTest, MalformedLinesStayInsideTheirBuffers) {
  std::string longLine(3000, 'x');
  std::string kanji;
  for (int i = 0; i < 1500; ++i) kanji += J("あ");
  // If the lone lead byte took the NUL as its second half, "end" would be swallowed into the line
  // before it.
  Load({longLine, kanji, "a" + std::string("\x82"), "end"});
  e.run.SkippingOn();  // run the lines without waits
  e.stage.messageWindow.SetWindowShown(true);
  Run();
  EXPECT_EQ(std::string(s.interpreter.LineBuffer.data()), "end");
  // A lead byte before the NUL ends the line; the line after it is fetched whole.
  EXPECT_EQ(s.messagePage.BacklogText.Line(s.messagePage.BacklogText.LineCount - 2), "a");

  // The last line without its NUL ends at the script's end.
  TScriptBuffer& b = e.archives.ScriptText;
  Load({"tail"});
  // The length leaves out the "l" as well as the NUL, so a reader that trusted only the NUL would
  // return "tail".
  b.length = 3;
  Run();
  EXPECT_EQ(std::string(s.interpreter.LineBuffer.data()), "tai");
}

}  // namespace
}  // namespace qrl::test
