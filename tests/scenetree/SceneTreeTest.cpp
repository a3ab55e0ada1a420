// The scene-jump tree: reading "seltree", the columns and the hover, the call of the chosen
// scene and the way back after "seltree", and trees that must not open or call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "platform/Files.h"
#include "screens/SaveSlots.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/script/CommandFixture.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kScene{90, 90, 90};
constexpr Bgr kBase{20, 60, 20};
constexpr Bgr kNormal{200, 0, 0};
constexpr Bgr kLit{0, 0, 200};

// An entry picture: the look above, a mask of white below.
Bitmap Entry(int w, Bgr look) {
  Bitmap b(w, 92);
  b.fillRect({0, 0, w, 46}, look);
  b.fillRect({0, 46, w, 46}, {255, 255, 255});
  return b;
}

const std::vector<std::string> kTree = {
    "Morning,0,sa", " Hill,0,sb:top", "  Deep,0,sc", " Room,0,sd",
    "Noon,0,se",    "Evening,0,sf",   "end",         "",
    "Only,0,sg",    "Next,0,sh",      "ALLEND",      "Lost,0,si",
};

struct SceneTreeTest : CommandFixture {
  SceneTree& tree = e.screens.sceneTree;

  SceneTreeTest() {
    InitGlyphRenderer(e);
    Bitmap base(800, 296);
    base.fill(kBase);
    std::vector<gamedata::ArchiveEntry> pictures = {
        {"TREE_BASE", gamedata::EncodePicture(base)},
        {"TREE1A", gamedata::EncodePicture(Entry(280, kNormal))},
        {"TREE1B", gamedata::EncodePicture(Entry(280, kLit))},
        {"TREE2A", gamedata::EncodePicture(Entry(330, kNormal))},
        {"TREE2B", gamedata::EncodePicture(Entry(330, kLit))},
        {"TREE3A", gamedata::EncodePicture(Entry(330, kNormal))},
        {"TREE3B", gamedata::EncodePicture(Entry(330, kLit))}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    e.archives.LoadArchiveIndexes();
    e.stage.SceneImage.fill(kScene);
    e.stage.ScreenImage.fill(kScene);
    scripts["seltree"] = kTree;
  }

  // Loads the tree and runs "main" up to its "seltree" command.
  void Open(int block = 0) {
    ASSERT_EQ(tree.LoadSelTree(), 1);
    e.run.EndSelection();
    Start({"@seltree " + std::to_string(block), "after", "@end"});
    Run();
  }
  std::vector<std::string> Captions(const std::vector<int32_t>& lines, int count) const {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
      out.push_back(tree.SelTreeBlocks[static_cast<size_t>(tree.SelTreeBlock)]
                        .SelTreeCaptions[static_cast<size_t>(lines[static_cast<size_t>(i)])]);
    return out;
  }
  std::vector<std::string> Children() const {
    return Captions({tree.SelTreeChildLines.begin(), tree.SelTreeChildLines.end()},
                    tree.SelTreeChildCount);
  }
  // What the paint box shows at (x, y): 'N' a normal entry, 'L' a lit one, 'B' the tree's
  // base, 'S' the scene. A masked entry's bytes come out one below the picture's.
  char Shown(int x, int y) const { return Look(e.PB.picture().pixel(x, y)); }
  static char Look(Bgr c) {
    if (c == kBase) return 'B';
    if (c == kScene) return 'S';
    if (c.b > 150 && c.r < 50) return 'N';
    if (c.r > 150 && c.b < 50) return 'L';
    return '?';
  }
};

// Pointer positions inside left row r and right row r.
constexpr int LeftX = 150, RightX = 500;
int RowY(int r) {
  return 370 + 46 * r;
}

TEST_F(SceneTreeTest, ReadsBlocksDepthsCaptionsAndTargets) {
  ASSERT_EQ(tree.LoadSelTree(), 1);
  const TSelTreeBlock& b0 = tree.SelTreeBlocks[0];
  EXPECT_EQ(b0.SelTreeCaptions,
            (std::vector<std::string>{"Morning", "Hill", "Deep", "Room", "Noon", "Evening"}));
  EXPECT_EQ(b0.SelTreeDepths, (std::vector<int32_t>{0, 1, 2, 1, 0, 0}));
  EXPECT_EQ(b0.SelTreeTargets[1], "sb:top");  // the label stays with its script
  // A lower-case "end" ends the block, the empty line does not count, "ALLEND" ends the data.
  EXPECT_EQ(tree.SelTreeBlocks[1].SelTreeCaptions, (std::vector<std::string>{"Only", "Next"}));
  EXPECT_EQ(tree.SelTreeBlocks[2].size(), 0);

  scripts.erase("seltree");
  EXPECT_EQ(tree.LoadSelTree(), 0);
  EXPECT_EQ(tree.SelTreeBlocks[0].size(), 0);
}

TEST_F(SceneTreeTest, DepthStopsAtNineFullBlocksSpillAndLongNamesAreRefused) {
  std::vector<std::string> data = {std::string(11, ' ') + "Far,0,sx",
                                   "Long,0," + std::string(30, 'n') + ":label",
                                   "Fits,0," + std::string(29, 'n') + ":label"};
  for (int i = 3; i < 501; ++i) data.push_back("L" + std::to_string(i) + ",0,s");
  data.push_back("end");
  data.push_back("Two,0,s");
  scripts["seltree"] = data;
  ASSERT_EQ(tree.LoadSelTree(), 1);
  const TSelTreeBlock& b0 = tree.SelTreeBlocks[0];
  EXPECT_EQ(b0.SelTreeDepths[0], 9);
  EXPECT_EQ(b0.SelTreeCaptions[0], "  Far");  // blanks past the ninth stay in the caption
  EXPECT_EQ(b0.SelTreeTargets[1], "");        // a script name over 29 bytes cannot be called
  EXPECT_EQ(b0.SelTreeTargets[2], std::string(29, 'n') + ":label");
  EXPECT_EQ(b0.size(), 500);
  // The 501st line went on into block 1, which its "end" closed.
  EXPECT_EQ(tree.SelTreeBlocks[1].SelTreeCaptions, (std::vector<std::string>{"L500"}));
  EXPECT_EQ(tree.SelTreeBlocks[2].SelTreeCaptions, (std::vector<std::string>{"Two"}));
}

TEST_F(SceneTreeTest, OpensOverTheSceneWithTheTopEntriesOnTheLeft) {
  Open();
  ASSERT_EQ(e.run.SelectMode(), SelectMode::SceneTree);
  EXPECT_EQ(
      Captions({tree.SelTreeTopLines.begin(), tree.SelTreeTopLines.end()}, tree.SelTreeTopCount),
      (std::vector<std::string>{"Morning", "Noon", "Evening"}));
  EXPECT_EQ(Shown(10, 100), 'S');
  EXPECT_EQ(Shown(10, 310), 'B');
  EXPECT_EQ(Shown(102, RowY(2)), 'N');
  EXPECT_EQ(Shown(102, RowY(3)), 'B');  // no fourth row
  EXPECT_EQ(Shown(382, RowY(0)), 'B');  // the right column is empty
  EXPECT_EQ(Look(e.stage.PreviousScreen.pixel(10, 310)), 'S');
  EXPECT_EQ(Look(e.stage.SceneImage.pixel(102, RowY(0))), 'L');
}

TEST_F(SceneTreeTest, ChildrenOfATopEntry) {
  struct Case {
    std::vector<std::string> block;
    std::vector<std::string> children;
  };
  const std::vector<Case> cases = {
      // Deeper lines are passed over; a shallower one ends the list.
      {{"X,0,s", " A,0,s", "  B,0,s", " C,0,s", "Y,0,s", " D,0,s"}, {"A", "C"}},
      // A top entry followed by another lists every following top entry.
      {{"X,0,s", "Y,0,s", " A,0,s", "Z,0,s"}, {"Y", "Z"}},
      // The last line of its block has none.
      {{"X,0,s"}, {}},
      // At most five.
      {{"X,0,s", " 1,0,s", " 2,0,s", " 3,0,s", " 4,0,s", " 5,0,s", " 6,0,s"},
       {"1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    scripts["seltree"] = c.block;
    Open();
    tree.SceneTreeMouseMove(LeftX, RowY(0));
    EXPECT_EQ(Children(), c.children) << c.block[1 % c.block.size()];
    EXPECT_EQ(tree.SelTreeHover, 1);
  }
}

TEST_F(SceneTreeTest, HoverLightsTheRowAndKeepsTheChoiceOnTheWayRight) {
  Open();
  tree.SceneTreeMouseMove(LeftX, RowY(0));
  EXPECT_EQ(tree.SelTreeTarget, "sa");
  EXPECT_EQ(Children(), (std::vector<std::string>{"Hill", "Room"}));
  EXPECT_EQ(Shown(102, RowY(0)), 'L');
  EXPECT_EQ(Shown(382, RowY(1)), 'N');

  // Into the empty part of the right column and along the gap between the columns.
  for (auto [x, y] : {std::pair{RightX, RowY(3)}, std::pair{370, RowY(0)}}) {
    tree.SceneTreeMouseMove(x, y);
    EXPECT_EQ(tree.SelTreeHover, 1);
    EXPECT_EQ(tree.SelTreeTarget, "sa");
  }
  tree.SceneTreeMouseMove(RightX, RowY(1));
  EXPECT_EQ(tree.SelTreeHover, 7);
  EXPECT_EQ(tree.SelTreeTarget, "sd");
  EXPECT_EQ(Shown(382, RowY(1)), 'L');
  EXPECT_EQ(Shown(382, RowY(0)), 'N');
  EXPECT_EQ(Shown(102, RowY(0)), 'L');  // the path stays lit

  // From a right entry the sticky zone ends below the last child.
  tree.SceneTreeMouseMove(RightX, RowY(3));
  EXPECT_EQ(tree.SelTreeHover, 0);
  EXPECT_EQ(tree.SelTreeTarget, "");
  EXPECT_EQ(tree.SelTreeChildCount, 0);
  EXPECT_EQ(Shown(382, RowY(0)), 'B');
  EXPECT_EQ(Shown(102, RowY(0)), 'N');
}

// The screen image keeps the entries unlit: a repaint (the window mapped again) shows the
// hovered entry still lit, with the top entry its column hangs from.
TEST_F(SceneTreeTest, ARepaintKeepsTheHoveredEntryLit) {
  Open();
  const auto repaint = [&] {
    e.PB.picture().fill({1, 2, 3});
    e.stage.PBPaint();
  };
  tree.SceneTreeMouseMove(LeftX, RowY(1));
  repaint();
  EXPECT_EQ(Shown(102, RowY(1)), 'L');
  EXPECT_EQ(Shown(102, RowY(0)), 'N');
  tree.SceneTreeMouseMove(LeftX, RowY(0));
  tree.SceneTreeMouseMove(RightX, RowY(1));
  repaint();
  EXPECT_EQ(Shown(382, RowY(1)), 'L');
  EXPECT_EQ(Shown(382, RowY(0)), 'N');
  EXPECT_EQ(Shown(102, RowY(0)), 'L');
  EXPECT_EQ(Shown(102, RowY(1)), 'N');
}

TEST_F(SceneTreeTest, ClickCallsTheSceneAtItsLabelAndItsEndComesBack) {
  scripts["sb"] = {"skipped", ":top", "in hill", "@end"};
  Open();
  const uint32_t afterTree = Position();
  tree.SceneTreeMouseMove(LeftX, RowY(0));
  tree.SceneTreeMouseMove(RightX, RowY(0));
  ASSERT_EQ(tree.SelTreeTarget, "sb:top");
  s.choices.CommitChoice(MouseButton::Left);

  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_EQ(s.interpreter.ScriptName.view(), "sb");
  EXPECT_EQ(s.interpreter.CallDepth, 1);
  EXPECT_EQ(s.interpreter.CallStackNames[0].view(), "main");
  EXPECT_EQ(s.interpreter.CallStackReturns[0], static_cast<int32_t>(afterTree));
  EXPECT_EQ(NextLine(), "in hill");
  EXPECT_EQ(Shown(10, 310), 'S');  // the scene is back
  EXPECT_EQ(e.run.inputLock.Depth(), 0);

  Run();  // "in hill" waits for a click
  e.run.EndWait();
  Run();  // "@end"
  EXPECT_EQ(s.interpreter.ScriptName.view(), "main");
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(NextLine(), "after");
}

// A game loaded while the chosen entry blinks stays as it was loaded: no call is made in it.
TEST_F(SceneTreeTest, ALoadWhileTheEntryBlinksMakesNoCallInTheLoadedGame) {
  scripts["sb"] = {"skipped", ":top", "in hill", "@end"};
  Open();
  e.archives.LoadedScriptName = "main";  // the script a load reads again
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));
  tree.SceneTreeMouseMove(LeftX, RowY(0));
  tree.SceneTreeMouseMove(RightX, RowY(0));
  ASSERT_EQ(tree.SelTreeTarget, "sb:top");
  bool loaded = false;
  t.pump.hook = [&] {
    if (loaded) return;
    loaded = true;
    ASSERT_TRUE(e.screens.saveSlots.LoadSlot(1, true));
  };
  s.choices.CommitChoice(MouseButton::Left);
  t.pump.hook = nullptr;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(s.interpreter.ScriptName.view(), "main");
  EXPECT_EQ(s.interpreter.CallDepth, 0);
  EXPECT_EQ(NextLine(), "@seltree 0") << "where the slot goes on";
}

TEST_F(SceneTreeTest, ClicksThatCannotCallLeaveTheTreeOpen) {
  struct Case {
    const char* what;
    int hoverY;
    int depth;
  };
  // sa is missing from the scripts; the full stack has no room for another call.
  for (const Case& c : {Case{"empty area", 20, 0}, Case{"missing script", RowY(0), 0},
                        Case{"full call stack", RowY(1), 9}}) {
    scripts["se"] = {"noon"};
    Open();
    s.interpreter.CallDepth = c.depth;
    tree.SceneTreeMouseMove(LeftX, c.hoverY);
    s.choices.CommitChoice(MouseButton::Left);
    EXPECT_EQ(e.run.SelectMode(), SelectMode::SceneTree) << c.what;
    EXPECT_EQ(s.interpreter.ScriptName.view(), "main") << c.what;
    EXPECT_EQ(s.interpreter.CallDepth, c.depth) << c.what;
    EXPECT_EQ(NextLine(), "after") << c.what;
  }
}

TEST_F(SceneTreeTest, BlocksWithNothingToChooseDoNotOpen) {
  scripts["seltree"] = {" Child,0,s", "end", "Top,0,s"};
  for (int block : {-1, 0, 2, 11, 12}) {
    Open(block);
    EXPECT_EQ(e.run.SelectMode(), SelectMode::None) << block;  // the script goes on
    EXPECT_EQ(NextLine(), "after") << block;
  }
}

TEST_F(SceneTreeTest, AtMostFiveTopEntriesAndTheReturnToTitleClosesTheTree) {
  scripts["seltree"] = {"1,0,s", "2,0,s", "3,0,s", "4,0,s", "5,0,s", "6,0,s"};
  Open();
  EXPECT_EQ(tree.SelTreeTopCount, 5);
  tree.SceneTreeMouseMove(LeftX, RowY(5));
  EXPECT_EQ(tree.SelTreeHover, 0);

  scripts["STITLE"] = {"title"};
  s.interpreter.ReturnToTitle();
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
}

// The demo's ending offers its tree: the second route, picked there, plays from inside the
// choice and the story comes back to the ending through its chain.
TEST_F(SceneTreeTest, TheDemoTreeGoesBackToTheChoice) {
  for (const char* name : {"main", "sub", "ending", "seltree"}) scripts[name] = DemoScript(name);
  ASSERT_EQ(tree.LoadSelTree(), 1);
  Load(scripts["ending"]);
  s.interpreter.ScriptName = "ending";
  s.interpreter.CallDepth = 0;
  for (int pass = 0; pass < 100 && e.run.SelectMode() == SelectMode::None; ++pass) {
    e.run.EndWait();
    Run();
  }
  ASSERT_EQ(e.run.SelectMode(), SelectMode::SceneTree);
  EXPECT_EQ(tree.SelTreeTopCount, 2);
  tree.SceneTreeMouseMove(LeftX, RowY(0));
  tree.SceneTreeMouseMove(RightX, RowY(1));
  EXPECT_EQ(tree.SelTreeTarget, "main:room");
  s.choices.CommitChoice(MouseButton::Left);
  EXPECT_EQ(s.interpreter.ScriptName.view(), "main");
  EXPECT_EQ(s.interpreter.CallDepth, 1);
  for (int pass = 0; pass < 300 && s.interpreter.ScriptName != "ending"; ++pass) {
    e.run.EndWait();
    Run();
  }
  EXPECT_EQ(s.vars.V(20), 2);             // the room's route ran
  EXPECT_EQ(s.interpreter.CallDepth, 0);  // the chain to the ending empties the stack
}

// Each entry of the demo's tree starts its scene before the first page: the player never
// reads a page over the ending's evening with the window and its buttons gone.
TEST_F(SceneTreeTest, EachDemoTreeTargetSetsItsSceneBeforeItsFirstPage) {
  for (const char* name : {"main", "sub", "ending", "seltree"}) scripts[name] = DemoScript(name);
  ASSERT_EQ(tree.LoadSelTree(), 1);
  struct Entry {
    int left, right;  // the rows hovered (no right one: -1)
    const char* scene;
  };
  const Entry entries[] = {
      {0, -1, "bg_hill"}, {0, 0, "#hill_house"}, {0, 1, "bg_room"}, {1, -1, "bg_night"}};
  for (const auto& [left, right, scene] : entries) {
    Load(scripts["ending"]);
    s.interpreter.ScriptName = "ending";
    s.interpreter.CallDepth = 0;
    e.run.EndSelection();
    for (int pass = 0; pass < 100 && e.run.SelectMode() == SelectMode::None; ++pass) {
      e.run.EndWait();
      Run();
    }
    ASSERT_EQ(e.run.SelectMode(), SelectMode::SceneTree);
    tree.SceneTreeMouseMove(LeftX, RowY(left));
    if (right >= 0) tree.SceneTreeMouseMove(RightX, RowY(right));
    const std::string target = tree.SelTreeTarget;
    s.choices.CommitChoice(MouseButton::Left);
    for (int pass = 0; pass < 100 && e.run.WaitKind() == WaitKind::None; ++pass) Run();
    EXPECT_EQ(e.stage.scene.BackgroundName, scene) << target;
    EXPECT_NE(e.run.WaitKind(), WaitKind::None) << target;
  }
}

}  // namespace
}  // namespace qrl::test
