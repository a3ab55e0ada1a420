// The developer controls' logic: the watch list, the script folder, dropped files, the editor's
// hand-over of the script position and the background pictures of "$DEBUG_OUT".
#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each test gets a fresh engine. `e` and `dev` are references into `t`, so `t` has to stay the
// first member: members are initialised in the order they are declared.
struct DevToolsTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  DevTools& dev = e.dev;

  // Writes a one-byte file, enough for the folder scans, which are checked here by names and
  // paths. A failed ASSERT leaves just this helper, so the calling test would run on.
  void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(files::WriteAtomic(path, Bytes{'x'}));
  }
  void Scripts() {
    // The index is loaded only after the file is written, so that both scripts can be found by
    // name. In "main" each line is one character plus its end, so line "b" starts at position 2.
    gamedata::WriteFile(
        files::Join(t.platform.gameFolder, "zv_data.qrl"),
        gamedata::WriteArchive(IndexLayout::Script, {{"main", gamedata::EncodeScript("a\nb\n")},
                                                     {"op_b", gamedata::EncodeScript("c\n")}}));
    e.archives.LoadDataArchiveIndex();
  }
};

TEST_F(DevToolsTest, WatchEntriesShowTheValuesTheyName) {
  e.script.vars.V(12) = -7;
  e.script.vars.S(SysVar::BgmPlaying) = 33;
  e.script.FlagBitsE.Set(3);
  struct Case {
    const char* caption;
    const char* shown;
  };
  // "V0123" shows V(12), not V(123): digits past the third do not count. "F3" stays 0 although the
  // E flag of the same number is set, so the two letters read different stores.
  const Case cases[] = {{"v012", "-7"}, {"V12", "-7"}, {"V0123", "-7"}, {"S005", "33"},
                        {"E3", "1"},    {"F3", "0"},   {"G1", "0"},     {"T2", "0"},
                        {"V-12", ""},   {"VAB", ""},   {"V", ""},       {"V1X", ""}};
  // Malformed captions such as "V1X" are accepted as entries and simply show nothing. An empty
  // caption is the one refused.
  for (const Case& c : cases) ASSERT_TRUE(dev.watch.Add(c.caption));
  EXPECT_FALSE(dev.watch.Add(""));

  // 16 is a multiple of 16, so the switch alone keeps the value empty here.
  dev.watch.Refresh(16);  // the watcher is off
  EXPECT_EQ(dev.watch.Entries()[0].value, "");
  dev.watch.Enabled = true;
  dev.watch.Refresh(17);  // not a 16th tick
  EXPECT_EQ(dev.watch.Entries()[0].value, "");
  dev.watch.Refresh(32);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(dev.watch.Entries()[i].value, cases[i].shown) << cases[i].caption;
  // The entry was added as "v012"; captions are kept in upper case.
  EXPECT_EQ(dev.watch.Entries()[0].caption, "V012");
}

TEST_F(DevToolsTest, AddingAWatchWritesTheListToTheIniFileAndDeletingDoesNot) {
  // Names the ini section the watch list is written to and read back from below.
  e.config.RegistrySection = "GAME";
  ASSERT_TRUE(dev.watch.Add("v1"));
  ASSERT_TRUE(dev.watch.Add("s2"));
  ASSERT_TRUE(dev.watch.Delete(0));
  EXPECT_FALSE(dev.watch.Delete(5));
  EXPECT_EQ(dev.watch.Entries().size(), 1u);
  const DebugIni ini(dev.DebugIniPath);
  // The file still counts two entries although one is left in memory, because the deletion wrote
  // nothing.
  EXPECT_EQ(ini.ReadInt("GAME", "WatchCount", 0), 2);
  EXPECT_EQ(ini.Read("GAME", "Watch00"), "V1");
  EXPECT_EQ(ini.Read("GAME", "Watch01"), "S2");
  dev.CheckBox3Click(true);
  // `ini` was built before the click, yet it sees the new value.
  EXPECT_EQ(ini.ReadInt("DBG", "DBG_EDIT_ENA", 0), 1);
}

TEST_F(DevToolsTest, TheFolderScanFindsSourcesAtAnyDepthAndFollowsNoLink) {
  const std::string root = t.dir.file("src");
  Touch(root + "/_config.S");
  Touch(root + "/a/B.S");
  Touch(root + "/a/deep/er/c.s");
  Touch(root + "/x.S.txt");
  Touch(root + "/Z.S");
  Touch(t.dir.file("elsewhere/SECRET.S"));
  // Followed, this link back to the root would list the same sources again and again; the next two
  // would bring in SECRET.S from outside.
  fs::create_directory_symlink(root, root + "/a/loop");
  fs::create_directory_symlink(t.dir.file("elsewhere"), root + "/away");
  fs::create_symlink(t.dir.file("elsewhere/SECRET.S"), root + "/LINKED.S");

  dev.sources.ScanScriptFolder(root);
  // A folder's own files come before those of its subfolders. Within a folder the order is by
  // byte, so "Z" (0x5A) precedes "_" (0x5F). "x.S.txt" is left out because its last extension is
  // not ".S".
  EXPECT_EQ(dev.sources.SourceScriptNames, (Names{"Z", "_config", "B", "c"}));
  EXPECT_EQ(dev.sources.SourceScriptPaths[3], root + "/a/deep/er/c.s");
  // The lookup ignores case: the name is listed as "c".
  EXPECT_EQ(dev.sources.IndexOf("C"), 3);
  EXPECT_TRUE(dev.sources.IsScriptFolder());
}

