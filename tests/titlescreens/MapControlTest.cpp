// The title's map: reading "mapctrl", the hit map and its regions, the pick states and their
// clicks, the confirmation's flags and the way back to the story, and the idle re-hover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "platform/Files.h"
#include "screens/MapControl.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/script/CommandFixture.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kBaseA{30, 60, 30};
constexpr Bgr kBaseB{200, 200, 200};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kSel{90, 20, 20};
constexpr Bgr kSelLit{20, 20, 90};

// Hit-map blocks: blue, red, magenta, green, yellow, cyan, white (x, y, colour).
struct Block {
  Rect at;
  Bgr colour;
};
const std::vector<Block> kHitBlocks = {
    {{300, 200, 100, 60}, {255, 0, 0}},    {{40, 100, 100, 60}, {0, 0, 255}},
    {{600, 100, 60, 60}, {255, 0, 255}},   {{600, 200, 60, 60}, {0, 255, 0}},
    {{600, 300, 60, 60}, {0, 255, 255}},   {{600, 400, 60, 60}, {255, 255, 0}},
    {{700, 400, 60, 60}, {255, 255, 255}},
};
constexpr int kHillX = 320, kHillY = 220, kTownX = 60, kTownY = 120;

// A picture with its look above and a white mask below.
Bitmap Masked(int w, int h, Bgr look) {
  Bitmap b(w, 2 * h);
  b.fillRect({0, 0, w, h}, look);
  b.fillRect({0, h, w, h}, kWhite);
  return b;
}
Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

const std::vector<std::string> kMapData = {
    ":2",
    "1,other,9",
    ":1",
    "1,hill,11",
    "",
    "1,bench,12",
    "1,hidden,13,700",
    "1,tsu-\x83\x63,14",
    "2,town,21",
    "9,far,1",
    "2,novalue,x",
    "2,river,22",
    "2,t3,23",
    "2,t4,24",
    "2,t5,25",
    ":END",
};

struct MapControlTest : CommandFixture {
  MapControl& map = e.screens.mapControl;
  Stage& stage = e.stage;

  MapControlTest() {
    InitGlyphRenderer(e);
    Bitmap hit(800, 600);
    for (const Block& b : kHitBlocks) hit.fillRect(b.at, b.colour);
    Bitmap mask1(800, 600), mask2(800, 600);
    mask1.fillRect(kHitBlocks[0].at, kWhite);
    mask2.fillRect(kHitBlocks[1].at, kWhite);
    std::vector<gamedata::ArchiveEntry> pictures;
    auto add = [&](const char* name, const Bitmap& b) {
      pictures.push_back({name, gamedata::EncodePicture(b)});
    };
    add("TR_BASE1A", Solid(800, 600, kBaseA));
    add("TR_BASE1B", Solid(800, 600, kBaseB));
    add("TR_HITMAP", hit);
    add("TR_MASK11", mask1);
    add("TR_MASK12", mask2);
    add("TR_CONFIRM", Masked(800, 450, {10, 10, 10}));
    add("TR_CHOICE", Masked(340, 40, {0, 90, 0}));
    add("TR_SEL", Masked(236, 45, kSel));
    add("TR_SEL_OM", Masked(236, 45, kSelLit));
    add("TR_OK", Masked(128, 32, {0, 0, 60}));
    add("TR_OK_OM", Masked(128, 32, {0, 0, 160}));
    add("TR_RET", Masked(128, 32, {60, 0, 0}));
    add("TR_RET_OM", Masked(128, 32, {160, 0, 0}));
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    e.archives.LoadArchiveIndexes();
    scripts["mapctrl"] = kMapData;
    s.vars.V(100) = 1;
  }

  // Runs "@map" in a script and leaves the map open at its first pick.
  void Open() {
    Start({"@map", "after"});
    Run();
  }
  std::vector<std::string> Entries(int region) const {
    const auto r = static_cast<size_t>(region);
    return {map.MapEntryTexts[r].begin(), map.MapEntryTexts[r].begin() + map.MapEntryCounts[r]};
  }
  void Click(MouseButton button = MouseButton::Left) { map.MapMouseDown(button, 0, 0); }
  // Opens the region's list and picks its row.
  void Pick(int x, int y, int row) {
    map.MapMouseMove(x, y);
    Click();
    ASSERT_EQ(map.MapListOpen, 1);
    map.MapMouseMove(map.MapListRect.x1 + 5, map.MapListRect.y1 + 45 * row + 5);
    Click();
  }
  // Whether any pixel of the band shows text in the colour of code 4 (yellow).
  bool ChosenTextIn(const Bitmap& b, int y) const {
    for (int yy = y; yy < y + 45; ++yy)
      for (int x = map.MapListRect.x1; x < map.MapListRect.x2; ++x) {
        const Bgr c = b.pixel(x, yy);
        if (c.r > 200 && c.g > 200 && c.b < 60) return true;
      }
    return false;
  }
};

