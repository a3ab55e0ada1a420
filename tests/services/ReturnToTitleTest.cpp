// The return to the title: the state words it puts back, and a missing title script.
#include <gtest/gtest.h>

#include <functional>

#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "screens/Screens.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/script/CommandFixture.h"

namespace qrl::test {
namespace {

// Puts the engine into a state from the middle of a story, calls ReturnToTitle and checks what is
// reset, what is repainted and which script is then current. The fixture registers a title script
// under STITLE, and a test can take it out again to make the load fail. Each test calls Start
// before it sets up its state, so that state is what the return meets.
struct ReturnToTitleTest : CommandFixture {
  ReturnToTitleTest() { scripts["STITLE"] = {J("タイトル"), "@end"}; }
};

TEST_F(ReturnToTitleTest, PutsBackTheStateWords) {
  struct Word {
    const char* name;
    // Returns a reference so that one function both sets the word and reads it back; the lambdas
    // spell out int32_t& because a deduced return type would be a plain copy.
    std::function<int32_t&(Engine&)> ref;
    int32_t before, after;
  };
  const Word words[] = {
      {"S079 window position",
       [](Engine& e) -> int32_t& { return e.script.vars.S(SysVar::WindowPositionAlt); }, 1, 0},
      {"S004", [](Engine& e) -> int32_t& { return e.script.vars.S(SysVar::DayOverlayShown); }, 7,
       0},
      {"S003 music asked for",
       [](Engine& e) -> int32_t& { return e.script.vars.S(SysVar::BgmRequested); }, 4, 0},
      {"S035", [](Engine& e) -> int32_t& { return e.script.vars.S(SysVar::OverlayShown); }, 2, 0},
      {"CallDepth", [](Engine& e) -> int32_t& { return e.script.interpreter.CallDepth; }, 3, 0},
      {"ReplayKind", [](Engine& e) -> int32_t& { return e.screens.ReplayKind; }, 2, 0},
      {"S161 choice replay",
       [](Engine& e) -> int32_t& { return e.script.vars.S(SysVar::ChoiceRecordMode); }, 2, 1},
      {"V001 story variable", [](Engine& e) -> int32_t& { return e.script.vars.V(1); }, 5, 5},
  };
  Start({J("本文")});
  // All words are changed before one single return. V001 has 5 on both sides because a story
  // variable outlives it.
  for (const Word& w : words) w.ref(e) = w.before;
  e.run.OpenPrompt(PromptKind::ReturnToTitle);
  e.run.BeginSelection(SelectMode::SceneTree);
  e.run.WaitFor(WaitKind::PageEnd);
  e.run.EnterScreen(ScreenMode::Map);
  e.stage.effects.StartManpu("SYMBOL,2");
  s.interpreter.ReturnToTitle();
  for (const Word& w : words) EXPECT_EQ(w.ref(e), w.after) << w.name;
  EXPECT_FALSE(e.stage.effects.Manpu.active) << "a symbol ends with its scene";
  EXPECT_EQ(e.run.PromptKind(), PromptKind::None);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(e.run.WaitKind(), WaitKind::None);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(s.interpreter.ScriptName, "STITLE");
  EXPECT_EQ(loads, std::vector<std::string>{"STITLE"});
  EXPECT_EQ(NextLine(), J("タイトル"));
}

TEST_F(ReturnToTitleTest, AnOpenTextChoiceGivesBackItsBackground) {
  Start({J("本文")});
  e.run.BeginSelection(SelectMode::TextChoice);
  e.stage.messageWindow.ForgetWindow();  // so closing the window repaints nothing over it
  // The two colours differ, so finding 9, 9, 9 on the window's picture afterwards shows that
  // PreviousScreen was put back.
  e.stage.PreviousScreen.fill({9, 9, 9});
  e.PB.picture().fill({1, 1, 1});
  s.interpreter.ReturnToTitle();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(e.PB.picture().pixel(400, 300), (Bgr{9, 9, 9}));
}

TEST_F(ReturnToTitleTest, AMissingTitleScriptLeavesTheRunningScriptWhole) {
  scripts.erase("STITLE");
  Start({J("本文")});
  s.interpreter.CallDepth = 2;
  s.interpreter.ReturnToTitle();
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  // A successful return sets CallDepth to 0, so the 2 still here shows that a failed load leaves
  // the call state alone.
  EXPECT_EQ(s.interpreter.CallDepth, 2);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
}

}  // namespace
}  // namespace qrl::test
