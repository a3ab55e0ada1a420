// The demo's story played headless through both routes of its choice: they join again, the
// called scene runs on either route, the story chains into its ending and its extra scene, and
// a quit the player refuses there goes back to the title.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "tests/script/CommandFixture.h"

namespace qrl::test {
namespace {

struct DemoRoutesTest : CommandFixture {
  DemoRoutesTest() {
    e.config.LayoutValues[lv::SELECT_Y_POS] = 180;
    e.config.LayoutValues[lv::SELECT_Y_PITCH] = 48;
    for (Bitmap* b : {&s.choices.ChoiceBox, &s.choices.ChoiceBoxLit, &s.choices.ChoiceBoxWide,
                      &s.choices.ChoiceBoxWideLit})
      b->resize(480, 88);
    for (const char* name : {"main", "sub", "ending", "yoru", "stitle"})
      scripts[name] = DemoScript(name);
  }
};

TEST_F(DemoRoutesTest, BothRoutesJoinCallTheSceneChainToTheEndingAndBackToTheTitle) {
  ASSERT_FALSE(scripts["main"].empty());
  for (int route : {1, 2}) {
    Start(scripts["main"]);
    s.vars.V(10) = 0;
    int choices = 0;
    for (int pass = 0; pass < 500; ++pass) {
      if (e.run.SelectMode() == SelectMode::TextChoice) {
        ++choices;
        s.choices.ChoiceMouseMove(400, s.choices.ChoiceMenuTop + (route - 1) * 48 + 24);
        s.choices.CommitChoice(MouseButton::Left);
      }
      if (e.run.WaitKind() != WaitKind::None) {  // a click ends the page
        e.run.EndWait();
        s.messagePage.StartNewPage();
      }
      if (s.interpreter.ScriptName == "stitle")
        break;  // the window stayed open: the quit was refused
      Run();
    }
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(s.vars.V(20), route);
    EXPECT_EQ(s.vars.V(10), 1);  // the called scene ran once
    EXPECT_EQ(s.interpreter.ScriptName, "stitle");
    EXPECT_EQ(s.interpreter.CallDepth, 0);
    // The extra scene is called by the ending, which is loaded again when it returns.
    EXPECT_EQ(loads, (std::vector<std::string>{"sub", "main", "mapctrl", "ending", "yoru", "ending",
                                               "stitle"}));
    loads.clear();
  }
}

}  // namespace
}  // namespace qrl::test
