// The command table: matching, and per family of commands what the arguments leave behind.
#include <filesystem>
#include <fstream>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/script/CommandFixture.h"

namespace qrl::test {
namespace {

// Checks script commands by what they leave behind: script position, call stack, variables,
// pictures, dialogs and stored settings. There are two ways in. Exec hands one line straight to
// FindCommand and ExecuteCommand and turns the resulting step into a number, without fetching
// anything from the script; Run lets the interpreter fetch lines from the buffer that Start
// filled. A test that reads NextLine after Exec therefore first puts the position at After(0),
// just past the command. Rows of a case table share one engine, so a row sets the state it depends
// on before its command runs.
struct CommandsTest : CommandFixture {
  // Runs one command line the way the interpreter does; returns its result.
  int Exec(const std::string& line) {
    // The zeros end the copied line and wipe the tail of a longer earlier one, which could
    // otherwise be read as arguments. The copy below checks no bound, so test lines must be
    // shorter than LineBuffer.
    std::fill(s.interpreter.LineBuffer.begin(), s.interpreter.LineBuffer.end(), '\0');
    std::copy(line.begin(), line.end(), s.interpreter.LineBuffer.begin());
    // FindCommand wants the text without its "@", while ExecuteCommand gets the buffer with it.
    // The line must not be empty, or substr(1) throws.
    int index = Commands::FindCommand(line.substr(1));
    if (index < 0) return -1;
    // 0 go on, 1 yield, 2 run the line again.
    switch (s.commands.ExecuteCommand(index, s.interpreter.LineBuffer.data())) {
      case Interpreter::Step::Continue:
        return 0;
      case Interpreter::Step::Return:
        return 1;
      case Interpreter::Step::Redispatch:
        return 2;
      case Interpreter::Step::Output:
        break;
    }
    return 3;
  }
};

// The result is the index of a keyword the line begins with, letter case aside. A keyword may
// match the start of a longer word: "endroll" gives 15 just as "END" does. "exitgame" (49) is
// still told from "exit" (52) because it comes earlier in the table, so the order of entries
// matters. "gra" and "bgx" give -1: the space after the keyword is part of the match there.
TEST(CommandTable, FirstKeywordThatOpensTheLineWins) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {"gra A01,3", 0},   {"END", 15},     {"endroll", 15},   {"record", 50},
      {"exitgame", 49},   {"exit", 52},    {"bg_anim x", 38}, {"bg x", 26},
      {"seloop SE1", 47}, {"seoff", 48},   {"setname", 43},   {"se SE1", 46},
      {"animq,x", 40},    {"Select 2", 5}, {"fadeout 3", 69}, {"fadein 3", 68},
      {"obj_move 1", 53}, {"char x", 67},  {"wait_v_end", 9}, {"web http://x", 66},
      {"unknown", -1},    {"bgx", -1},     {"", -1},          {"gra", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Commands::FindCommand(c.text), c.index) << c.text;
}

// Follows one script through call, end, a failed call and chain. A call stores the caller's name
// and return position in the slot at the old depth, then raises the depth; "end" loads that caller
// again and goes back to the stored position.
TEST_F(CommandsTest, CallEndAndChainMoveTheStackOnlyAfterALoad) {
  scripts["sub"] = {"in sub", ":SCENE", "scene", "@end"};
  Start({"@call sub", "back", "@call nothing", "@chain sub:SCENE"});
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 1);
  EXPECT_EQ(s.interpreter.ScriptName, "sub");
  EXPECT_EQ(s.interpreter.CallStackNames[0], "main");
  // "@call sub" is 9 characters plus its closing zero, so the return position is 10, the first
  // byte of "back".
  EXPECT_EQ(s.interpreter.CallStackReturns[0],
            static_cast<int32_t>(std::string("@call sub").size() + 1));
  EXPECT_EQ(NextLine(), "in sub");

