// The script selector's list, delayed filter, choice and start.
#include <gtest/gtest.h>

#include "devtools/DevTools.h"
#include "devtools/ScriptSelector.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "tests/support/PlayFixture.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

// Each test gets its own engine with a selector bound to it, so list, mask and choice start fresh
// every time. The names are written straight into the archive index, which lets the list tests run
// without any archive file.
struct ScriptSelectorTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  // Members are initialised from top to bottom, so t, e and sel must stay in this order: the
  // selector takes the engine that e refers to.
  ScriptSelector sel{e};

  ScriptSelectorTest() {
    // The order is deliberately unsorted, since Show lists by character code: '_' comes after the
    // capital letters, which puts OPENING before OP_END and _CONFIG last.
    e.archives.ScriptArchiveIndex.names = {"START", "OPENING", "_CONFIG", "OP_END", "MAIN"};
  }
  using Names = std::vector<std::string>;
};

// Matching ignores case and finds the mask anywhere in a name: "op" would keep OPENING and OP_END,
// "pen" keeps OPENING alone.
TEST_F(ScriptSelectorTest, MaskFiltersOnTheSeventhTickAfterTheLastChange) {
  sel.Show();
  EXPECT_EQ(sel.Shown(), (Names{"MAIN", "OPENING", "OP_END", "START", "_CONFIG"}));
  sel.SetMask("op");
  for (int i = 0; i < 3; ++i) sel.Tick();
  sel.SetMask("pen");  // restarts the delay
  for (int i = 0; i < 6; ++i) sel.Tick();
  // Nine ticks have passed since "op" but only six since "pen", so the full list is still up; a
  // delay that was not restarted would have filtered by now.
  EXPECT_EQ(sel.Shown().size(), 5u);
  sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING"}));
  sel.SetMask("");  // an empty mask keeps the filtered list
  for (int i = 0; i < 10; ++i) sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING"}));

  sel.SetMask("o");
  // Show first brings back all five names, then lets the mask act after one tick instead of seven.
  sel.Show();  // a kept mask refilters on the next tick
  EXPECT_EQ(sel.Shown().size(), 5u);
  sel.Tick();
  EXPECT_EQ(sel.Shown(), (Names{"OPENING", "OP_END", "_CONFIG"}));
}

TEST_F(ScriptSelectorTest, ChoiceNeedsAListedNameAndCancelClearsIt) {
  sel.Show();
  EXPECT_FALSE(sel.Choose(-1));
  // Five names are listed, so 5 is the first index past the end and 0 to 4 are the valid ones.
  EXPECT_FALSE(sel.Choose(5));
  EXPECT_TRUE(sel.Choose(1));
  EXPECT_EQ(e.dev.SelectedScriptName, "OPENING");
  sel.Cancel();
  EXPECT_EQ(e.dev.SelectedScriptName, "");
}

