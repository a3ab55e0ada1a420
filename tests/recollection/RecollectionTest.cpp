// The recollection: the scene list and its seen marks, the record slots in "kaiso.dat", the grid
// and the slot editing, the double-click window, playback of a scene or a slot and the return to
// the screen, and the slideshow on the fake clock.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "screens/Recollection.h"
#include "screens/SaveFormats.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/Effects.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"
#include "tests/support/RecordingWindowHost.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

using Slot = std::vector<int32_t>;

const char* kList =
    ":SETTING\n本編,おまけ\nSIDE\n:本編\n*第一章\n朝,s_a\n昼,s_b\n*\n夜,s_c\n:おまけ\n星,s_d\n"
    ":SIDE\n月,s_e\n長,a_script_name_of_28_bytes___\n:END\n";

Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

struct RecollectionTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  Recollection& rec = e.screens.recollection;
  Interpreter& in = e.script.interpreter;
  RecordingWindowHost host;

  RecollectionTest() {
    InitGlyphRenderer(e);
    e.AttachHost(host);
    std::vector<gamedata::ArchiveEntry> pictures = {
        {"SS_KAISO", gamedata::EncodePicture(Solid(800, 600, Bgr{20, 20, 20}))},
        {"SS_KAISO2", gamedata::EncodePicture(Solid(800, 600, Bgr{90, 90, 90}))},
        {"APIC", gamedata::EncodePicture(Solid(800, 600, Bgr{0, 0, 200}))}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    Scripts(kList);
  }
  ~RecollectionTest() override { e.DetachHost(host); }

  void Scripts(const std::string& list, const std::string& slideshow = "") {
    std::vector<gamedata::ArchiveEntry> entries = {
        {"sys_flashbak", gamedata::EncodeScript(list)},
        {"main", gamedata::EncodeScript("one\n@kaisou\ntwo\n")},
        {"s_a", gamedata::EncodeScript(slideshow.empty() ? "text\n" : slideshow)},
        {"s_b", gamedata::EncodeScript("text\n")},
        {"s_c", gamedata::EncodeScript("text\n")},
        {"k_s_a", gamedata::EncodeScript("@end\n")},
        {"k_s_b", gamedata::EncodeScript("@end\n")},
        {"k_s_d", gamedata::EncodeScript("@end\n")}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_data.qrl"),
                        gamedata::WriteArchive(IndexLayout::Script, entries));
    e.archives.LoadArchiveIndexes();
    e.archives.LoadDataArchiveIndex();
    rec.LoadRecollectionList();
  }

  void SetSlot(int n, const Slot& entries) {
    auto& slot = rec.RecollectionSlots[static_cast<size_t>(n)];
    slot.fill(0);
    std::copy(entries.begin(), entries.end(), slot.begin());
  }
  Slot SlotOf(int n) const {
    Slot out;
    for (int32_t q : rec.RecollectionSlots[static_cast<size_t>(n)])
      if (q != 0) out.push_back(q);
    return out;
  }
  // Opens the screen from "main" at a known place of its script.
  void Open() {
    ASSERT_TRUE(e.script.commands.LoadMainScript("main"));
    in.ScriptName = "MAIN";
    in.CallDepth = 1;
    in.CallStackNames[0] = "CALLER";
    e.archives.ScriptText.position = 4;
    rec.OpenRecollection();
  }
  // Runs the replayed script to its "end".
  void RunScene() {
    const std::string scene = in.ScriptName.str();
    for (int i = 0; i < 5 && in.ScriptName == scene && e.screens.ReplayKind == 2; ++i)
      in.RunScript();
  }
  bool Shown(MenuItem item) const { return e.run.Menus.IsVisible(item); }
};

