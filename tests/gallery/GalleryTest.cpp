// The extras gallery: the "view" definitions, seen marks and their system data, paging and hit
// tests, the highlight fade, the CG viewer on the fake clock, and a scene replay and its return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/Gallery.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/Effects.h"
#include "stage/Glyphs.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

// Tests a gallery by running it on archives the tests write themselves, then reading its state and
// pixels back. The fixture encodes flat-coloured pictures and a "view" script, loads the archive
// indexes and then the definitions built from them. A test sets seen marks or replay flags, opens
// a view, sends mouse calls and checks `view`, the scene and screen images and the paint box. Each
// picture has its own flat colour, so one pixel tells which one was drawn. Marks live in the
// script runtime, outside the view, and stay set until cleared.
constexpr Bgr kBase{10, 10, 10}, kHover{200, 200, 200}, kPlate{0, 0, 255}, kPlate2{0, 255, 0};

Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

// Picture on the left, mask on the right (all 255).
Bitmap Masked(int w, int h, Bgr c) {
  Bitmap b(2 * w, h);
  b.fill(Bgr{255, 255, 255});
  b.fillRect({0, 0, w, h}, c);
  return b;
}

// Ten 10 x 10 digits; digit d is grey 20d + 10.
Bitmap Digits() {
  // Twenty columns wide because the right ten are the mask, left at 255 by the fill. The digits
  // are stacked downwards, so digit 4 is rows 40 to 49 in grey 90.
  Bitmap b(20, 100);
  b.fill(Bgr{255, 255, 255});
  for (int d = 0; d < 10; ++d) {
    const uint8_t v = static_cast<uint8_t>(20 * d + 10);
    b.fillRect({0, 10 * d, 10, 10}, Bgr{v, v, v});
  }
  return b;
}

// 800 x 1000; row y has blue y / 4.
Bitmap Tall() {
  Bitmap b(800, 1000);
  // The last row gives 999 / 4 = 249, which still fits the byte. Reading blue * 4 recovers a row
  // exactly when it is a multiple of 4, as every 20-pixel scroll stop is.
  for (int y = 0; y < 1000; ++y) b.fillRect({0, y, 800, 1}, Bgr{static_cast<uint8_t>(y / 4), 0, 0});
  return b;
}

std::string ViewScript(bool partialPlate) {
  // The first block of a view is its header, and each later block is one page. MX and P20 are
  // decoys that cover the whole screen: were either accepted, the hit tests that expect 0 would
  // find it. A CG's seen bit is its position in the list built from these lines: cg_a to cg_d are
  // 0 to 3, cg_e is 4, tall is 5 and cg_f is 6.
  return std::string(":VIEW_0\n{\nM1:700,0,750,50\nM2:700,50,750,100\nMX:0,0,800,600\n}\n") +
         ":VIEW_1\n{\nTYPE:0\nGRA:BASE,HOVER\nPLATE:PLATE\n" +
         (partialPlate ? "PLATE2:PLATE2\n" : "") +
         "PER_NUM:DIGITS\nPER_POS:600,500\nSET:2\nTHM_SIZE:100,80\n"
         "NEXT:700,550,800,600\nPREV:600,550,700,600\nEXIT:0,550,100,600\n"
         "P1:0,0,50,20\nP12:50,0,100,20,1,1,0\nP20:0,0,800,600\n"
         "1:10,100\n2:210,100\n3:410,100\n50:610,100\n}\n"
         "{\n1:cg_a,cg_b,cg_c\n2:cg_d\n0:cg_x\n51:cg_y\n50:cg_e\n}\n"
         "{\nGRA:BASE2,HOVER\n1:tall,cg_f\n}\n"
         ":VIEW_2\n{\nTYPE:1\nGRA:BASE,HOVER\nSET:1\nTHM_SIZE:100,80\n"
         "CAPTION:100,500,700,540\nEXIT:0,550,100,600\n1:10,100\n2:210,100\n}\n"
         "{\n1:7,replay1,ひとつめ\n2:8,missing,ふたつめ\n3:9,"
         "a_script_name_far_too_long_for_its_field,x\n}\n"
         ":VIEW_3\n{\nTYPE:zero\n}\n"
         ":VIEW_4\n{\nTYPE:0\nGRA:BASE,HOVER\nPER_NUM:DIGITS\n"
         "PER_POS:2147483647,-2147483648\nTHM_SIZE:2147483647,2147483647\n"
         "NEXT:-2147483648,0,2147483647,600\n1:2147483647,-2147483648\n}\n{\n1:cg_a\n}\n";
}

