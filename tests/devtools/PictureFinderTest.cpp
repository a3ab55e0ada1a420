// The script editor's picture finder: matching names, the hit cap, the grid, the bust-up trim,
// picking a cell and the saved searches.
#include <gtest/gtest.h>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/Files.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

using Names = std::vector<std::string>;

// Runs the finder on a fresh engine. The tests fill the archive indexes directly, so most searches
// need no picture files; `e` and `finder` refer into `t`, which must be declared before them.
struct PictureFinderTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  PictureFinder& finder = e.dev.finder;

  // `count` names "P<n>" in each of the four lists the finder searches.
  void Names4(int count) {
    // Listed in the order the finder searches them, which decides where a hit lands in FinderHits.
    TArchiveIndex* lists[] = {&e.archives.JpegPictureIndex, &e.archives.PictureArchiveIndexes[0],
                              &e.archives.PictureArchiveIndexes[1],
                              &e.archives.PictureArchiveIndexes[2]};
    for (TArchiveIndex* list : lists) {
      list->names.clear();
      for (int i = 0; i < count; ++i) list->names.push_back("P" + std::to_string(i));
    }
  }
  // Returns the hit count left after the search, which is the previous count if the search did not
  // run. The last two arguments are the trim's start and size, which have an effect only for a
  // word entered with "#".
  int Search(const std::string& word, const std::string& second = "", int mode = 0) {
    finder.FinderSearchWord = word;
    finder.SearchPictures(second, mode, 50, 200);
    return finder.ThumbnailCount;
  }
};

TEST_F(PictureFinderTest, NamesMatchTheWordAndTheSecondWordByMode) {
  struct Case {
    const char* name;
    int mode;
    bool hit;
  };
  // Word "AYA", second word "SMILE".
  for (const Case c :
       {Case{"AYA_SMILE", PictureFinder::And, true}, Case{"AYA_CRY", PictureFinder::And, false},
        Case{"BEN_SMILE", PictureFinder::Or, true}, Case{"AYA_CRY", PictureFinder::Or, true},
        Case{"BEN_CRY", PictureFinder::Or, false}, Case{"AYA_CRY", PictureFinder::Not, true},
        Case{"AYA_SMILE", PictureFinder::Not, false}, Case{"AYA_SMILE", -1, false}}) {
    // And needs both words, Or either one, Not the first without the second. With a second word
    // given, the unknown mode -1 matches nothing.
    EXPECT_EQ(PictureFinder::IsHit(c.name, "AYA", "SMILE", c.mode), c.hit)
        << c.name << " " << c.mode;
  }
  EXPECT_TRUE(PictureFinder::IsHit("AYA_CRY", "AYA", "", -1));  // no second word: any mode

  e.archives.PictureArchiveIndexes[1].names = {"AYA_SMILE", "BEN_SMILE", "AYA_CRY"};
  // All three names hit: two hold "AYA" and BEN_SMILE holds the second word, which is put into
  // upper case before matching.
  EXPECT_EQ(Search("AYA", "smile", PictureFinder::Or), 3);
  EXPECT_EQ(finder.FinderSecondWord, "SMILE");
  EXPECT_EQ(Search("", "smile"), 3);  // no word: no search, the hits stay
}

TEST_F(PictureFinderTest, EachListStopsPastSixtyHitsAndTheGridFollowsTheCount) {
  Names4(100);
  // The limit is checked after a hit is added, so the first list stops at 61 and each later list
  // still adds one before it stops: 61 + 1 + 1 + 1 = 64.
  EXPECT_EQ(Search("P"), 64);  // 61 from the first list, then one from each other list
  EXPECT_EQ(finder.FinderHits[61], "P0");
  struct Case {
    int hits, columns, width, height, drawn;
  };
  // Each layout fills the same 960 x 300 area, for example 5 x 192 by 2 x 150, or 12 x 80 by 5 x
  // 60. The steps lie after 8, 24 and 40 hits. The largest grid has 60 cells, so hit 61 is counted
  // but not drawn.
  for (const Case c : {Case{8, 5, 192, 150, 8}, Case{9, 8, 120, 100, 9}, Case{24, 8, 120, 100, 24},
                       Case{25, 10, 96, 75, 25}, Case{40, 10, 96, 75, 40}, Case{41, 12, 80, 60, 41},
                       Case{61, 12, 80, 60, 60}}) {
    Names4(0);
    // Equal names are not merged: each "X" is a hit of its own.
    e.archives.JpegPictureIndex.names.assign(static_cast<size_t>(c.hits), "X");
    ASSERT_EQ(Search("X"), c.hits);
    EXPECT_EQ(finder.ThumbnailColumns, c.columns) << c.hits;
    EXPECT_EQ(finder.ThumbnailCellWidth, c.width) << c.hits;
    EXPECT_EQ(finder.ThumbnailCellHeight, c.height) << c.hits;
    EXPECT_EQ(finder.DrawnCount(), c.drawn) << c.hits;
  }
}

TEST_F(PictureFinderTest, OnlyADrawnCellNamesAPicture) {
  Names4(0);
  for (int i = 1; i <= 9; ++i) e.archives.JpegPictureIndex.names.push_back("A" + std::to_string(i));
  ASSERT_EQ(Search("A"), 9);  // 8 columns of 120 x 100
  // Column 130 / 120 = 1 in row 0 gives index 1, "A2". The next point is column 0 of row 1, index
  // 8, "A9".
  finder.MouseMove(130, 10);
  EXPECT_EQ(finder.HoveredName(), "A2");
  finder.MouseMove(10, 110);
  EXPECT_EQ(finder.HoveredName(), "A9");
  // Each point fails for its own reason: an empty cell after the ninth hit, left of the grid,
  // above it, right of it, below it. Bare integer division would turn x = -5 into column 0, and x
  // = 970 into column 8, which is index 8 and so "A9"; the edges therefore need checks of their
  // own.
  for (const auto& [x, y] : {std::pair{130, 110}, {-5, 10}, {10, -120}, {970, 10}, {10, 310}}) {
    finder.MouseMove(x, y);
    EXPECT_EQ(finder.HoveredName(), std::nullopt) << x << "," << y;
  }
  finder.MouseMove(130, 10);
  Search("ZZZ");  // a new search forgets the old hover
  EXPECT_EQ(finder.HoveredName(), std::nullopt);
}