TEST_F(MapControlTest, ReadsTheBlockOfTheMapNumber) {
  Open();
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Map);
  // Upper-casing leaves the second byte of a double-byte character alone.
  EXPECT_EQ(Entries(1), (std::vector<std::string>{"HILL", "BENCH", "TSU-\x83\x63"}));
  // At most four a region; a line without a number value is left out.
  EXPECT_EQ(Entries(2), (std::vector<std::string>{"TOWN", "RIVER", "T3", "T4"}));
  EXPECT_EQ(map.MapEntryValues[2][1], 22);
  EXPECT_EQ(map.MapPickState, 1);
  EXPECT_EQ(e.PB.picture().pixel(400, 100), kBaseA);

  // The condition flag set, the hidden entry is listed.
  e.run.LeaveScreen();
  s.FlagBitsF.Set(700);
  Open();
  EXPECT_EQ(Entries(1), (std::vector<std::string>{"HILL", "BENCH", "HIDDEN", "TSU-\x83\x63"}));
}

TEST_F(MapControlTest, NothingToShowLeavesTheStoryGoingOn) {
  const std::vector<std::vector<std::string>> cases = {
      {":2", "1,other,9", ":END", ":1", "1,late,1"},  // ":END" comes first
      {":2", "1,other,9"},                            // neither block nor ":END"
      {},                                             // no "mapctrl" at all
      {":1", "", ":END"},                             // nothing listed: no pick to make
  };
  for (const auto& data : cases) {
    if (data.empty()) {
      scripts.erase("mapctrl");
    } else {
      scripts["mapctrl"] = data;
    }
    Open();
    EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
    EXPECT_EQ(NextLine(), "after");
  }
  // Map 2 has its entries but not its pictures: nothing could be picked on a black screen.
  scripts["mapctrl"] = kMapData;
  s.vars.V(100) = 2;
  Open();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(NextLine(), "after");

  s.vars.V(100) = 0;  // no map number is map 1
  Open();
  EXPECT_EQ(s.vars.V(100), 1);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Map);
}

TEST(MapRegionTest, HitMapColours) {
  struct Case {
    Bgr colour;
    int region;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},       {{128, 0, 0}, 1},     {{0, 0, 128}, 2},   {{255, 0, 255}, 3},
      {{0, 255, 0}, 4},     {{0, 255, 255}, 5},   {{255, 255, 0}, 0},  // cyan is none
      {{255, 255, 255}, 0}, {{127, 127, 127}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapControl::MapRegionOfColour(c.colour), c.region)
        << int(c.colour.b) << "," << int(c.colour.g) << "," << int(c.colour.r);
}

TEST_F(MapControlTest, HoverLightsARegionWithEntries) {
  Open();
  struct Case {
    int x, y, region;
  };
  // Magenta is region 3, which has no entries; a point off the hit map is none.
  const Case cases[] = {{kHillX, kHillY, 1}, {kTownX, kTownY, 2}, {610, 110, 0},
                        {kHillX, kHillY, 1}, {610, 310, 0},       {-5, 900, 0}};
  for (const Case& c : cases) {
    map.MapMouseMove(c.x, c.y);
    EXPECT_EQ(map.MapHoveredRegion, c.region) << c.x << "," << c.y;
  }
  map.MapMouseMove(kHillX, kHillY);
  EXPECT_NE(e.PB.picture().pixel(kHillX, kHillY), kBaseA);  // base B shows through the mask
  EXPECT_EQ(e.PB.picture().pixel(kTownX, kTownY), kBaseA);
  EXPECT_EQ(map.MapRegionFlagBase, 482 + 15 + 3);
}

TEST_F(MapControlTest, TheMasksAreTheOnesReadAtTheOpening) {
  Open();
  // The archive changes while the map is open: the hill's mask now lights nothing.
  gamedata::WriteFile(
      files::Join(t.platform.gameFolder, "zv_gra.qrl"),
      gamedata::WriteArchive(IndexLayout::Resource,
                             {{"TR_MASK11", gamedata::EncodePicture(Bitmap(800, 600))}}));
  e.archives.LoadArchiveIndexes();
  map.MapMouseMove(kHillX, kHillY);
  EXPECT_NE(e.PB.picture().pixel(kHillX, kHillY), kBaseA);
}

