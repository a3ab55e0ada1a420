// The script selector's list, delayed filter, choice and start.
#include <gtest/gtest.h>

#include "devtools/DevTools.h"
#include "devtools/ScriptSelector.h"
#include "engine/resources/Archives.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

struct ScriptSelectorTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  ScriptSelector sel{e};

  ScriptSelectorTest() {
    e.archives.ScriptArchiveIndex.names = {"START", "OPENING", "_CONFIG", "OP_END", "MAIN"};
  }
  using Names = std::vector<std::string>;
};

TEST_F(ScriptSelectorTest, MaskFiltersOnTheSeventhTickAfterTheLastChange) {
  sel.Show();
  EXPECT_EQ(sel.Shown(), (Names{"MAIN", "OPENING", "OP_END", "START", "_CONFIG"}));
  sel.SetMask("op");
  for (int i = 0; i < 3; ++i) sel.Tick();
  sel.SetMask("pen");  // restarts the delay
  for (int i = 0; i < 6; ++i) sel.Tick();
  EXPECT_EQ(sel.Shown().size(), 5u);
  sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING"}));
  sel.SetMask("");  // an empty mask keeps the filtered list
  for (int i = 0; i < 10; ++i) sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING"}));

  sel.SetMask("o");
  sel.Show();  // a kept mask refilters on the next tick
  EXPECT_EQ(sel.Shown().size(), 5u);
  sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING", "OP_END", "_CONFIG"}));
}

TEST_F(ScriptSelectorTest, ChoiceNeedsAListedNameAndCancelClearsIt) {
  sel.Show();
  EXPECT_FALSE(sel.Choose(-1));
  EXPECT_FALSE(sel.Choose(5));
  EXPECT_TRUE(sel.Choose(1));
  EXPECT_EQ(e.dev.SelectedScriptName, "OPENING");
  sel.Cancel();
  EXPECT_EQ(e.dev.SelectedScriptName, "");
}

TEST_F(ScriptSelectorTest, StartRunsALoadableScriptFromItsBeginning) {
  gamedata::WriteFile(
      files::Join(t.platform.gameFolder, "zv_data.qrl"),
      gamedata::WriteArchive(IndexLayout::Script, {{"main", gamedata::EncodeScript("a\n")},
                                                   {"next", gamedata::EncodeScript("b\n")}}));
  e.archives.LoadDataArchiveIndex();
  e.script.interpreter.ScriptName = "MAIN";
  e.script.interpreter.CallDepth = 2;
  EXPECT_FALSE(ScriptSelector::StartScript(e, "MISSING"));
  EXPECT_FALSE(ScriptSelector::StartScript(e, std::string(40, 'N')));
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "MAIN");
  EXPECT_EQ(e.script.interpreter.CallDepth, 2);
  EXPECT_TRUE(ScriptSelector::StartScript(e, "NEXT"));
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "NEXT");
  EXPECT_EQ(e.script.interpreter.CallDepth, 0);
  EXPECT_EQ(e.archives.LoadedScriptName, "NEXT");
}

}  // namespace
}  // namespace qrl::test