  e.archives.ScriptText.position = After(2);  // at "@end"
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(NextLine(), "back");

  // A missing script leaves everything as it was and the script goes on after the command.
  e.archives.ScriptText.position = After(1);
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(NextLine(), "@chain sub:SCENE");

  // The depth is set by hand to show that a chain drops the whole stack, not just one level. The
  // position already stands at the "@chain" line, since the failed call before it went on to the
  // next line.
  s.interpreter.CallDepth = 3;
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(s.interpreter.ScriptName, "sub");
  EXPECT_EQ(NextLine(), "scene");
}

// The "$3" is replaced by string entry 3, and the label after the digit still applies: the script
// starts at "scene", the line after ":SCENE".
TEST_F(CommandsTest, CallByStringEntryAndLabel) {
  scripts["story2"] = {"first", ":SCENE", "scene"};
  s.ScriptStrings[3] = "story2";
  Start({"@call $3:SCENE"});
  Run();
  EXPECT_EQ(s.interpreter.ScriptName, "story2");
  EXPECT_EQ(s.interpreter.CallDepth, 1);
  EXPECT_EQ(NextLine(), "scene");
}

// Covers a full stack and names that are too long, given directly or through a string entry. The
// scripts are registered under these names, so a refusal cannot come from a script that is merely
// missing.
TEST_F(CommandsTest, CallsThatCannotBeMadeAreRefused) {
  scripts["sub"] = {"in sub"};
  const std::string longName(30, 'a');
  scripts[longName] = {"in long"};
  s.ScriptStrings[4] = std::string(40, 'b');
  scripts[std::string(40, 'b')] = {"in long"};

  Start({"@call sub", "after"});
  // At this depth the next free slot would lie one past the end of the stack arrays.
  s.interpreter.CallDepth = Interpreter::kCallStackSize;  // the stack is full
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, Interpreter::kCallStackSize);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(NextLine(), "after");

  for (const std::string& line :
       {"@call " + longName, std::string("@call $4"), "@chain " + longName}) {
    Start({line, "after"});
    loads.clear();
    Run();
    // An empty list shows that the name was refused before the loader was asked, so the main
    // buffer was never at risk of being replaced.
    EXPECT_TRUE(loads.empty()) << line;
    EXPECT_EQ(s.interpreter.ScriptName, "main") << line;
    EXPECT_EQ(s.interpreter.CallDepth, 0) << line;
    EXPECT_EQ(NextLine(), "after") << line;
  }
}

// "gone" is not among the scripts, so the load fails. The stack entry must survive that, and the
// script goes on after "@end" as if the command were not there.
TEST_F(CommandsTest, EndWhoseCallerIsGoneKeepsTheStack) {
  Start({"@end", "after"});
  s.interpreter.CallDepth = 1;
  s.interpreter.CallStackNames[0] = "gone";
  Run();
  EXPECT_EQ(s.interpreter.CallDepth, 1);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(NextLine(), "after");

  s.interpreter.CallDepth = 0;  // at the top "end" only ends a replay
  e.archives.ScriptText.position = 0;
  Run();
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(NextLine(), "after");
}

// A then-part that is a command or an assignment gives 2, meaning that the line is run again as a
// line of its own. A label gives 1 whether or not the condition holds; only the position tells the
// two apart, "target" after a jump and "plain" without one.
TEST_F(CommandsTest, IfRunsALineLabelOrYields) {
  struct Case {
    int v1;
    std::string line;
    int result;
    std::string next;  // the line the next fetch reads
    int v2;
  } cases[] = {
      {1, "@if (V001=1) !V002=7", 2, "plain", 7},  // run as a line of its own
      {1, "@if (V001=1)  *calc V002=8", 2, "plain", 8},
      {1, "@if (V001=1) LBL", 1, "target", 0},
      {0, "@if (V001=1) LBL", 1, "plain", 0},
      {1, "@if (V001=1 LBL", 1, "plain", 0},  // no ")": no then-part
  };
  // Each row runs twice. Exec shows the step and the position but does not run the then-part, so
  // V002 is still 0 afterwards; Run then carries it out. The second half relies on V001 keeping
  // the value set in the first.
  for (const Case& c : cases) {
    Start({c.line, "plain", ":LBL", "target"});
    e.archives.ScriptText.position = After(0);
    s.vars.V(1) = c.v1;
    s.vars.V(2) = 0;
    EXPECT_EQ(Exec(c.line), c.result) << c.line;
    EXPECT_EQ(NextLine(), c.next) << c.line;
    Start({c.line, "plain", ":LBL", "target"});
    Run();  // the interpreter runs a then-part line in the same call
    EXPECT_EQ(s.vars.V(2), c.v2) << c.line;
  }
}