TEST_F(RecollectionTest, TheListGivesGroupsSubTabsAndScenes) {
  EXPECT_EQ(rec.RecollectionGroupCount, 2);
  EXPECT_EQ(rec.SubTabCounts[0], 2);
  EXPECT_EQ(rec.SubTabLabels[0][1], Utf8ToCp932(":おまけ"));
  EXPECT_EQ(rec.SubTabLabels[1][0], ":SIDE");
  const std::vector<std::string> scripts = {"", "",    "S_A", "S_B", "", "S_C",
                                            "", "S_D", "",    "S_E", "", ""};
  EXPECT_EQ(rec.RecollectionScriptNames, scripts)
      << "a name whose replay script name would not fit is no scene";
  EXPECT_EQ(rec.RecollectionDisplayNames.back(), ":END");

  // Nine group lines: the ninth has no tab.
  std::string many = ":SETTING\n";
  for (int g = 0; g < 9; ++g) many += "G" + std::to_string(g) + "\n";
  Scripts(many + ":G0\nA,S_A\n:END\n");
  EXPECT_EQ(rec.RecollectionGroupCount, 8);
}

TEST_F(RecollectionTest, LoadingAnOrdinaryScriptMarksItsSceneAndTheHeaderAbove) {
  ASSERT_TRUE(e.script.LoadScript("k_s_a", 1));
  EXPECT_FALSE(e.script.SceneSeenBits.Test(2)) << "a replay does not mark its scene";
  ASSERT_TRUE(e.script.LoadScript("s_c", 1));
  EXPECT_TRUE(e.script.SceneSeenBits.Test(5));
  EXPECT_FALSE(e.script.SceneSeenBits.Test(4)) << "a \"*\" alone is no header";
  EXPECT_TRUE(e.script.SceneSeenBits.Test(1));
  EXPECT_FALSE(e.script.SceneSeenBits.Test(3));
}

TEST_F(RecollectionTest, TheGridPlacesHeadersOnRowsAndShowsSeenScenes) {
  ASSERT_TRUE(e.script.LoadScript("s_a", 1));
  rec.OpenRecollection();
  std::array<int32_t, 150> cells{};
  cells[3] = 2;  // the header takes row 0; 朝 is cell 3, 昼 cell 4 unseen; "*" takes no row
  EXPECT_EQ(rec.GridCellScenes, cells);

  // A sub-tab whose list needs more than 150 cells is cut at the last one.
  std::string list = ":SETTING\nLONG\n:LONG\n";
  for (int i = 0; i < 74; ++i) list += "*H" + std::to_string(i) + "\nX,S_A\n";
  Scripts(list + ":END\n");
  ASSERT_TRUE(e.script.LoadScript("s_a", 1));
  for (int i = 1; i < 149; ++i) e.script.SceneSeenBits.Set(i);
  rec.DrawRecollectionGrid();
  EXPECT_EQ(rec.GridCellScenes[147], 50);
}

TEST_F(RecollectionTest, DroppingEditsTheCurrentSlot) {
  struct Case {
    const char* what;
    Slot before;
    int source;  // grid cell + 1, or 200 + row
    int x, row;
    Slot after;
  };
  Slot full(25);
  for (int i = 0; i < 25; ++i) full[static_cast<size_t>(i)] = 100 + i;
  Slot fullAfter = full;
  fullAfter.insert(fullAfter.begin(), 7);
  fullAfter.pop_back();
  const Case cases[] = {
      {"insert as the third", {2, 3, 5, 9, 11}, 1, 600, 2, {2, 3, 7, 5, 9, 11}},
      {"below the last appends", {2, 3, 5, 9, 11}, 1, 600, 10, {2, 3, 5, 9, 11, 7}},
      {"a full slot loses its last", full, 1, 600, 0, fullAfter},
      {"move further down", {2, 3, 5, 9, 11}, 201, 600, 3, {2, 5, 3, 9, 11}},
      {"out of the list removes", {2, 3, 5, 9, 11}, 201, 100, 3, {2, 5, 9, 11}},
      {"the grid outside does nothing", {2, 3}, 1, 100, 3, {2, 3}},
  };
  for (const Case& c : cases) {
    SetSlot(0, c.before);
    rec.GridCellScenes[0] = 7;
    rec.DragSource = c.source;
    rec.DragOffsetX = rec.DragOffsetY = 0;
    rec.RecollectionDrop(c.x, 155 + 14 * c.row - 10 + 2);
    EXPECT_EQ(SlotOf(0), c.after) << c.what;
    EXPECT_EQ(rec.DragSource, 0);
  }
}