// `t` has to stay the first member: the references below bind to parts of its engine, and members
// are initialised in the order of declaration.
struct GalleryTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  Gallery& gallery = e.screens.gallery;
  TGalleryView& view = gallery.View;
  Stage& stage = e.stage;

  GalleryTest() {
    InitGlyphRenderer(e);
    std::vector<gamedata::ArchiveEntry> pictures = {
        {"BASE", gamedata::EncodePicture(Solid(800, 600, kBase))},
        {"BASE2", gamedata::EncodePicture(Solid(800, 600, Bgr{30, 30, 30}))},
        {"HOVER", gamedata::EncodePicture(Solid(800, 600, kHover))},
        {"PLATE", gamedata::EncodePicture(Masked(100, 80, kPlate))},
        {"PLATE2", gamedata::EncodePicture(Masked(100, 80, kPlate2))},
        {"DIGITS", gamedata::EncodePicture(Digits())},
        {"TALL", gamedata::EncodePicture(Tall())}};
    // The letter's own character code becomes the blue byte, so the viewer test can compare a
    // pixel with 'B' or 'C'.
    for (char c : std::string("ABCDEF"))
      pictures.push_back({std::string("CG_") + c,
                          gamedata::EncodePicture(Solid(800, 600, Bgr{uint8_t(c), 0, 0}))});
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    Scripts(false);
  }

  // Can be called again in the middle of a test to change the view script. The archive must be
  // written before its index is loaded, and the definitions come last because they are read
  // through that index. Seen marks are not reset here.
  void Scripts(bool partialPlate) {
    std::vector<gamedata::ArchiveEntry> entries = {
        {"view", gamedata::EncodeScript(ViewScript(partialPlate))},
        {"main", gamedata::EncodeScript("one\ntwo\n@viewer VIEW_2\nthree\n")},
        {"replay1", gamedata::EncodeScript("@bg cg_a\n@manpu plate,2,380,280\n@end\n")}};
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_data.qrl"),
                        gamedata::WriteArchive(IndexLayout::Script, entries));
    e.archives.LoadArchiveIndexes();
    e.archives.LoadDataArchiveIndex();
    e.screens.LoadStartupDefinitions();
  }

  // The numbers are positions in `gallery.CgNames`, not entry numbers. Call it before opening the
  // view whose entry states should reflect the marks.
  void SeeCgs(std::initializer_list<int> bits) {
    for (int b : bits) e.script.SetCgSeen(b);
  }
  void Hover(int x, int y) { gallery.GalleryMouseMove(x, y); }
  // Moves the pointer to the spot first, as a real click would, so the gallery has already handled
  // the hover when the button goes down.
  void Click(int x, int y, MouseButton button = MouseButton::Left) {
    Hover(x, y);
    gallery.GalleryMouseDown(button, x, y);
  }
};