TEST_F(MapControlTest, ClicksStepThroughThePicks) {
  struct Case {
    const char* what;
    int state, listOpen, region, item;
    MouseButton button;
    int nextState, nextListOpen;
  };
  constexpr MouseButton L = MouseButton::Left, R = MouseButton::Right;
  const Case cases[] = {
      {"open the hovered region's list", 1, 0, 1, 0, L, 1, 1},
      {"no region, no list", 1, 0, 0, 0, L, 1, 0},
      {"right click closes the list", 2, 1, 1, 0, R, 2, 0},
      {"right click in the second pick goes back", 2, 0, 0, 0, R, 1, 0},
      {"right click in the first pick does nothing", 1, 0, 0, 0, R, 1, 0},
      {"right click in the confirmation", 3, 0, 0, 1, R, 2, 0},
      {"a row picked", 1, 1, 1, 2, L, 2, 0},
      {"a click beside the rows", 2, 1, 1, 0, L, 2, 0},
      {"the return button", 3, 0, 0, 2, L, 1, 0},
      {"beside the buttons", 3, 0, 0, 0, L, 3, 0},
  };
  for (const Case& c : cases) {
    Open();
    map.MapPickState = c.state;
    map.MapListOpen = c.listOpen;
    map.MapHoveredRegion = c.region;
    if (c.listOpen) map.DrawMapControl();  // the list drawn leaves no row hovered
    map.MapHoveredItem = c.item;
    Click(c.button);
    EXPECT_EQ(map.MapPickState, c.nextState) << c.what;
    EXPECT_EQ(map.MapListOpen, c.nextListOpen) << c.what;
    EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Map) << c.what;
  }
}

// A game loaded (or the title returned to) while the picked row blinks owns the screen: the
// map neither counts the pick nor draws itself again.
TEST_F(MapControlTest, AGameReplacedWhileTheRowBlinksIsLeftAsItIs) {
  Open();
  map.MapPickState = 1;
  map.MapListOpen = 1;
  map.MapHoveredRegion = 1;
  map.DrawMapControl();
  map.MapHoveredItem = 2;
  Bitmap replaced;
  t.pump.hook = [&] {
    if (!replaced.empty()) return;
    e.screens.EndWhatRuns();  // what a load or the return to the title does first
    e.PB.picture().fill({1, 2, 3});
    replaced = e.PB.picture();
  };
  Click();
  t.pump.hook = nullptr;
  ASSERT_FALSE(replaced.empty());
  EXPECT_EQ(map.MapPickState, 1);
  int drawn = 0;  // pixels changed since the game was replaced
  for (int y = 0; y < replaced.height(); ++y)
    for (int x = 0; x < replaced.width(); ++x)
      drawn += !(e.PB.picture().pixel(x, y) == replaced.pixel(x, y));
  EXPECT_EQ(drawn, 0) << "nothing of the map drawn after it";
}

TEST_F(MapControlTest, ConfirmingSetsTheTwoPickFlagsAndReturnsToTheScript) {
  Open();
  Pick(kHillX, kHillY, 1);  // BENCH
  EXPECT_EQ(map.MapPickState, 2);
  EXPECT_EQ(s.vars.S(115), 12);
  // Back to the first pick keeps its text until the next pick overwrites it.
  Click(MouseButton::Right);
  EXPECT_EQ(map.MapPickState, 1);
  EXPECT_EQ(map.MapPickTexts[0], "BENCH");
  Pick(kHillX, kHillY, 0);  // HILL
  EXPECT_EQ(map.MapPickTexts[0], "HILL");
  Pick(kTownX, kTownY, 1);  // RIVER
  ASSERT_EQ(map.MapPickState, 3);
  EXPECT_EQ(map.MapPickTexts[1], "RIVER");

  map.MapMouseMove(300, 390);  // the OK button
  EXPECT_EQ(map.MapHoveredItem, 1);
  Click();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_EQ(s.vars.S(115), 11);
  EXPECT_EQ(s.vars.S(116), 22);
  std::vector<int> set;
  for (int n = 0; n < 1024; ++n)
    if (s.FlagBitsF.Test(n)) set.push_back(n);
  EXPECT_EQ(set, (std::vector<int>{482 + 15 + 3 + 0, 482 + 15 + 6 + 1}));
  EXPECT_LT(e.PB.picture().pixel(5, 5).g, 20);  // the panel stays until the script draws
  EXPECT_EQ(NextLine(), "after");
}