TEST_F(RecollectionTest, SlotsFromKaisoDatAreCheckedAgainstTheListAndWrittenBack) {
  Bytes file(savefmt::kRecollectionSize, 0);
  auto put = [&](int slot, const Slot& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
      savefmt::WriteI32(file.data() + 4 * (50 * slot + i), entries[i]);
  };
  put(0, {2, 3, 5});
  put(1, {2, 999, 3});
  put(2, {-5, 2});
  put(3, {1, 2});  // a header is no scene
  Slot long26(26, 7);
  put(4, long26);
  std::memset(file.data() + 2000 + 64, 'N', 64);  // slot 1's name without its NUL
  ASSERT_TRUE(files::WriteAtomic(files::Join(t.platform.gameFolder, "kaiso.dat"), file));
  e.screens.systemData.LoadRecollectionFile();
  rec.LoadRecollectionList();
  EXPECT_EQ(SlotOf(0), (Slot{2, 3, 5}));
  EXPECT_EQ(SlotOf(1), (Slot{2}));
  EXPECT_EQ(SlotOf(2), Slot{});
  EXPECT_EQ(SlotOf(3), Slot{});
  EXPECT_EQ(SlotOf(4), Slot(25, 7));
  EXPECT_EQ(std::strlen(rec.RecollectionSlotNames[1].data()), 63u);

  // A slot named on the screen is written with the system data and read back.
  // 11 bytes and 7 two-byte characters: the 24th byte would split the last one.
  std::string wide;
  for (int i = 0; i < 7; ++i) wide += "\x82\xA0";
  host.onSlotName = [&](std::string_view) { return "0123456789a" + wide; };
  rec.OpenRecollection();
  rec.RecollectionMouseMove(420, 570);
  rec.RecollectionMouseDown(MouseButton::Left, 420, 570);
  EXPECT_EQ(std::string(rec.RecollectionSlotNames[0].data()), "0123456789a" + wide.substr(0, 12))
      << "cut before the character it would split";
  rec.RecollectionSlotNames[2].fill('\0');
  rec.RecollectionMouseMove(72 + 44 * 2 + 5, 520);
  rec.RecollectionMouseDown(MouseButton::Left, 72 + 44 * 2 + 5, 520);
  EXPECT_EQ(std::string(rec.RecollectionSlotNames[2].data()), "Record Slot 3");
  e.screens.systemData.SyncSystemData(0);
  rec.RecollectionSlots = {};
  e.screens.systemData.LoadRecollectionFile();
  EXPECT_EQ(SlotOf(0), (Slot{2, 3, 5}));
  EXPECT_EQ(std::string(rec.RecollectionSlotNames[2].data()), "Record Slot 3");
}

TEST_F(RecollectionTest, ADoubleClickNeedsAMoveBetweenThePressesWithinFiveTicks) {
  ASSERT_TRUE(e.script.LoadScript("s_a", 1));
  Open();
  const int x = 25 + 10, y = 155 + 15 + 5;  // cell 3
  rec.RecollectionMouseMove(x, y);
  EXPECT_EQ(rec.RecollectionHover, 4);
  rec.RecollectionMouseDown(MouseButton::Left, x, y);
  EXPECT_EQ(rec.DragSource, 4);
  rec.RecollectionDrop(x, y);
  rec.RecollectionMouseDown(MouseButton::Left, x, y);
  EXPECT_EQ(e.screens.ReplayKind, 0) << "the release cleared the hover";
  rec.RecollectionDrop(x, y);
  for (int i = 0; i < 5; ++i) rec.TickRecollectionDoubleClick();
  rec.RecollectionMouseMove(x, y);
  rec.RecollectionMouseDown(MouseButton::Left, x, y);
  EXPECT_EQ(e.screens.ReplayKind, 0) << "five ticks have passed";
  rec.RecollectionDrop(x, y);
  rec.RecollectionMouseMove(x, y);
  rec.RecollectionMouseDown(MouseButton::Left, x, y);
  EXPECT_EQ(e.screens.ReplayKind, 2);
  EXPECT_EQ(in.ScriptName.view(), "k_S_A");
  EXPECT_TRUE(Shown(MenuItem::N2));
  EXPECT_FALSE(Shown(MenuItem::N1));
}