TEST_F(GalleryTest, StartUpListsFollowTheScriptOrderOfTheirViews) {
  EXPECT_EQ(gallery.CgNames,
            (std::vector<std::string>{"CG_A", "CG_B", "CG_C", "CG_D", "CG_E", "TALL", "CG_F"}))
      << "entries 0 and 51 are no entries and give no CG";
  EXPECT_EQ(gallery.FirstViewCgCount, 7);
  EXPECT_EQ(gallery.ReplaySceneNames, (std::vector<std::string>{"REPLAY1", "MISSING"}))
      << "a name too long for the script name field is refused";
  // The refused third line leaves no flag 9 behind either, so names and flags still match by
  // index.
  EXPECT_EQ(gallery.ReplaySceneFlags, (std::vector<int32_t>{7, 8}));

  // Loading a replayable script sets its flag; showing a CG marks it seen.
  ASSERT_TRUE(e.script.LoadScript("Replay1", 1));
  EXPECT_TRUE(e.script.TestFlagE(7));
  EXPECT_FALSE(e.script.TestFlagE(8));
  stage.scene.LoadBackground("cg_d");
  EXPECT_TRUE(e.script.TestCgSeen(3));
}

TEST_F(GalleryTest, HeaderKeysSetTabsButtonsAndSlots) {
  gallery.OpenGalleryView("view_1");
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Gallery);
  EXPECT_EQ(view.ViewName, "VIEW_1");
  EXPECT_EQ(view.PageCount, 2);
  const TGalleryPageTab& p1 = view.PageTabs[1];
  // A tab line with only a rectangle applies to pages 0 to 99 and leads to the page of its own
  // number.
  EXPECT_EQ((std::vector<int>{p1.x1, p1.x2, p1.FirstPage, p1.LastPage, p1.TargetPage}),
            (std::vector<int>{0, 50, 0, 99, 1}));
  const TGalleryPageTab& p12 = view.PageTabs[12];
  // Three more numbers after the rectangle set the first page, the last page and the target, here
  // 1, 1 and 0.
  EXPECT_EQ((std::vector<int>{p12.x1, p12.FirstPage, p12.LastPage, p12.TargetPage}),
            (std::vector<int>{50, 1, 1, 0}));
  EXPECT_EQ(view.ViewButtons[2].LastPage, 99);
  EXPECT_EQ(view.SlotX[3], 410);
  // Entry 4 has no position line, and -999 marks such a slot.
  EXPECT_EQ(view.SlotX[4], -999);
  EXPECT_EQ(e.script.SavePermission(), 2);
  EXPECT_FALSE(e.run.Menus.IsEnabled(MenuItem::N9));
}

TEST_F(GalleryTest, MissingOrMalformedViewsAreNotEnteredAndChangeNothing) {
  for (const char* name : {"VIEW_9", "VIEW_3"}) {
    // Starts from 0, since an opened view sets 2 and a partial entry would show.
    e.script.SavePermission() = 0;
    gallery.OpenGalleryView(name);
    EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story) << name;
    EXPECT_EQ(e.script.SavePermission(), 0) << name;
    EXPECT_TRUE(e.run.Menus.IsEnabled(MenuItem::N5)) << name;
  }
}

// Positions and sizes from the view are kept to +-32767, so drawing and hit tests cannot overflow.
TEST_F(GalleryTest, ExtremePositionsAndSizesAreClamped) {
  SeeCgs({0});
  gallery.OpenGalleryView("VIEW_4");
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Gallery);
  EXPECT_EQ((std::vector<int>{view.PercentX, view.PercentY, view.ThumbWidth, view.ThumbHeight}),
            (std::vector<int>{32767, -32767, 32767, 32767}));
  EXPECT_EQ((std::vector<int>{view.NextRect.x1, view.NextRect.x2, view.SlotX[1], view.SlotY[1]}),
            (std::vector<int>{-32767, 32767, 32767, -32767}));
  // All three points lie inside the clamped NEXT rectangle, which spans the screen. Nothing is
  // compared: the clicks only have to get through paging and drawing with the extreme values. Even
  // a clamped position plus a clamped size is just 65534.
  for (int x : {0, 400, 799}) Click(x, 300);
}