TEST_F(ScriptSelectorTest, StartRunsALoadableScriptFromItsBeginning) {
  // The archive has to be in the game folder before LoadDataArchiveIndex reads it. Its entries are
  // named in lower case, while the script is started as NEXT.
  gamedata::WriteFile(
      files::Join(t.platform.gameFolder, "zv_data.qrl"),
      gamedata::WriteArchive(IndexLayout::Script, {{"main", gamedata::EncodeScript("a\n")},
                                                   {"next", gamedata::EncodeScript("b\n")}}));
  e.archives.LoadDataArchiveIndex();
  // The interpreter is made to look as if MAIN were two calls deep, so that a refused start can be
  // seen to leave both values alone and a successful one to reset the depth to 0.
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

// A script started while the one it replaces waits inside a command (an effect) or sleeps
// begins at once: the old script's wait ends with it instead of holding the new page back.
struct StartWhileTheOldScriptWaits : PlayFixture, ::testing::WithParamInterface<const char*> {};

// The parameter is the command spliced in after main's first page. Once main waits in it, the
// other script is started and has to reach its own page end before that wait could have run out.
TEST_P(StartWhileTheOldScriptWaits, TheChosenScriptShowsItsFirstPageAtOnce) {
  constexpr Bgr kOld{90, 90, 90}, kNew{0, 200, 0};
  const std::string config =
      "TITLE:t\nTXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_SIZE_X:760\nTXW_SIZE_Y:160\n"
      "TX_OFS_X:30\nTX_OFS_Y:14\nTX_PITCH_X:12\nTX_PITCH_Y:34\nMOJI_MAX_X:54\nMOJI_MAX_Y:3\n"
      "FONT_SIZE:22\nEND\n";
  const std::string folder = t.platform.gameFolder;
  gamedata::WriteFile(
      files::Join(folder, "zv_data.qrl"),
      gamedata::WriteArchive(
          IndexLayout::Script,
          {{"_config", gamedata::EncodeScript(config)},
           {"main", gamedata::EncodeScript(std::string("@bg old,4\nいち。\n\\\n") + GetParam() +
                                           "\nに。\n\\\n")},
           {"other", gamedata::EncodeScript("@bg new,4\nほか。\n\\\n")},
           {"effect", gamedata::EncodeScript(":LONG\nFGGG,3000,F,3000,FGGG8,3000\n:END\n")}}));
  // The two backgrounds fill the whole 800x600 picture with one colour each, so a single pixel
  // tells which script drew last. The pixel read is at y 300, above the text window that the
  // config places at y 420.
  Bitmap skin(760, 320), old(800, 600), fresh(800, 600);
  skin.fill({40, 40, 40});
  old.fill(kOld);
  fresh.fill(kNew);
  gamedata::WriteFile(
      files::Join(folder, "zv_gra.qrl"),
      gamedata::WriteArchive(IndexLayout::Resource, {{"sys_tw", gamedata::EncodePicture(skin)},
                                                     {"old", gamedata::EncodePicture(old)},
                                                     {"new", gamedata::EncodePicture(fresh)}}));
  e.window = &window;
  e.loop.FormCreate({});
  ToPageEnd();
  // Confirms that main's background is up first; without this the later check for the new colour
  // would not prove a change.
  ASSERT_EQ(e.PB.picture().pixel(400, 300), kOld);

  // The developer starts the other script a second into the command, while it waits: from
  // inside the command's wait, or between the passes that count a sleep down.
  const uint32_t start = t.clock.tickCount();
  // Both routes below share this flag, so the other script is started once, whichever route gets
  // there first.
  bool started = false;
  const auto startOther = [&] {
    if (started || t.clock.tickCount() - start < 1000) return;
    started = true;
    EXPECT_TRUE(ScriptSelector::StartScript(e, "OTHER"));
  };
  // The hook has to be in place before the click, because the click sends main on into the command
  // and an effect waits there while the pump runs.
  t.pump.hook = startOther;
  Click();
  t.pump.hook = nullptr;
  // If the hook has already started the other script, this loop is skipped. Otherwise it
  // alternates passes with attempts, for at most 100 rounds, and the assertion after it catches a
  // start that never came.
  for (int i = 0; i < 100 && !started; ++i) {
    Pass();
    startOther();
  }
  ASSERT_TRUE(started);
  ToPageEnd(100);
  // The start comes no earlier than 1000 ticks in, so the new page has less than 3000 ticks left
  // to appear.
  EXPECT_LT(t.clock.tickCount() - start, 4000u) << "the old script's wait ran out first";
  // The new script must be waiting at its page, not merely have drawn its background.
  EXPECT_NE(e.run.WaitKind(), WaitKind::None);
  EXPECT_EQ(e.PB.picture().pixel(400, 300), kNew);
}

INSTANTIATE_TEST_SUITE_P(Waits, StartWhileTheOldScriptWaits,
                         ::testing::Values("@effect long", "@sleep 20000"));

}  // namespace
}  // namespace qrl::test