TEST_F(RecollectionTest, ASlotPlaysInOrderAndTheScreenComesBackAsItWas) {
  Open();
  SetSlot(0, {2, 3, 7});
  rec.RecollectionMouseMove(700, 560);
  rec.RecollectionMouseDown(MouseButton::Left, 700, 560);
  std::vector<std::string> played;
  std::vector<bool> next;
  while (e.screens.ReplayKind == 2 && played.size() < 5) {
    played.push_back(in.ScriptName.str());
    next.push_back(Shown(MenuItem::N1));
    e.stage.effects.StartManpu("SYMBOL,2");
    RunScene();
  }
  EXPECT_FALSE(e.stage.effects.Manpu.active) << "a symbol ends with its scene";
  EXPECT_EQ(played, (std::vector<std::string>{"k_S_A", "k_S_B", "k_S_D"}));
  EXPECT_EQ(next, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  EXPECT_EQ(e.script.vars.S(3), 11) << "the screen's music";
  EXPECT_EQ(in.ScriptName.view(), "MAIN");
  EXPECT_EQ(e.archives.ScriptText.position, 4u);
  EXPECT_EQ(in.CallDepth, 1);
  EXPECT_EQ(in.CallStackNames[0].view(), "CALLER");
  EXPECT_FALSE(Shown(MenuItem::N2));

  // Ending during the second scene returns at once; an empty slot plays nothing.
  rec.RecollectionMouseMove(700, 560);
  rec.RecollectionMouseDown(MouseButton::Left, 700, 560);
  rec.PlayNextRecollectionScene(0);
  ASSERT_EQ(in.ScriptName.view(), "k_S_B");
  e.loop.MenuItemClick(MenuItem::N2);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  EXPECT_EQ(e.screens.ReplayKind, 0);
  rec.CurrentRecordSlot = 1;
  rec.RecollectionMouseMove(700, 560);
  rec.RecollectionMouseDown(MouseButton::Left, 700, 560);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);

  // A scene whose replay script is missing is not started, and one met in a queue ends the
  // playback there: the screen comes back with the script it left.
  rec.PlayRecollectionScene(5);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  EXPECT_EQ(e.screens.ReplayKind, 0);
  rec.CurrentRecordSlot = 0;
  SetSlot(0, {2, 5, 3});  // k_S_C is missing
  rec.RecollectionMouseMove(700, 560);
  rec.RecollectionMouseDown(MouseButton::Left, 700, 560);
  ASSERT_EQ(in.ScriptName.view(), "k_S_A");
  RunScene();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  EXPECT_EQ(e.screens.ReplayKind, 0);
  EXPECT_EQ(in.ScriptName.view(), "MAIN");
  EXPECT_EQ(e.archives.ScriptText.position, 4u);
  EXPECT_FALSE(Shown(MenuItem::N1));
  EXPECT_FALSE(Shown(MenuItem::N2));
}

TEST_F(RecollectionTest, TheSlideshowShowsPictureLinesAndStopsOnAClick) {
  Scripts(kList, "@grb apic\n@gra Apic,3\n@gra Sfff\ntext\n@gra Apic\n");
  ASSERT_TRUE(e.script.LoadScript("s_a", 1));
  Open();
  std::vector<uint32_t> shown;
  const uint32_t start = t.clock.tickCount();
  t.OnPresent([&](const Bitmap&) { shown.push_back(t.clock.tickCount() - start); });
  rec.PlayRecollectionSlideshow("s_a");
  EXPECT_EQ(shown, (std::vector<uint32_t>{0, 500, 1000}))
      << "two pictures of 5 waits, then the screen";
  EXPECT_EQ(rec.SlideshowLines.size(), 4u);

  // A right click during the first picture stops it within a step.
  shown.clear();
  int pumps = 0;
  t.pump.hook = [&] {
    if (++pumps == 2) rec.RecollectionMouseDown(MouseButton::Right, 400, 300);
  };
  const uint32_t again = t.clock.tickCount();
  rec.PlayRecollectionSlideshow("s_a");
  EXPECT_EQ(t.clock.tickCount() - again, 100u);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(e.PB.picture().pixel(400, 300), e.stage.ScreenImage.pixel(400, 300));
  EXPECT_EQ(rec.SlideshowState, 0);

  // Only "grb" lines: nothing is shown but the screen.
  Scripts(kList, "@grb apic\n");
  shown.clear();
  rec.PlayRecollectionSlideshow("s_a");
  EXPECT_EQ(shown.size(), 1u);
}