TEST_F(DevToolsTest, ChoosingAFolderAsksUntilOneHoldsTheGameDefinition) {
  Touch(t.dir.file("wrong/ONLY.S"));
  Touch(t.dir.file("right/_CONFIG.S"));
  Touch(t.dir.file("right/MAIN.S"));
  dev.sources.ScriptFolder = t.dir.file("wrong");
  Names asked;
  // The callback is given the folder that failed and returns the next one to try, or nullopt to
  // cancel.
  dev.sources.ChooseScriptFolder([&](const std::string& current) {
    asked.push_back(current);
    return std::optional<std::string>(t.dir.file("right"));
  });
  // Asked once only: "right" holds _CONFIG.S, which ends the loop.
  EXPECT_EQ(asked, Names{t.dir.file("wrong")});
  EXPECT_EQ(dev.sources.SourceScriptNames, (Names{"MAIN", "_CONFIG"}));  // none of "wrong"
  EXPECT_EQ(dev.DebugIniFile.Read("DBG", "DBG_SCRIPT_PATH"), t.dir.file("right"));

  dev.sources.ScriptFolder = t.dir.file("wrong");
  dev.sources.ChooseScriptFolder([](const std::string&) { return std::nullopt; });  // cancel
  // After a cancel the unsuitable folder and its scanned names remain in place.
  EXPECT_EQ(dev.sources.SourceScriptNames, Names{"ONLY"});
  EXPECT_EQ(dev.sources.ScriptFolder, t.dir.file("wrong"));
}

TEST_F(DevToolsTest, ADroppedSourceRunsTheArchiveScriptOfItsName) {
  Scripts();
  ASSERT_TRUE(e.script.LoadScript("main", 1));
  // Name and depth are set by hand so that a refused drop can be seen to leave both alone.
  e.script.interpreter.ScriptName = "MAIN";
  e.script.interpreter.CallDepth = 2;
  struct Case {
    const char* path;
    bool runs;
  };
  // In turn: a wrong extension, a name the archive lacks, no extension at all, and an ".s" that is
  // not the last extension.
  for (const Case c : {Case{"/tmp/x.txt", false}, Case{"/tmp/NOPE.S", false}, Case{"/tmp/S", false},
                       Case{"/tmp/op_b.s.bak", false}}) {
    EXPECT_FALSE(dev.DropFile(c.path)) << c.path;
  }
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "MAIN");
  EXPECT_EQ(e.script.interpreter.CallDepth, 2);
  // The test creates no such file: the path supplies just the name, and the script itself comes
  // from the archive. The match ignores case.
  EXPECT_TRUE(dev.DropFile("/home/dev/src/op_b.s"));
  EXPECT_EQ(e.script.interpreter.ScriptName.view(), "OP_B");
  // The drop starts the script afresh, so the two pending call levels are gone.
  EXPECT_EQ(e.script.interpreter.CallDepth, 0);
  EXPECT_EQ(e.archives.LoadedScriptName, "OP_B");
}

TEST_F(DevToolsTest, TheEditorRestartsTheScriptOnlyWhenItMovedThePosition) {
  Scripts();
  ASSERT_TRUE(e.script.LoadScript("main", 1));
  e.archives.ScriptText.position = 2;
  // Cleared so that a restart, which sets it to 1, can be told from an unchanged position.
  e.script.interpreter.FetchNextLine = 0;
  const int32_t tag = dev.BeginScriptEditor();
  EXPECT_EQ(tag, 2);
  EXPECT_FALSE(e.run.InterpreterEnabled());
  dev.EndScriptEditor(tag);
  EXPECT_EQ(e.script.interpreter.FetchNextLine, 0);
  EXPECT_TRUE(e.run.InterpreterEnabled());

  // The script still stands at 2, so 0 counts as a move: the position is set and the next line is
  // fetched from there.
  dev.EndScriptEditor(0);
  EXPECT_EQ(e.archives.ScriptText.position, 0u);
  EXPECT_EQ(e.script.interpreter.FetchNextLine, 1);
}

TEST_F(DevToolsTest, BackgroundSetsArePicturesOnlyInDeveloperModeAndStayInTheirFolder) {
  const std::string bmp = files::Join(t.platform.gameFolder, "BMP");
  dev.RenderBackgroundSets({":ROOM"});
  // Outside developer mode not even the folder is created.
  EXPECT_FALSE(fs::exists(bmp));

  dev.DeveloperMode = true;
  // The slash in "../UP" becomes "_", which keeps the file inside BMP as ".._UP.bmp". A bare ":"
  // has no name and yields no file, hence the count of two below.
  dev.RenderBackgroundSets({":ROOM", ":../UP", ":"});
  const auto room = files::ReadAll(bmp + "/ROOM.bmp", files::kAnySize);
  ASSERT_TRUE(room);
  const Bitmap& layer = e.stage.scene.BackgroundLayer;
  // A BMP has a 14-byte file header and a 40-byte info header, then three bytes per pixel. Rows
  // are padded to a multiple of four bytes, so this sum holds only while width * 3 is such a
  // multiple.
  EXPECT_EQ(room->size(), 54u + static_cast<size_t>(layer.width()) * 3 * layer.height());
  EXPECT_EQ((*room)[0], 'B');
  EXPECT_TRUE(fs::exists(bmp + "/.._UP.bmp"));
  EXPECT_FALSE(fs::exists(t.platform.gameFolder + "/UP.bmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(bmp), fs::directory_iterator()), 2);

  // A link in place of the folder is not written through.
  fs::remove_all(bmp);
  fs::create_directory(t.dir.file("away"));
  fs::create_directory_symlink(t.dir.file("away"), bmp);
  dev.RenderBackgroundSets({":ROOM"});
  EXPECT_TRUE(fs::is_empty(t.dir.file("away")));
}

}  // namespace
}  // namespace qrl::test
