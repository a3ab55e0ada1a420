// The title's status page: what it places for the script's numbers (and numbers beyond its
// tables), the roll-in, the click that goes back to the story; and the day picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "screens/MapControl.h"
#include "screens/Screens.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

constexpr Bgr kStory{70, 70, 70};
constexpr Bgr kPage{0, 40, 0};
constexpr Bgr kToday{0, 0, 250};
constexpr Bgr kResult{250, 0, 0};
constexpr Bgr kRank{0, 250, 250};
constexpr Bgr kGauge{250, 250, 0};
constexpr Bgr kDay{250, 0, 250};

Bitmap Masked(int w, int h, Bgr look) {
  Bitmap b(w, 2 * h);
  b.fillRect({0, 0, w, h}, look);
  b.fillRect({0, h, w, h}, {255, 255, 255});
  return b;
}

// What a pixel shows, by the colour nearest to it: masked pictures come out one below.
char Look(Bgr c) {
  const struct {
    Bgr colour;
    char name;
  } looks[] = {{kStory, 's'}, {kPage, 'p'},  {kToday, 't'}, {kResult, 'w'},
               {kRank, 'r'},  {kGauge, 'g'}, {kDay, 'd'}};
  for (const auto& l : looks)
    if (std::abs(c.b - l.colour.b) <= 2 && std::abs(c.g - l.colour.g) <= 2 &&
        std::abs(c.r - l.colour.r) <= 2)
      return l.name;
  return '?';
}

struct StatusScreenTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  MapControl& status = e.screens.mapControl;
  Stage& stage = e.stage;

  StatusScreenTest() {
    Bitmap base(800, 600);
    base.fill(kPage);
    std::vector<gamedata::ArchiveEntry> pictures = {
        {"ST_BASE", gamedata::EncodePicture(base)},
        {"ST_TODAY", gamedata::EncodePicture(Masked(40, 20, kToday))},
        {"ST_GAGE", gamedata::EncodePicture(Masked(12, 16, kGauge))},
        {"ST_RANK2", gamedata::EncodePicture(Masked(60, 30, kRank))},
        {"DAY01", gamedata::EncodePicture(Masked(80, 30, kDay))}};
    for (int w = 1; w <= 10; ++w)
      pictures.push_back({"ST_WNR" + std::string(w < 10 ? "0" : "") + std::to_string(w),
                          gamedata::EncodePicture(Masked(20, 20, kResult))});
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    e.archives.LoadArchiveIndexes();
    status.LoadStatusImages();
    stage.ScreenImage.fill(kStory);
  }

  int32_t& V(int n) { return e.script.vars.V(n); }
  char Shown(int x, int y) const { return Look(e.PB.picture().pixel(x, y)); }
  // Opens the page and closes it again, leaving the page's picture in `page`.
  Bitmap OpenAndClose() {
    status.OpenStatusScreen();
    Bitmap page = e.PB.picture();
    status.StatusMouseDown(MouseButton::Left, 0, 0);
    return page;
  }
};

TEST_F(StatusScreenTest, TodaysMarkerStandsInItsColumnAndRow) {
  struct Case {
    int32_t day;
    int x, y;  // -1: no marker
  };
  // Day 17 is past the page's right edge; days before the first have no place.
  const Case cases[] = {{1, 34, 374}, {0, 34, 374}, {8, 34, 542},     {9, 402, 374},
                        {17, -1, -1}, {-3, -1, -1}, {1 << 30, -1, -1}};
  for (const Case& c : cases) {
    V(1) = c.day;
    const Bitmap page = OpenAndClose();
    int found = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (Look(page.pixel(x, y)) == 't') ++found;
    if (c.x < 0) {
      EXPECT_EQ(found, 0) << c.day;
    } else {
      EXPECT_EQ(Look(page.pixel(c.x, c.y)), 't') << c.day;
      EXPECT_EQ(Look(page.pixel(c.x - 1, c.y)), 'p') << c.day;
      EXPECT_EQ(found, 40 * 20) << c.day;
    }
  }
  EXPECT_EQ(V(1), 1 << 30);
  V(1) = 0;
  OpenAndClose();
  EXPECT_EQ(V(1), 1);  // no day is day 1
}