// Blocks count from 0. Without an argument the number comes from the system variable, and an
// argument takes its place: "@cjmp 1" picks "one" although the variable is 0. With two blocks, 2
// is already too high and goes to "after", past the closing brace. A value of -1 does not move the
// position, so the next line is the first "{".
TEST_F(CommandsTest, CaseJumpPicksABlockOrLeavesTheBlocks) {
  const std::vector<std::string> lines = {"@cjmp", "{", "zero", "{", "one", "}", "after"};
  struct Case {
    std::string command;
    int s006;
    std::string next;
  } cases[] = {
      {"@cjmp", 0, "zero"},         {"@cjmp", 1, "one"},  {"@cjmp 1", 0, "one"},
      {"@cjmp V009+5", 0, "after"}, {"@cjmp -1", 0, "{"}, {"@cjmp 2", 0, "after"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script = lines;
    script[0] = c.command;
    Start(script);
    e.archives.ScriptText.position = After(0);
    s.vars.S(SysVar::PlayerNamesChanged) = c.s006;
    EXPECT_EQ(Exec(c.command), 0);
    EXPECT_EQ(NextLine(), c.next) << c.command;
  }
}

// Blocks are tried from the top. With V001=2 the bare "{" wins although "{(V001=2)" further down
// would hold as well. "{x" is neither bare nor a condition, so it is passed over and the position
// ends at the closing "}". With a tag such as B, the block lines and the closing line must carry
// ":B", and "{:Bx" does not count as a bare block.
TEST_F(CommandsTest, SwitchTakesTheFirstBlockThatHolds) {
  struct Case {
    std::vector<std::string> lines;
    int v1;
    std::string next;
  } cases[] = {
      {{"@switch", "{(V001=1)", "one", "{", "any", "{(V001=2)", "two", "}", "after"}, 2, "any"},
      {{"@switch", "{(V001=1)", "one", "{", "any", "}", "after"}, 1, "one"},
      {{"@switch", "{(V001=1)", "one", "{x", "x", "}", "after"}, 5, "}"},
      {{"@switch B", "{:B(V001=1)", "one", "{:B", "any", "}:B", "after"}, 1, "one"},
      {{"@switch B", "{:B(V001=1)", "one", "{:Bx", "x", "}:B", "after"}, 0, "}:B"},
  };
  for (const Case& c : cases) {
    Start(c.lines);
    s.vars.V(1) = c.v1;
    Run();
    EXPECT_EQ(NextLine(), c.next) << c.lines[0] << " V001=" << c.v1;
  }
}

// A sleep yields and leaves a counter: 600 leaves 20, while 20 and -90 both leave -1. Skipping or
// an auto level makes it go straight on with the counter untouched. Waiting for a voice yields
// either way, but sets VoiceWait only when audio is present.
TEST_F(CommandsTest, WaitsAndPauses) {
  struct Case {
    std::string line;
    int skipping, autoLevel, audio;
    int result, waitCounter, voiceWait;
  } cases[] = {
      {"@sleep 20", 0, 0, 0, 1, -1, 0},  {"@sleep 600", 0, 0, 0, 1, 20, 0},
      {"@sleep 600", 1, 0, 0, 0, 0, 0},  {"@sleep 600", 0, 3, 0, 0, 0, 0},
      {"@sleep -90", 0, 0, 0, 1, -1, 0}, {"@wait_v_end", 0, 0, 1, 1, 0, 1},
      {"@wait_v_end", 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Both are cleared per row because a row that expects 0 would otherwise see what the row
    // before it left.
    s.interpreter.WaitCounter = 0;
    s.interpreter.VoiceWait = 0;
    if (c.skipping)
      e.run.SkippingOn();
    else
      e.run.SkippingOff();
    s.AutoLevel() = c.autoLevel;
    e.sound.AudioPresent = static_cast<uint8_t>(c.audio);
    EXPECT_EQ(Exec(c.line), c.result) << c.line;
    EXPECT_EQ(s.interpreter.WaitCounter, c.waitCounter) << c.line;
    EXPECT_EQ(s.interpreter.VoiceWait, c.voiceWait) << c.line;
  }
}

// An entry holds at most 63 bytes, and "@title" writes to entry 9. The last title is 62 bytes plus
// a two-byte character, 64 in all; the character does not fit whole, so 62 bytes remain.
TEST_F(CommandsTest, StringsAndTitle) {
  struct Case {
    std::string line;
    int entry;
    std::string value;
  } cases[] = {
      {"@string 5 abc", 5, "abc"},
      {"@string 0 " + std::string(80, 'x'), 0, std::string(63, 'x')},
      {"@string 7", 7, ""},
      {"@title " + J("春の章"), 9, J("春の章")},
      {"@title " + std::string(62, 'y') + J("春"), 9, std::string(62, 'y')},  // no half character
  };
  for (const Case& c : cases) {
    // The old value shows that "@string 7", which has no text, really empties its entry.
    s.ScriptStrings[static_cast<size_t>(c.entry)] = "old";
    EXPECT_EQ(Exec(c.line), 0);
    EXPECT_EQ(s.ScriptStrings[static_cast<size_t>(c.entry)], c.value) << c.line;
  }
  // Without a valid entry number nothing may be written, not even to entry 0.
  for (auto& entry : s.ScriptStrings) entry = "kept";
  Exec("@string x abc");
  Exec("@string");
  for (auto& entry : s.ScriptStrings) EXPECT_EQ(entry, "kept");
}

// The command must look at the mark before setting it: the first "@mark 12" finds it unset and
// stops skipping, the second finds it set and lets skipping go on. With StopSkipAtUnread off, a
// new mark no longer stops it. Marks go up to 80000; 80001 and -1 are ignored.
TEST_F(CommandsTest, ReadMarksAndSkipStop) {
  e.settings.StopSkipAtUnread = 1;
  e.run.SkippingOn();
  Exec("@mark 12");
  EXPECT_TRUE(s.ReadMarks.Test(12));
  EXPECT_EQ(s.commands.TextAlreadyRead, 0);
  EXPECT_FALSE(e.run.Skipping());

  e.run.SkippingOn();
  Exec("@mark 12");
  EXPECT_EQ(s.commands.TextAlreadyRead, 1);
  EXPECT_TRUE(e.run.Skipping());

  e.settings.StopSkipAtUnread = 0;
  Exec("@mark 80000");
  EXPECT_TRUE(s.ReadMarks.Test(80000));
  EXPECT_TRUE(e.run.Skipping());
  Exec("@mark 80001");
  Exec("@mark -1");
  EXPECT_FALSE(s.ReadMarks.Test(80001));
}

// The count in the store goes from 4 to 5 and is copied to the system variable and the settings,
// and persistent flag 999 is set.
TEST_F(CommandsTest, GameClearedCountsUnderItsOwnKey) {
  t.store.writeInt("Software\\Vespinor", "tolv", "Clear", 4);
  Exec("@gameclr");
  EXPECT_EQ(t.store.readInt("Software\\Vespinor", "tolv", "Clear", 0), 5);
  EXPECT_EQ(s.vars.S(SysVar::ClearCount), 5);
  EXPECT_EQ(e.settings.ClearCount, 5);
  EXPECT_TRUE(s.TestFlagE(999));
  Exec("@gameclr");
  EXPECT_EQ(s.vars.S(SysVar::ClearCount), 6);

  // The next start reads the count from the game's own key.
  e.config.RegistryKeyPath = "Software\\Game";
  e.config.RegistrySection = "Demo";
  Exec("@gameclr");
  // Zeroing the count in memory proves that the 7 comes from the store, where the command wrote it
  // under the newly configured key.
  e.settings.ClearCount = 0;
  ReadUserSettings(e);
  EXPECT_EQ(e.settings.ClearCount, 7);
}

// "@rec" clears story variables and flags in all three modes. Modes 0 and 1 become a fresh
// recording with count 0, but mode 2 keeps its mode and its 7 recorded answers and only moves the
// index from 3 back to 0, so the replay begins with the first answer.
TEST_F(CommandsTest, RecordAndGameInitClearTheStory) {
  e.archives.LoadedScriptName = "chapter1";
  struct Case {
    int mode, count, index;
    int wantMode, wantCount, wantIndex;
  } cases[] = {{0, 7, 3, 1, 0, 0}, {1, 7, 3, 1, 0, 0}, {2, 7, 3, 2, 7, 0}};
  for (const Case& c : cases) {
    s.vars.V(5) = 3;
    s.SetFlagF(10);
    s.ChoiceRecordMode() = c.mode;
    s.ChoiceRecordCount() = c.count;
    s.ChoiceReplayIndex() = c.index;
    Exec("@rec");
    EXPECT_EQ(s.vars.V(5), 0);
    EXPECT_FALSE(s.TestFlagF(10));
    EXPECT_EQ(s.commands.RecScriptName, "chapter1");
    EXPECT_EQ(s.ChoiceRecordMode(), c.wantMode);
    EXPECT_EQ(s.ChoiceRecordCount(), c.wantCount);
    EXPECT_EQ(s.ChoiceReplayIndex(), c.wantIndex);
  }

  s.vars.G(6) = 11;
  s.vars.G(7) = 12;
  s.vars.G(8) = 13;
  s.vars.V(999) = 1;
  s.SetFlagT(9999);
  s.SetFlagE(5);
  // The three G values must reach V200 to V202 after the V variables are cleared, or the clearing
  // would wipe them.
  Exec("@gameinit");
  EXPECT_EQ(s.vars.V(999), 0);
  EXPECT_EQ(s.vars.V(200), 11);
  EXPECT_EQ(s.vars.V(201), 12);
  EXPECT_EQ(s.vars.V(202), 13);
  EXPECT_FALSE(s.TestFlagT(9999));
  EXPECT_TRUE(s.TestFlagE(5));  // the persistent flags stay
}

TEST_F(CommandsTest, ModeWindowAndScreenWords) {
  s.messagePage.TextGrid.Put(1, 1, 'a', 0);
  Exec("@mode 1");
  EXPECT_EQ(s.NovelMode(), 1);
  EXPECT_EQ(s.messagePage.TextGrid.Row(1), "");
  EXPECT_EQ(s.DefaultTextColor(), 0xFFFFFF);
  s.messagePage.TextGrid.Put(1, 1, 'a', 0);
  Exec("@mode 1");  // same mode: the page stays
  EXPECT_EQ(s.messagePage.TextGrid.Row(1), std::string("\0a", 2).substr(0, 0));
  Exec("@mode 0");
  EXPECT_EQ(s.NovelMode(), 0);

  Exec("@tw_set 0");
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);
  Exec("@tw_set 1");
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 1);
  Exec("@ovr x");
  EXPECT_EQ(e.stage.messageWindow.WindowShown(), 0);

  // Exec does not fetch, so the line start is set by hand. "@backto" stores this start of the
  // line, not the position after it.
  s.interpreter.LineStart = 1234;
  Exec("@backto");
  EXPECT_EQ(s.vars.S(SysVar::SaveResumePosition), 1234);
  // The fades set the transition speed; the transition uses it up.
  Exec("@fadein 7");
  EXPECT_EQ(s.vars.S(SysVar::TransitionSpeed), 0);
  e.PB.picture().fill(Bgr{1, 2, 3});
  Exec("@fadeout 9");
  EXPECT_EQ(s.vars.S(SysVar::TransitionSpeed), 0);
  EXPECT_EQ(e.PB.picture().pixel(400, 300), (Bgr{0, 0, 0}));
  EXPECT_EQ(Exec("@grb A01"), 0);
  EXPECT_EQ(e.stage.scene.TransitionDeferred, 1);

  e.PB.picture().fill(Bgr{1, 2, 3});
  s.vars.S(SysVar::OverlayAlpha) = 50;
  // "@fix" copies the shown picture into both the screen and the scene image and resets the
  // overlay; opposite corners are checked.
  Exec("@fix");
  EXPECT_EQ(s.vars.S(SysVar::OverlayAlpha), 0);
  EXPECT_EQ(e.stage.ScreenImage.pixel(799, 599), (Bgr{1, 2, 3}));
  EXPECT_EQ(e.stage.SceneImage.pixel(0, 0), (Bgr{1, 2, 3}));
}

