// The script editor's logic: where the running script stands in its source, the kinds of
// edited lines, the composer and the insertion of its line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

struct ScriptEditorTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  ScriptEditor& editor = e.dev.editor;
  std::string folder = t.dir.file("src");

  // The running script: `count` lines "line N", each line N + 1 bytes long with its NUL.
  void Run(const std::string& name, int count) {
    TScriptBuffer& script = e.archives.ScriptText;
    script.length = 0;
    for (int i = 0; i < count; ++i) {
      const std::string line = "L" + std::to_string(i);
      std::memcpy(script.text.data() + script.length, line.c_str(), line.size() + 1);
      script.length += static_cast<uint32_t>(line.size() + 1);
    }
    e.archives.LoadedScriptName = name;
  }
  // A source folder holding `name` with `count` lines.
  void Source(const std::string& name, int count) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
    std::string text;
    for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(files::WriteAtomic(folder + "/" + name, Bytes(text.begin(), text.end())));
    e.dev.sources.ScriptFolder = folder;
    e.dev.sources.Clear();
    e.dev.sources.ScanScriptFolder(folder);
  }
  int32_t PositionOf(int line) { return ScriptEditor::LinePositions(e.archives.ScriptText)[line]; }
};

TEST_F(ScriptEditorTest, OpensTheRunningScriptsSourceNearItsLineAndRestartsTenLinesEarlier) {
  Run("main", 30);
  Source("MAIN.S", 30);
  struct Case {
    int atLine;
    int scroll, restartLine;
  };
  for (const Case c : {Case{15, 11, 5}, Case{3, 0, 0}, Case{12, 8, 2}}) {
    editor.Open(PositionOf(c.atLine) - 1);  // inside the line before: that line's end
    ASSERT_TRUE(editor.HasSource());
    EXPECT_EQ(editor.ScriptSourceLines.size(), 30u);
    EXPECT_EQ(editor.ScrollLine(), c.scroll) << c.atLine;
    editor.RestartEarlier(30);
    EXPECT_EQ(editor.Tag, PositionOf(c.restartLine)) << c.atLine;
  }
  // Past the last line: the restart counts back from the end.
  editor.Open(static_cast<int32_t>(e.archives.ScriptText.length) + 5);
  editor.RestartEarlier(30);
  EXPECT_EQ(editor.Tag, PositionOf(20));
}

TEST_F(ScriptEditorTest, ASourceLongerThanTheRunningScriptStaysInsideTheLineTable) {
  Run("main", 5);
  Source("main.s", 40);
  editor.Open(1000);
  EXPECT_EQ(editor.ScrollLine(), 36);  // no line of the table reaches 1000
  editor.RestartEarlier(40);
  EXPECT_EQ(editor.Tag, PositionOf(4));  // line 30 lies beyond the table: its last entry
}

TEST_F(ScriptEditorTest, TheCurrentScriptIsFoundByNameOnEveryOpening) {
  Source("sub/Main.S", 3);
  Run("MAIN", 3);
  editor.Open(0);
  EXPECT_TRUE(editor.HasSource());
  EXPECT_EQ(editor.ScriptSourceLines, (std::vector<std::string>{"L0", "L1", "L2"}));

  // Another script runs, which the folder does not hold: no source, nothing to save.
  Run("OTHER", 3);
  editor.Open(0);
  EXPECT_FALSE(editor.HasSource());
  EXPECT_TRUE(editor.ScriptSourceLines.empty());
  // And a folder never chosen holds nothing at all.
  e.dev.CreateAliasLists();
  Run("MAIN", 3);
  editor.Open(0);
  EXPECT_FALSE(editor.HasSource());
}

TEST_F(ScriptEditorTest, EditedLinesAreClassifiedByTheirFirstCharacters) {
  struct Case {
    const char* line;
    int32_t bit;
  };
  for (const Case c :
       {Case{"@bg room", kEditPicture}, Case{"*Spr a,b", kEditPicture}, Case{"@gr x", kEditPicture},
        Case{"@bgm 1", kEditPicture}, Case{"@If v1==2", kEditBranch}, Case{"{", kEditBranch},
        Case{"}", kEditBranch}, Case{"@wait 10", kEditCommand}, Case{"*", kEditCommand},
        Case{"!v1=2", kEditVariable}, Case{";note", kEditOther}, Case{"hello", kEditText},
        Case{"\x82\xA0", kEditText}, Case{"", 0}}) {
    EXPECT_EQ(ScriptEditor::ClassifyLine(c.line), c.bit) << c.line;
  }
  editor.Open(0);
  editor.NoteEdit(6, "!v1=1");
  editor.NoteEdit(2, ";x");
  EXPECT_EQ(editor.EditedLine, 3);
  EXPECT_EQ(editor.EditCategories, kEditVariable | kEditOther);
}