TEST_F(MapControlTest, AnEntryChosenBeforeIsListedInItsOwnColour) {
  s.FlagBitsF.Set(482 + 15 + 3 + 1);  // BENCH
  Open();
  map.MapMouseMove(kHillX, kHillY);
  Click();
  ASSERT_EQ(map.MapListRect.y2 - map.MapListRect.y1, 3 * 45);
  EXPECT_FALSE(ChosenTextIn(stage.ScreenImage, map.MapListRect.y1));
  EXPECT_TRUE(ChosenTextIn(stage.ScreenImage, map.MapListRect.y1 + 45));
  EXPECT_FALSE(ChosenTextIn(stage.SceneImage, map.MapListRect.y1 + 45));  // lit is red
}

// The screen image keeps the list's rows and the confirmation's buttons unlit: a repaint (the
// window mapped again) shows the hovered one still lit.
TEST_F(MapControlTest, ARepaintKeepsTheHoveredRowAndButtonLit) {
  // Lit: the paint box shows the lit look there, which differs from the unlit one.
  const auto lit = [&](int x, int y) {
    const Bgr shown = e.PB.picture().pixel(x, y);
    EXPECT_NE(stage.SceneImage.pixel(x, y), stage.ScreenImage.pixel(x, y)) << x << "," << y;
    return shown == stage.SceneImage.pixel(x, y);
  };
  Open();
  map.MapMouseMove(kHillX, kHillY);
  Click();
  ASSERT_EQ(map.MapListOpen, 1);
  const int x = map.MapListRect.x1 + 5, first = map.MapListRect.y1 + 5, second = first + 45;
  map.MapMouseMove(x, second);
  ASSERT_TRUE(lit(x, second));
  stage.PBPaint();
  EXPECT_TRUE(lit(x, second)) << "the hovered row";
  EXPECT_FALSE(lit(x, first));

  Click();  // picked; the second pick's list and row
  Pick(kTownX, kTownY, 1);
  ASSERT_EQ(map.MapPickState, 3);
  map.MapMouseMove(420, 390);  // the return button
  ASSERT_TRUE(lit(420, 390));
  stage.PBPaint();
  EXPECT_TRUE(lit(420, 390)) << "the hovered button";
  EXPECT_FALSE(lit(300, 390));
}

TEST_F(MapControlTest, IdlePassesRepeatTheHoverEverySixteenth) {
  Open();
  e.run.LastMouseX = kHillX;
  e.run.LastMouseY = kHillY;
  map.MapIdleCounter = 0;
  for (int pass = 0; pass < 14; ++pass) map.MapIdleStep();
  EXPECT_EQ(map.MapHoveredRegion, 0);
  map.MapIdleStep();  // the counter was 14
  EXPECT_EQ(map.MapHoveredRegion, 1);
  e.run.LastMouseX = kTownX;
  e.run.LastMouseY = kTownY;
  for (int pass = 0; pass < 15; ++pass) map.MapIdleStep();
  EXPECT_EQ(map.MapHoveredRegion, 1);
  map.MapIdleStep();  // 30: low bits 14 again
  EXPECT_EQ(map.MapHoveredRegion, 2);
}

TEST_F(MapControlTest, TheReturnToTitleLeavesTheMap) {
  Open();
  scripts["STITLE"] = {"title"};
  s.interpreter.ReturnToTitle();
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  map.MapMouseMove(kHillX, kHillY);  // nothing is left to draw with
  EXPECT_EQ(map.MapHoveredRegion, 0);
  Open();
  map.MapMouseMove(kHillX, kHillY);
  EXPECT_EQ(map.MapHoveredRegion, 1);
}

TEST_F(MapControlTest, TheDemoMapOffersTwoPlacesOfTwoEntries) {
  scripts["mapctrl"] = DemoScript("mapctrl");
  Open();
  ASSERT_EQ(e.run.ScreenMode(), ScreenMode::Map);
  EXPECT_EQ(map.MapEntryCounts, (std::array<int32_t, 6>{0, 2, 2, 0, 0, 0}));
  EXPECT_EQ(map.MapEntryTexts[2][1], J("町の本屋"));
  EXPECT_EQ(map.MapEntryValues[2][1], 4);
}

}  // namespace
}  // namespace qrl::test