TEST_F(PictureFinderTest, AHashWordTrimsEveryThumbnailToABustUpBox) {
  // A 300 x 400 picture: white with a red box where the bust-up lies.
  Bitmap picture(300, 400);
  picture.fill({0xFF, 0xFF, 0xFF});
  // The box is 1.333 times as wide as it is high and centred on the picture's middle, x = 150.
  // With h = 120 the width 159.96 is cut to 159 and the left edge 70.02 to 70. These roundings
  // have to agree with the finder's, or white would show at the corners.
  const int h = 120, w = static_cast<int>(h * 1.333), left = static_cast<int>(150 - h * 1.333 / 2);
  picture.fillRect({left, 30, w, h}, {0, 0, 0xFF});
  // This test needs a real archive, since drawing the thumbnail decodes the picture.
  gamedata::WriteFile(
      t.dir.file("p.qrl"),
      gamedata::WriteArchive(IndexLayout::Resource, {{"AYA", gamedata::EncodePicture(picture)}}));
  e.archives.PictureArchiveIndexes[0] =
      *ReadArchiveIndex(t.dir.file("p.qrl"), IndexLayout::Resource);

  finder.FinderSearchWord = "#AYA";
  ASSERT_TRUE(finder.SearchPictures("", 0, 30, h));
  EXPECT_EQ(finder.FinderSearchWord, "AYA");
  // The cell (192 x 150) shows only the red box, corner to corner.
  for (const auto& [x, y] : {std::pair{1, 1}, {190, 1}, {1, 148}, {190, 148}})
    EXPECT_EQ(finder.Image1.pixel(x, y), (Bgr{0, 0, 0xFF})) << x << "," << y;
  // x = 200 lies beyond the single 192-wide cell, where the grey ground shows.
  EXPECT_EQ(finder.Image1.pixel(200, 10), (Bgr{0x80, 0x80, 0x80}));

  ASSERT_TRUE(finder.SearchPictures("", 0, 30, h));  // the "#" is gone: untrimmed now
  EXPECT_EQ(finder.Image1.pixel(1, 1), (Bgr{0xFF, 0xFF, 0xFF}));
}

TEST_F(PictureFinderTest, SavedSearchesRoundTripAndRefuseSeparators) {
  PictureFinder::Filter f;
  f.name = "aya";
  // Empty words keep their places, so "W8" is still the eighth word after a round trip.
  f.words = {"AYA", "", "SMILE", "", "", "", "", "W8"};
  f.second = "CRY";
  f.mode = PictureFinder::Not;
  f.trimStart = 10;
  f.trimSize = 300;
  ASSERT_TRUE(finder.StoreFilter(f));
  // Thirteen fields: name, eight words, second word, mode (Not is 2), trim start and trim size.
  EXPECT_EQ(finder.SavedFilters[0], "aya,AYA,,SMILE,,,,,W8,CRY,2,10,300");
  const auto back = finder.FilterAt(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(PictureFinder::EncodeFilter(*back), finder.SavedFilters[0]);

  f.trimSize = 400;  // the same name replaces
  ASSERT_TRUE(finder.StoreFilter(f));
  EXPECT_EQ(finder.SavedFilters.size(), 1u);
  // The first round has an empty name, the other two a valid name and a bad word, so each refusal
  // has one cause. A comma inside a word would shift the fields after it when decoded.
  for (auto bad : {std::string(""), std::string("a,b"), std::string("a:b")}) {
    PictureFinder::Filter g = f;
    g.name = bad.empty() ? "" : "ok";
    g.words[3] = bad;
    EXPECT_FALSE(finder.StoreFilter(g)) << bad;
  }
  // Decoding repairs bad numbers instead of failing: mode 9 falls to the highest mode, the
  // unreadable start becomes 50 and the size 5000 is held to 600.
  const PictureFinder::Filter junk = PictureFinder::DecodeFilter("j,,,,,,,,,,9,x,5000");
  EXPECT_EQ(junk.mode, PictureFinder::Not);
  EXPECT_EQ(junk.trimStart, 50);
  EXPECT_EQ(junk.trimSize, 600);
}

TEST_F(PictureFinderTest, AllFiltersAreWrittenAndTheFirstHundredReadBack) {
  for (int i = 0; i < 101; ++i) finder.SavedFilters.push_back("f" + std::to_string(i));
  finder.SaveFilters();
  // Key numbers start at 00, so the 101st filter is written as DBG_FILTER100, just past what
  // loading reads.
  EXPECT_EQ(e.dev.DebugIniFile.Read("DBG", "DBG_FILTER100"), "f100");
  finder.LoadFilters();
  EXPECT_EQ(finder.SavedFilters.size(), 100u);

  finder.SavedFilters = {"a", "b"};
  finder.SaveFilters();  // fewer now: the keys above are deleted
  finder.LoadFilters();
  EXPECT_EQ(finder.SavedFilters, (Names{"a", "b"}));
  // Were this key left from the earlier save, loading would bring "f2" back as a third filter.
  EXPECT_FALSE(e.dev.DebugIniFile.Read("DBG", "DBG_FILTER02"));
}

}  // namespace
}  // namespace qrl::test