TEST_F(GalleryTest, SeenCgsGiveEntryStatesAndThePercentage) {
  struct Case {
    bool partialPlate;
    std::initializer_list<int> seen;
    // `entry1` is the state of entry 1: 1 locked, 2 partly seen, 3 complete. `tens` and `units`
    // are the digits at x 610 and 620.
    int entry1, seenCount, tens, units;  // -1: no digit drawn there
  };
  const Case cases[] = {
      {true, {0}, 2, 1, 1, 4},                    // 1 of 7: 14
      {true, {}, 1, 0, -1, 0},                    // 0: a single digit at the third place
      {true, {0, 1, 2, 3, 4, 5, 6}, 3, 7, 0, 0},  // all: 100
      {false, {1}, 3, 3, 4, 2},                   // completes A, B, C: 3 of 7 = 42
  };
  for (const Case& c : cases) {
    // Marks outlast both a reload and a change of view, so without this the case with nothing seen
    // would still count CG_A from the case before.
    e.script.CgSeenBits.ClearAll();
    Scripts(c.partialPlate);
    SeeCgs(c.seen);
    gallery.OpenGalleryView("VIEW_1");
    EXPECT_EQ(view.EntryStatus[0][1], c.entry1);
    EXPECT_EQ(view.SeenCount, c.seenCount);
    EXPECT_EQ(view.TotalCount, 7);
    auto digitAt = [&](int x) {
      // A drawn digit comes out one level darker than its picture, hence the + 1: digit 4 is grey
      // 90, reads 89, and (89 + 1 - 10) / 20 = 4. That level is also what tells a drawn 0, grey 10
      // in the picture, from the bare background of 10.
      const int v = stage.ScreenImage.pixel(x + 2, 502).r;
      return v == kBase.r ? -1 : (v + 1 - 10) / 20;
    };
    if (c.seenCount == 7) {
      EXPECT_EQ(digitAt(600), 1);
    }
    EXPECT_EQ(digitAt(610), c.tens);
    EXPECT_EQ(digitAt(620), c.units);
    const Bgr slot = stage.ScreenImage.pixel(20, 110);
    EXPECT_EQ(slot.g > 200, c.entry1 == 2) << "PLATE2 on a partly seen entry";
    EXPECT_EQ(slot.r > 200, c.entry1 == 1) << "PLATE on a locked one";
  }
  // Without PLATE2 the completed entry's bits stay set.
  EXPECT_TRUE(e.script.TestCgSeen(2));
}

TEST_F(GalleryTest, SeenMarksReachTheSystemDataAndComeBack) {
  stage.scene.LoadBackground("CG_E");
  e.screens.systemData.SyncSystemData(0);
  // Clearing in between means the mark can only come back from the stored data.
  e.script.CgSeenBits.ClearAll();
  e.screens.systemData.SyncSystemData(1);
  EXPECT_TRUE(e.script.TestCgSeen(4));
  gallery.OpenGalleryView("VIEW_1");
  EXPECT_EQ(view.EntryStatus[0][50], 3);
}