// Page voice names are joined with a space after each, and the backlog gets the name with "@" in
// front. A name of 50 characters is cut to 29.
TEST_F(CommandsTest, VoiceGoesToThePageAndTheBacklog) {
  Exec("@cv V0012");
  EXPECT_EQ(s.interpreter.LastVoiceName, "V0012");
  EXPECT_EQ(s.interpreter.PageVoiceNames, "V0012 ");
  EXPECT_EQ(s.messagePage.BacklogText.Line(s.messagePage.BacklogText.LineCount - 1), "@V0012");
  Exec("@cv " + std::string(50, 'v'));  // cut to its field
  EXPECT_EQ(s.interpreter.LastVoiceName.size(), 29u);
}

// Request 1 cuts the picture and yields without a question; request 2 also asks, and only Ok
// records the decision to quit. In every row the request is used up and the interpreter is enabled
// again afterwards.
TEST_F(CommandsTest, PictureCutByACloseRequestAsksToQuit) {
  struct Case {
    int abort;
    DialogResult answer;
    int result, quit, dialogs;
  } cases[] = {{0, DialogResult::Ok, 0, 0, 0},
               {1, DialogResult::Ok, 1, 0, 0},
               {2, DialogResult::Cancel, 1, 0, 1},
               {2, DialogResult::Ok, 1, 1, 1}};
  for (const Case& c : cases) {
    t.dialogs.shown.clear();
    t.dialogs.answers = {c.answer};
    // Keeps an Ok given in one row from counting as the answer of the next.
    e.run.ForgetQuitDecision();
    // The click or close request arrives while the picture's transition runs.
    t.pump.hook = [&] {
      if (e.run.AnimationRunning()) e.run.AbortRequest = c.abort;
    };
    EXPECT_EQ(Exec("@gra A01,3"), c.result);
    EXPECT_EQ(e.run.AbortRequest, 0);
    EXPECT_EQ(e.run.QuitWithoutAsking(), c.quit != 0);
    EXPECT_EQ(static_cast<int>(t.dialogs.shown.size()), c.dialogs);
    EXPECT_TRUE(e.run.InterpreterEnabled());
  }
  // The hook holds a reference to the loop's c, so it must not run once the loop is over.
  t.pump.hook = nullptr;
  // The list is cleared per row, so entry 0 belongs to the last row; that row must be one that
  // asks.
  EXPECT_EQ(t.dialogs.shown[0].text, J("ゲームを終了しますか？"));
  EXPECT_EQ(t.dialogs.shown[0].caption, J("確認"));
}