TEST_F(ScriptEditorTest, TheComposerBuildsTheLineAndPicksIntoTheScene) {
  editor.EditorBackgroundName = "ROOM";
  editor.EditorSpriteList = "AYA,BEN";
  editor.EditorSpriteCount = 2;
  editor.Open(0);
  EXPECT_EQ(editor.Checked(), ComposerSlot::Left);
  EXPECT_EQ(editor.ComposedLine(), "@spr AYA,BEN");

  editor.PickPicture("CID");
  EXPECT_EQ(editor.EditorSpriteList, "CID,BEN");
  EXPECT_EQ(editor.ComposedLine(), "@spr CID,BEN");
  editor.CheckComposer(ComposerSlot::Three2);
  EXPECT_EQ(editor.ComposedLine(), "@spr ,,");
  editor.PickPicture("DAN");
  EXPECT_EQ(editor.EditorSpriteList, ",DAN,");
  editor.CheckComposer(ComposerSlot::Bg);
  EXPECT_EQ(editor.ComposedLine(), "@bg ROOM");
  editor.PickPicture("HALL");
  EXPECT_EQ(editor.EditorBackgroundName, "HALL");
  EXPECT_EQ(editor.ComposedLine(), "@bg HALL");

  editor.EditorSpriteCount = 7;  // a layout the composer does not know checks nothing
  editor.Open(0);
  editor.PickPicture("X");
  EXPECT_EQ(editor.ComposedLine(), "@bg HALL");
}

TEST_F(ScriptEditorTest, InsertionGoesAboveTheCaretOrReplacesTheLastSceneCommandsLine) {
  Run("main", 10);
  editor.EditorSpriteMark = PositionOf(6);
  editor.EditorBackgroundMark = PositionOf(2);
  editor.EditorSpriteCount = 1;
  editor.Open(0);
  using I = ScriptEditor::Insertion;
  I at = editor.Insert(4, 10);
  EXPECT_EQ(at.kind, I::InsertAt);
  EXPECT_EQ(at.line, 4);
  EXPECT_EQ(editor.EditedLine, 5);
  EXPECT_EQ(editor.EditCategories, kEditPicture);

  at = editor.Insert(10, 10);  // caret after the last line: the sprite command's line
  EXPECT_EQ(at.kind, I::ReplaceAt);
  EXPECT_EQ(at.line, 6);
  editor.CheckComposer(ComposerSlot::Bg);
  at = editor.Insert(10, 10);
  EXPECT_EQ(at.line, 2);
  EXPECT_EQ(editor.EditedLine, 3);

  editor.EditorBackgroundMark = 100000;  // no line reaches it: nothing changes
  EXPECT_EQ(editor.Insert(10, 10).kind, I::Nothing);
  EXPECT_EQ(editor.EditedLine, 11);
}

TEST_F(ScriptEditorTest, LinesKeepTheirBytesThroughTheTextWidget) {
  std::filesystem::create_directories(folder);
  // A line with a byte CP932 cannot say, a plain line, line ends of all three kinds.
  const std::string text = "a\x80z\r\nplain\rlast\nend";
  ASSERT_TRUE(files::WriteAtomic(folder + "/MAIN.S", Bytes(text.begin(), text.end())));
  e.dev.sources.ScriptFolder = folder;
  e.dev.sources.ScanScriptFolder(folder);
  Run("MAIN", 1);
  editor.Open(0);
  ASSERT_EQ(editor.ScriptSourceLines, (std::vector<std::string>{"a\x80z", "plain", "last", "end"}));
  for (const std::string& line : editor.ScriptSourceLines)
    EXPECT_EQ(EditTextToCp932(Cp932ToEditText(line)), line);
  EXPECT_EQ(JoinTextLines({"a", "b"}), "a\r\nb\r\n");
}

// What the editor tells the author about the running script's source when it opens.
TEST_F(ScriptEditorTest, OpeningSaysWhatBecameOfTheSource) {
  using S = ScriptEditor::SourceState;
  Run("main", 3);
  editor.Open(0);
  EXPECT_EQ(editor.Source, S::NoFolder);
  Source("MAIN.S", 3);
  Run("replay", 3);  // a script with no source in the folder
  editor.Open(0);
  EXPECT_EQ(editor.Source, S::NoSource);
  Run("main", 3);
  editor.Open(0);
  EXPECT_EQ(editor.Source, S::Loaded);
  EXPECT_FALSE(editor.StagedLeftover);

  const std::string path = folder + "/MAIN.S";
  std::filesystem::remove(path);  // deleted since the folder was scanned
  editor.Open(0);
  EXPECT_EQ(editor.Source, S::NoSource);
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);  // there, but not a file to read
  editor.Open(0);
  EXPECT_EQ(editor.Source, S::Unreadable);
  EXPECT_FALSE(editor.HasSource());
}

}  // namespace
}  // namespace qrl::test