TEST_F(StatusScreenTest, PastResultsRankAndGauge) {
  V(1) = 13;    // days 1..12 are past
  V(300) = 3;   // day 1
  V(302) = 11;  // day 4: no such mark
  V(303) = 10;  // day 5
  V(307) = 1;   // day 12, second column
  V(100) = 2;
  V(111) = 45;
  const Bitmap page = OpenAndClose();
  EXPECT_EQ(Look(page.pixel(246, 374)), 'w');
  EXPECT_EQ(Look(page.pixel(246, 374 + 3 * 24)), 'p');
  EXPECT_EQ(Look(page.pixel(246, 374 + 4 * 24)), 'w');
  EXPECT_EQ(Look(page.pixel(246 + 368, 374 + 3 * 24)), 'w');
  EXPECT_EQ(Look(page.pixel(410, 184)), 'r');
  EXPECT_EQ(Look(page.pixel(318 + 14 * 29, 268)), 'g');  // 30 segments at most
  EXPECT_EQ(Look(page.pixel(318 + 14 * 30 + 2, 268)), 'p');

  // Numbers past every table: no rank picture, days beyond the table, a negative gauge.
  V(1) = 400;
  V(100) = 7;
  V(111) = -4;
  for (int k = 300; k < 320; ++k) V(k) = 5;
  const Bitmap other = OpenAndClose();
  EXPECT_EQ(Look(other.pixel(410, 184)), 'p');
  EXPECT_EQ(Look(other.pixel(318, 268)), 'p');
  EXPECT_EQ(Look(other.pixel(246 + 368, 374 + 7 * 24)), 'p');  // day 16 has no result
}

TEST_F(StatusScreenTest, ThePicturesAreTheOnesReadAtStartUp) {
  // The archive changes (a patch copied in while playing): the page keeps its start-up look.
  Bitmap other(800, 600);
  other.fill(kStory);
  gamedata::WriteFile(
      files::Join(t.platform.gameFolder, "zv_gra.qrl"),
      gamedata::WriteArchive(IndexLayout::Resource, {{"ST_BASE", gamedata::EncodePicture(other)}}));
  e.archives.LoadArchiveIndexes();
  EXPECT_EQ(Look(OpenAndClose().pixel(700, 50)), 'p');
}

TEST_F(StatusScreenTest, RollInRowSources) {
  struct Case {
    int row, f;
    bool page;
    int source;
  };
  const Case cases[] = {{0, 32, true, 0},      {31, 32, true, 581},   {32, 32, false, 0},
                        {599, 32, false, 598}, {575, 576, true, 597}, {576, 576, false, 0},
                        {599, 576, false, 575}};
  for (const Case& c : cases) {
    const MapControl::RollSource s = MapControl::StatusRollSource(c.row, c.f);
    EXPECT_EQ(s.page, c.page) << c.row << " of " << c.f;
    EXPECT_EQ(s.row, c.source) << c.row << " of " << c.f;
  }
}

TEST_F(StatusScreenTest, RollsInAndAnyClickGoesBackToTheStory) {
  std::vector<std::pair<char, char>> frames;  // top row and bottom row of each present
  t.OnPresent([&](const Bitmap& b) {
    frames.push_back({Look(b.pixel(5, 0)), Look(b.pixel(5, 599))});
  });
  status.OpenStatusScreen();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames.front(), std::make_pair('p', 's'));  // the page comes down from the top
  EXPECT_EQ(frames.back(), std::make_pair('p', 'p'));
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::StatusScreen);
  EXPECT_TRUE(e.run.SystemScreenUp());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);

  status.StatusMouseDown(MouseButton::Right, 0, 0);
  EXPECT_EQ(e.run.ScreenMode(), ScreenMode::Story);
  EXPECT_FALSE(e.run.SystemScreenUp());
  EXPECT_EQ(Shown(5, 5), 's');
  EXPECT_EQ(Look(stage.ScreenImage.pixel(5, 5)), 's');
}

TEST_F(StatusScreenTest, DayPictureOnlyInNormalPlayWithItsSwitchOn) {
  struct Case {
    int32_t on, replay, day;
    char shown;
  };
  // A day without a picture shows nothing, even after another day's.
  const Case cases[] = {{1, 0, 1, 'd'}, {0, 0, 1, 's'}, {1, 1, 1, 's'}, {1, 0, 2, 's'}};
  for (const Case& c : cases) {
    stage.ScreenImage.fill(kStory);
    e.script.vars.S(4) = 1;
    e.script.vars.S(110) = 1;
    status.DrawDayOverlay();
    stage.ScreenImage.fill(kStory);
    e.script.vars.S(4) = c.on;
    e.screens.ReplayKind = c.replay;
    e.script.vars.S(110) = c.day;
    status.DrawDayOverlay();
    EXPECT_EQ(Look(stage.ScreenImage.pixel(15, 15)), c.shown) << c.on << c.replay << c.day;
    EXPECT_EQ(Look(stage.ScreenImage.pixel(14, 15)), 's');
  }
}

}  // namespace
}  // namespace qrl::test