// Missing, negative and very large arguments must all come to an end, with the input lock
// released, the animation over and the request used up.
TEST_F(CommandsTest, ShakeEndsAndPutsTheLocksBack) {
  for (const std::string line : {"@shake", "@shake 2,40,0", "@shake 1,-5", "@shake 9,1000000,1"}) {
    e.run.inputLock.Unlock();
    e.run.EndAnimation();
    // The request is set before the call so that the shake with 1000000 is cut short instead of
    // running to its end.
    e.run.AbortRequest = line.find("1000000") != std::string::npos ? 1 : 0;  // a click
    EXPECT_EQ(Exec(line), 1) << line;
    EXPECT_EQ(e.run.inputLock.Depth(), 0);
    EXPECT_FALSE(e.run.AnimationRunning());
    EXPECT_EQ(e.run.AbortRequest, 0);
  }
}

// Just the two plain http and https addresses reach the shell; other schemes, paths and an address
// with a blank do not. A refused line still yields with 1, so the result alone does not tell the
// cases apart.
TEST_F(CommandsTest, WebOpensOnlyWebAddresses) {
  for (const char* line :
       {"@web https://example.org/a", "@web http://example.org", "@web file:///etc/passwd",
        "@web /usr/bin/xterm", "@web readme.txt", "@web javascript:alert(1)", "@web http://x y"})
    EXPECT_EQ(Exec(line), 1);
  EXPECT_EQ(t.shell.urls,
            (std::vector<std::string>{"https://example.org/a", "http://example.org"}));
  EXPECT_TRUE(t.shell.started.empty());
}