TEST_F(GalleryTest, HitTestsAndPaging) {
  // Marks CG_A, CG_D and CG_E, so entry 50 is seen and its missing hit is not due to a lock.
  SeeCgs({0, 3, 4});
  gallery.OpenGalleryView("VIEW_1");
  struct Case {
    // `item` is the entry number for a thumbnail, 60 + n for page tab n, 80 + n for view button n,
    // and 0 for nothing.
    int x, y, item;
  };
  const Case cases[] = {
      {20, 110, 1},  {220, 110, 2}, {420, 110, 0},  // entry 3 has no line: no entry
      {620, 110, 0},                                // entry 50 is never hit
      {10, 10, 61},  {60, 10, 0},                   // P12 is for page 1 only
      {710, 10, 0},  {710, 60, 82},  // button 1 is the open view's own {750, 560, 51}, {650, 560,
                                     // 52}, {10, 560, 53},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gallery.GalleryHitTest(c.x, c.y), c.item) << c.x << "," << c.y;

  Click(750, 560);
  EXPECT_EQ(view.CurrentPage, 1);
  // The second page names its own base picture, BASE2, so the change of page shows in the scene
  // image.
  EXPECT_EQ(stage.SceneImage.pixel(5, 300), (Bgr{30, 30, 30}));
  EXPECT_EQ(gallery.GalleryHitTest(60, 10), 72);
  Click(750, 560);
  EXPECT_EQ(view.CurrentPage, 0) << "NEXT wraps to the first page";
  Click(650, 560);
  EXPECT_EQ(view.CurrentPage, 1) << "PREV wraps to the last";

  // The open view's own button is inactive; another one switches views.
  gallery.OpenGalleryView("VIEW_2");
  // This point gave 82 while VIEW_1 was open.
  EXPECT_EQ(gallery.GalleryHitTest(710, 60), 0);
  Click(710, 10);
  EXPECT_EQ(view.ViewName, "VIEW_1");
}

TEST_F(GalleryTest, AHighlightFadesBackOverSixteenIdlePasses) {
  SeeCgs({3});
  gallery.OpenGalleryView("VIEW_1");
  Hover(220, 110);
  EXPECT_EQ(e.PB.picture().pixel(220, 110), kHover);
  gallery.GalleryHighlightStep();
  EXPECT_EQ(stage.ScreenImage.pixel(220, 110), kHover) << "lit while hovered";
  Hover(400, 400);
  std::vector<int> levels;
  // One pass more than the fade needs, to show that the level then stays at the base.
  for (int pass = 0; pass < 17; ++pass) {
    gallery.GalleryHighlightStep();
    levels.push_back(e.PB.picture().pixel(220, 110).r);
  }
  const int base = kBase.r, hover = kHover.r;
  // The hover weight starts at 120 of 256 and falls by 8 a pass: (10 * 136 + 200 * 120) >> 8 = 99
  // first, 15 on the fifteenth pass, and the plain base of 10 on the sixteenth.
  EXPECT_EQ(levels[0], (base * (256 - 120) + hover * 120) >> 8);
  EXPECT_EQ(levels[14], (base * 248 + hover * 8) >> 8);
  EXPECT_EQ(levels[15], base);
  EXPECT_EQ(levels[16], base);
}

TEST_F(GalleryTest, ViewerSkipsUnseenCgsWrapsAndScrollsTallOnes) {
  // PLATE2 is needed here: without it, opening the view would complete entry 1 and mark CG_A seen
  // as well.
  Scripts(true);
  SeeCgs({1, 2, 5, 6});
  gallery.OpenGalleryView("VIEW_1");
  Click(20, 110);
  ASSERT_EQ(view.CgViewerOpen, 1);
  EXPECT_EQ(e.PB.picture().pixel(0, 0).b, 'B') << "CG_A is unseen";
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);
  EXPECT_EQ(e.PB.picture().pixel(0, 0).b, 'C');
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);
  EXPECT_EQ(e.PB.picture().pixel(0, 0).b, 'B') << "wraps to the first seen";
  gallery.GalleryMouseDown(MouseButton::Right, 0, 0);
  EXPECT_EQ(view.CgViewerOpen, 0);

  // A tall CG: at its bottom first, then scrolled up, then down, 20 pixels a 30 ms frame.
  Click(750, 560);
  std::vector<int> tops;
  // Hovers before the callback is set, so that a repaint by the highlight cannot get into `tops`.
  Hover(20, 110);
  t.OnPresent([&](const Bitmap& b) { tops.push_back(b.pixel(0, 0).b * 4); });
  const uint32_t start = t.clock.tickCount();
  gallery.GalleryMouseDown(MouseButton::Left, 20, 110);
  EXPECT_EQ(tops, (std::vector<int>{400}));
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);  // CG_F
  tops.clear();
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);
  // The scroll covers 1000 - 600 = 400 rows in 20 steps, and the starting frame makes 21. Opening
  // the viewer showed only the bottom; it is the return from CG_F that scrolls up, and the next
  // return scrolls down.
  ASSERT_EQ(tops.size(), 21u);
  EXPECT_EQ(tops.front(), 400);
  EXPECT_EQ(tops[1], 380);
  EXPECT_EQ(tops.back(), 0);
  EXPECT_GE(t.clock.tickCount() - start, 20u * 30);
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);
  tops.clear();
  gallery.GalleryMouseDown(MouseButton::Left, 0, 0);
  EXPECT_EQ(tops.front(), 0);
  EXPECT_EQ(tops.back(), 400);
}