// A slot can hold neither the screen nor a playback: saving is off on the screen, saving and
// loading are off during a playback (also when the menus are updated meanwhile), and both
// come back as the game allows them afterwards.
TEST_F(RecollectionTest, SlotsAreOffWhereTheyCouldNotResumeTheGame) {
  using M = MenuItem;
  const auto enabled = [&](std::initializer_list<M> items) {
    std::string out;
    for (M item : items) out += e.run.Menus.IsEnabled(item) ? '1' : '0';
    return out;
  };
  const auto save = {M::N21, M::N8, M::N10, M::SpeedButton3};
  const auto load = {M::N20, M::N5, M::N9, M::SpeedButton4};
  int dialogs = 0;
  host.onSlotDialog = [&](int) { ++dialogs; };
  e.script.SavePermission() = 0;
  e.script.WindowActionsAllowed() = 1;
  e.run.UpdateMenuState();
  ASSERT_EQ(enabled(save) + enabled(load), "11111111");

  Open();
  EXPECT_EQ(enabled(save) + enabled(load), "00001111");
  rec.CloseRecollection();
  EXPECT_EQ(enabled(save) + enabled(load), "11111111");
  Open();
  rec.PlayRecollectionScene(2);
  ASSERT_EQ(e.screens.ReplayKind, 2);
  e.run.UpdateMenuState();
  EXPECT_EQ(enabled(save) + enabled(load), "00000000");
  for (char key : {'s', 'l', 'q'}) e.loop.FormKeyPress(key);
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(files::Exists(e.screens.saveSlots.SlotPath(99)));
  RunScene();
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  EXPECT_EQ(enabled(save) + enabled(load), "00001111");

  // Back to the title from a playback: the game's rules again.
  rec.PlayRecollectionScene(2);
  in.ReturnToTitle();
  EXPECT_EQ(enabled(save) + enabled(load), "11111111");
}

// A slot written on the screen by an earlier build holds its mode: it loads, and the story goes
// on after the line that opened the screen.
TEST_F(RecollectionTest, ASlotSavedOnTheScreenLoadsAsTheStoryAfterIt) {
  ASSERT_TRUE(e.script.commands.LoadMainScript("main"));
  in.ScriptName = "main";
  for (int i = 0; i < 10 && e.run.ScreenMode() != ScreenMode::Recollection; ++i) in.RunScript();
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Recollection);
  const Bytes old = savefmt::BuildSlotFile(e, TimeOfDay{});
  ASSERT_EQ(savefmt::ReadI32(old.data() + savefmt::kEngineState + 4 * savefmt::kScreenMode), 8);
  std::filesystem::create_directories(files::Join(t.platform.gameFolder, "save"));
  ASSERT_TRUE(files::WriteAtomic(e.screens.saveSlots.SlotPath(3), old));
  rec.CloseRecollection();
  ASSERT_TRUE(e.archives.LoadScript("s_a", 1));

  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(3, true));
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.archives.LoadedScriptName, "main");
  for (int i = 0; i < 5; ++i) in.RunScript();
  std::string text;  // the page's characters in order (this layout puts each on a row)
  for (const auto& row : e.script.messagePage.TextGrid.chars)
    for (char c : row)
      if (c != '\0') text += c;
  EXPECT_EQ(text, "onetwo");
}

}  // namespace
}  // namespace qrl::test