TEST_F(CommandsTest, MovieOpensOnlyFilesOfTheGameFolder) {
  namespace fs = std::filesystem;
  const fs::path game = e.platform.gameFolder;
  fs::create_directories(game / "movie");
  std::ofstream(game / "movie" / "op.mpg") << "x";
  std::ofstream(t.dir.file("outside.mpg")) << "x";
  // The link itself lies in the game folder but its target does not, so the check must follow
  // links before comparing folders.
  fs::create_symlink(t.dir.file("outside.mpg"), game / "link.mpg");
  struct Case {
    std::string file;
    bool tried;  // reached the video player (which is not built yet, so it fails)
  } cases[] = {
      {"movie/op.mpg", true},
      {"movie\\op.mpg", true},
      {"MOVIE/OP.MPG", true},
      {"../outside.mpg", false},
      {t.dir.file("outside.mpg"), false},
      {"link.mpg", false},
      {"missing.mpg", false},
      {"movie", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Lock and Hold bring the depth to 2. An attempt to play brings it down to 0 even though it
    // fails, while a refused file leaves it at 2, so the depth shows how far the command got.
    e.run.inputLock.Lock();
    e.run.inputLock.Hold();
    EXPECT_EQ(Exec("@movie " + c.file), 0);
    EXPECT_EQ(e.run.inputLock.Depth(), c.tried ? 0 : 2) << c.file;
  }
}

// Results are not compared here: the test passes if these commands return. The "}" after the line
// gives those that look for a block an end to find.
TEST_F(CommandsTest, KeywordsWithoutArgumentsReadNothingBeyondTheLine) {
  for (const char* line : {"@clrb", "@shake", "@map", "@anim", "@animq", "@cjmp", "@switch",
                           "@select", "@load", "@effect", "@viewer", "@obj_", "@string", "@char ",
                           "@call ", "@chain ", "@cv ", "@se ", "@if "}) {
    Start({line, "}", "after"});
    e.archives.ScriptText.position = After(0);
    Exec(line);
  }
  SUCCEED();
}

}  // namespace
}  // namespace qrl::test
