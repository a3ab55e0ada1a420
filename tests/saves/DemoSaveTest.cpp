// The demo saved and loaded where a player may do it: in the middle of a page and at its
// choice. Loading gives back the saved state, and the story then runs on from there.
#include <fstream>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "tests/saves/SaveFixture.h"

namespace qrl::test {
namespace {

struct DemoSaveTest : SaveFixture {
  DemoSaveTest() {
    e.config.LayoutValues[lv::SELECT_Y_POS] = 180;
    e.config.LayoutValues[lv::SELECT_Y_PITCH] = 48;
    for (Bitmap* b : {&s.choices.ChoiceBox, &s.choices.ChoiceBoxLit, &s.choices.ChoiceBoxWide,
                      &s.choices.ChoiceBoxWideLit})
      b->resize(480, 88);
    s.DefaultTextColor() = 0xFFFFFF;  // as start-up leaves it
    for (const char* name : {"main", "sub", "ending", "yoru"}) scripts[name] = DemoScript(name);
    Start(scripts["main"]);
    e.archives.LoadedScriptName = "main";
  }

  // One pass of play; `route` answers the choice (0: leave it open).
  void Pass(int route) {
    if (e.run.SelectMode() == SelectMode::TextChoice && route != 0) {
      s.choices.ChoiceMouseMove(400, s.choices.ChoiceMenuTop + (route - 1) * 48 + 24);
      s.choices.CommitChoice(MouseButton::Left);
    }
    if (e.run.WaitKind() != WaitKind::None) {
      e.run.EndWait();
      s.messagePage.StartNewPage();
    }
    Run();
  }
  bool Ended() const {
    const TScriptBuffer& b = e.archives.ScriptText;
    return s.interpreter.ScriptName == "ending" && b.position >= b.length;
  }
  void PlayToTheEnd(int route) {
    for (int pass = 0; pass < 500 && !Ended(); ++pass) Pass(route);
  }
};

TEST_F(DemoSaveTest, SavedInTheMiddleOfAPageAndLoadedBack) {
  // Play until the first page holds text but has not ended.
  for (int pass = 0;
       pass < 50 && (s.messagePage.TextGridEmpty || e.run.WaitKind() == WaitKind::None); ++pass)
    Run();
  ASSERT_FALSE(s.messagePage.TextGridEmpty);
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  const Bytes saved = Snap();
  const std::string firstRow = Row(1);

  PlayToTheEnd(2);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(s.vars.V(20), 2);

  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(1, true));
  Bytes now = Snap();
  // Pages read after the save stay read: the load adds the marks kept since.
  const size_t marks = savefmt::kReadMarks, markBytes = s.ReadMarks.bytes().size();
  for (size_t i = marks; i < marks + markBytes; ++i) {
    EXPECT_EQ(now[i] & saved[i], saved[i]) << "read mark byte " << i - marks;
    now[i] = saved[i];
  }
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] != saved[i]) {
      ADD_FAILURE() << "differs at " << i << ": " << int(now[i]) << " vs " << int(saved[i]);
      break;
    }
  EXPECT_EQ(Row(1), firstRow);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  PlayToTheEnd(1);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(s.vars.V(20), 1);
}

TEST_F(DemoSaveTest, SavedAtTheChoiceOffersItAgainAfterLoading) {
  for (int pass = 0; pass < 200 && e.run.SelectMode() != SelectMode::TextChoice; ++pass) Pass(0);
  ASSERT_EQ(e.run.SelectMode(), SelectMode::TextChoice);
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(2, true));
  PlayToTheEnd(1);
  ASSERT_TRUE(Ended());

  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(2, true));
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(s.interpreter.ScriptName, "main");
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  for (int pass = 0; pass < 20 && e.run.SelectMode() != SelectMode::TextChoice; ++pass) Pass(0);
  EXPECT_EQ(e.run.SelectMode(), SelectMode::TextChoice);  // the choice line ran again
  PlayToTheEnd(2);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(s.vars.V(20), 2);
  // The ending and its extra scene ran, and the quit it asks for was refused here: back to
  // the title.
  ASSERT_GE(loads.size(), 3u);
  EXPECT_EQ(loads[loads.size() - 3], "yoru");  // called by the ending, which it returns to
  EXPECT_EQ(loads[loads.size() - 2], "ending");
  EXPECT_EQ(loads.back(), "stitle");
}

}  // namespace
}  // namespace qrl::test