TEST_F(GalleryTest, AnEntryWhoseCgsAreNotInTheListOpensNoViewer) {
  SeeCgs({0});
  gallery.OpenGalleryView("VIEW_1");
  // Replaced after the view is open, so the entry is still unlocked but none of its names can be
  // found.
  gallery.CgNames = {"ELSEWHERE"};
  Click(20, 110);
  EXPECT_EQ(view.CgViewerOpen, 0);
}

TEST_F(GalleryTest, AReplayRunsTheSceneAndReturnsToTheGalleryAsItLeft) {
  Interpreter& s = e.script.interpreter;
  ASSERT_TRUE(e.script.commands.LoadMainScript("main"));
  // Plants recognisable values for script name, call stack and text position, which are compared
  // again once the replay is over.
  s.ScriptName = "MAIN";
  s.CallDepth = 1;
  s.CallStackNames[0] = "CALLER";
  s.CallStackReturns[0] = 42;
  e.archives.ScriptText.position = 12;
  // Unlocks both replays, so the second can fail only because its script is not in the archive.
  e.script.SetFlagE(7);
  e.script.SetFlagE(8);
  gallery.OpenGalleryView("VIEW_2");
  ASSERT_EQ(view.EntryStatus[0][1], 3);

  Click(220, 110);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Gallery) << "a missing scene is not started";
  Click(20, 110);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.screens.ReplayKind, 1);
  EXPECT_EQ(s.ScriptName.view(), "REPLAY1");
  EXPECT_TRUE(e.run.Menus.IsVisible(MenuItem::N2));
  // Overwrites the live stack, so the 42 expected at the end has to come from a copy kept when the
  // replay began.
  s.CallStackReturns[0] = 0;  // the scene calls scripts of its own

  // Each run may stop at a wait, which `EndWait` releases. The limit of 10 turns a scene that does
  // not end into a failed check instead of a hang.
  for (int i = 0; i < 10 && e.screens.ReplayKind == 1; ++i) {
    e.run.EndWait();
    s.RunScript();
  }
  EXPECT_EQ(e.screens.ReplayKind, 0) << "\"end\" at the top ends the replay";
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Gallery);
  EXPECT_EQ(s.ScriptName.view(), "MAIN");
  EXPECT_EQ(e.archives.ScriptText.position, 12u);
  EXPECT_EQ(s.CallDepth, 1);
  EXPECT_EQ(s.CallStackNames[0].view(), "CALLER");
  EXPECT_EQ(s.CallStackReturns[0], 42);
  EXPECT_FALSE(e.run.Menus.IsVisible(MenuItem::N2));
  // The scene put its 100 x 80 symbol at (380, 280), which covers this point, so the base colour
  // shows that the gallery was painted again.
  EXPECT_EQ(e.PB.picture().pixel(400, 300), kBase);
  // The scene's blinking symbol ended with it: it paints nothing over the gallery.
  for (int tick = 0; tick < 8; ++tick) e.loop.Timer1Timer();
  EXPECT_EQ(e.PB.picture().pixel(400, 300), kBase);
  EXPECT_FALSE(e.stage.effects.Manpu.active);

  // EXIT goes back to the story and leaves the save permission at 1, no longer the 2 of an open
  // gallery.
  Click(10, 560);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(e.script.SavePermission(), 1);
}

}  // namespace
}  // namespace qrl::test
