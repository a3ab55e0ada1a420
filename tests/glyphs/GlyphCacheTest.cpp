// The glyph cache and the cells, on a fake glyph source with exact boxes.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

constexpr int kPrerendered = 193;  // 194 codes, less the ideographic space

struct FakeRenderer {
  FakeGlyphSource source;
  GlyphRenderer glyphs;
  explicit FakeRenderer(int ascent = 24) {
    source.ascent = ascent;
    glyphs.Init(source, {"IPAGothic", 22, false});
  }
};

uint8_t Coverage(const GlyphRenderer& g, int c, int r) {
  return g.GlyphCoverageCell.pixel(c, r).b;
}
uint8_t Shadow(const GlyphRenderer& g, int c, int r) {
  return g.GlyphShadowCell.pixel(c, r).b;
}

TEST(GlyphCache, ResetStoresGaijiFirstThenThePrerenderedCodes) {
  FakeRenderer f;
  Bitmap gaiji(48, 24);
  gaiji.setPixel(0, 0, {200, 1, 1});   // symbol 0, top-left; only the blue byte counts
  gaiji.setPixel(47, 23, {77, 9, 9});  // symbol 1, bottom-right
  // An odd last byte is no symbol.
  f.glyphs.ResetGlyphCache("\xF0\x40\xF0\x41\xF0", gaiji);

  ASSERT_EQ(f.glyphs.cacheCount(), 2 + kPrerendered);
  EXPECT_EQ(f.glyphs.cacheCode(0), 0xF040u);
  EXPECT_EQ(f.glyphs.cacheCode(1), 0xF041u);
  EXPECT_EQ(f.glyphs.cacheCode(2), 0x829Fu);
  EXPECT_EQ(f.glyphs.cacheCode(2 + 83), 0x8340u);  // katakana after the 83 hiragana
  EXPECT_EQ(f.glyphs.cacheCode(f.glyphs.cacheCount() - 1), 0x8178u);
  for (int i = 0; i < f.glyphs.cacheCount(); ++i) EXPECT_NE(f.glyphs.cacheCode(i), 0x8140u);

  f.glyphs.RenderGlyph(0xF040);
  EXPECT_EQ(Coverage(f.glyphs, 2, 2), 200);
  f.glyphs.RenderGlyph(0xF041);
  EXPECT_EQ(Coverage(f.glyphs, 25, 25), 77);
  EXPECT_EQ(f.source.fetchesOf.count(0xF040), 0u);  // gaiji never come from the font

  // The space is asked for at each use and stays out of the cache.
  const int before = f.glyphs.cacheCount();
  f.glyphs.RenderGlyph(0x8140);
  EXPECT_EQ(f.glyphs.cacheCount(), before);
}

// The font is not touched before the first glyph, and the cache then holds what a reset that
// rendered at once would have held, with the new character after it.
TEST(GlyphCache, CommonCharactersAreRenderedAtTheFirstUseInTheirOrder) {
  FakeRenderer f;
  f.glyphs.ResetGlyphCache("\xF0\x40", Bitmap(24, 24));
  EXPECT_TRUE(f.source.fetchesOf.empty());
  f.glyphs.RenderGlyph(0x93FB);  // not among the common characters
  EXPECT_EQ(f.source.fetchesOf.count(0x829F), 1u);
  ASSERT_EQ(f.glyphs.cacheCount(), 1 + kPrerendered + 1);
  EXPECT_EQ(f.glyphs.cacheCode(0), 0xF040u);
  EXPECT_EQ(f.glyphs.cacheCode(1), 0x829Fu);
  EXPECT_EQ(f.glyphs.cacheCode(kPrerendered), 0x8178u);
  EXPECT_EQ(f.glyphs.cacheCode(kPrerendered + 1), 0x93FBu);
  EXPECT_GT(Coverage(f.glyphs, 2, 2), 0);  // the cells hold the character asked for
}

TEST(GlyphCache, GaijiBeyondThePictureAreBlankAndTheCacheBoundHolds) {
  FakeRenderer f;
  std::string codes;
  for (int i = 0; i < 1200; ++i) codes += "\xF0\x40";  // more symbols than the cache holds
  f.glyphs.ResetGlyphCache(codes, Bitmap(24, 10));
  EXPECT_EQ(f.glyphs.cacheCount(), GlyphRenderer::kCacheCapacity);
  f.glyphs.RenderGlyph(0xF040);
  EXPECT_EQ(Coverage(f.glyphs, 2, 2), 0);
}

TEST(GlyphCache, TheThousandthCodeIsCachedTheNextRendersAtEachUse) {
  FakeRenderer f;
  f.glyphs.ResetGlyphCache("", Bitmap());
  ASSERT_EQ(f.glyphs.cacheCount(), kPrerendered);
  uint32_t code = 0x8900;
  while (f.glyphs.cacheCount() < GlyphRenderer::kCacheCapacity) f.glyphs.RenderGlyph(++code);
  const uint32_t thousandth = code;
  f.glyphs.RenderGlyph(thousandth);
  EXPECT_EQ(f.source.fetchesOf[thousandth], 1);

  const uint32_t next = code + 1;
  f.glyphs.RenderGlyph(next);
  f.glyphs.RenderGlyph(next);
  EXPECT_EQ(f.source.fetchesOf[next], 2);
  EXPECT_EQ(Coverage(f.glyphs, 1, 2), 255);  // still drawn
  EXPECT_EQ(f.glyphs.cacheCount(), GlyphRenderer::kCacheCapacity);

  // A reset empties it: the kana are fetched again.
  const int fetches = f.source.fetches;
  f.glyphs.ResetGlyphCache("", Bitmap());
  EXPECT_EQ(f.glyphs.cacheCount(), kPrerendered);
  EXPECT_EQ(f.source.fetches, fetches + kPrerendered);
}

TEST(GlyphCells, LevelsAndPlacementFollowTheAscentAndOrigin) {
  FakeRenderer f(20);
  // One row of levels 0, 1, 54, 55, 64 at origin (3, 17): row 20 - 17 + 2 = 5, columns 3..7.
  FakeGlyphSource::Glyph g = FakeGlyphSource::Box(5, 1, 3, 17);
  const uint8_t levels[] = {0, 1, 54, 55, 64};
  std::copy(std::begin(levels), std::end(levels), g.levels.begin());
  f.source.glyphs[0x41] = g;
  f.glyphs.PrepareCharGlyph("A");
  const int expect[] = {0, 93, 252, 255, 255};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(Coverage(f.glyphs, 3 + c, 5), expect[c]) << c;
  EXPECT_EQ(Coverage(f.glyphs, 8, 5), 0);
  EXPECT_EQ(Coverage(f.glyphs, 4, 4), 0);
  EXPECT_EQ(f.glyphs.GlyphCoverageCell.pixel(6, 5), (Bgr{255, 255, 255}));
}

TEST(GlyphCells, ShadowIsTheNeighbourAverageOneRowLower) {
  FakeRenderer f(24);
  f.source.glyphs[0x42] = FakeGlyphSource::Box(1, 1, 10, 16);  // one pixel at column 10, row 10
  f.glyphs.RenderGlyph(0x42);
  for (int r = 0; r < 36; ++r) {
    for (int c = 0; c < 32; ++c) {
      const bool lit = (c == 10 && r == 10) || (c == 9 && r == 11) || (c == 11 && r == 11) ||
                       (c == 10 && r == 12);
      EXPECT_EQ(Shadow(f.glyphs, c, r), lit ? 63 : 0) << c << "," << r;
    }
  }
}

TEST(GlyphCells, RefusedOutlinesDrawNothingAndStayUncached) {
  FakeRenderer f;
  f.source.missing.insert(0x837F);
  f.source.glyphs[0x8950] = FakeGlyphSource::Box(48, 48, 0, 24);  // 2,304 bytes: too big
  f.glyphs.RenderGlyph(0x41);
  for (uint32_t code : {0x837Fu, 0x8950u, 0x8140u}) {
    f.glyphs.RenderGlyph(code);
    EXPECT_EQ(Coverage(f.glyphs, 1, 2), 0) << code;  // the previous glyph is gone
    EXPECT_EQ(Shadow(f.glyphs, 2, 3), 0) << code;
  }
  EXPECT_EQ(f.glyphs.cacheCount(), 1);
}

TEST(GlyphCells, AnOutlineLargerThanItsCellIsCutAtTheCellEdges) {
  FakeRenderer f(24);
  // 44 x 50 from column -6 and 30 rows above the cell top: covers the whole cell and beyond.
  f.source.glyphs[0x8960] = FakeGlyphSource::Box(44, 46, -6, 24 + 2 + 6);
  f.glyphs.RenderGlyph(0x8960);
  EXPECT_EQ(Coverage(f.glyphs, 0, 0), 255);
  EXPECT_EQ(Coverage(f.glyphs, 31, 35), 255);
  f.glyphs.PrepareLargeGlyph("\x89\x60", 40);
  EXPECT_EQ(f.glyphs.LargeGlyphCoverageCell.pixel(0, 0).b, 255);
  EXPECT_EQ(f.glyphs.LargeGlyphCoverageCell.pixel(37, 39).b, 255);
  EXPECT_EQ(f.glyphs.LargeGlyphCoverageCell.pixel(38, 40).b, 0);
}

TEST(GlyphCells, LargeGlyphsUseTheirOwnSizeAndAreNeverCached) {
  FakeRenderer f;
  f.glyphs.PrepareLargeGlyph("\x82\xA0", 40);
  EXPECT_EQ(f.source.lastFont.size, 40);
  EXPECT_EQ(f.glyphs.MessageFont().size, 22);
  EXPECT_EQ(f.glyphs.LargeGlyphCoverageCell.pixel(1, 2).b, 255);
  f.glyphs.PrepareLargeGlyph("\x82\xA0", 400);
  EXPECT_EQ(f.source.lastFont.size, GlyphRenderer::kMaxLargeFontSize);
  EXPECT_EQ(f.source.fetchesOf[0x82A0], 2);
  EXPECT_EQ(f.glyphs.cacheCount(), 0);
}

// The message font comes from the settings, its size clamped to what a cell holds.
struct FontCase {
  std::string face;
  int size, bold;
  int expectSize;
};

void PrintTo(const FontCase& c, std::ostream* os) {
  *os << "size " << c.size << " bold " << c.bold;
}

class MessageFontFromSettingsTest : public testing::TestWithParam<FontCase> {};

TEST_P(MessageFontFromSettingsTest, IsTakenAtStartUpAndAtEachReset) {
  const FontCase c = GetParam();
  test::TestEngine t;
  t.e.settings.MessageFontName = c.face;
  t.e.settings.FontSizeSetting = c.size;
  t.e.settings.FontBold = c.bold;
  InitGlyphRenderer(t.e);
  EXPECT_EQ(t.e.stage.glyphs.cacheCount(), kPrerendered);  // rendered with the font of the settings
  EXPECT_EQ(t.glyphs.lastFont, (FontSpec{c.face, c.expectSize, c.bold != 0}));

  t.e.settings.FontSizeSetting = 20;
  ResetGlyphCache(t.e);
  EXPECT_EQ(t.e.stage.glyphs.cacheCount(), kPrerendered);
  EXPECT_EQ(t.glyphs.lastFont.size, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFontFromSettingsTest,
    testing::Values(FontCase{"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 22, 0, 22},
                    FontCase{"IPAGothic", 18, 1, 18}, FontCase{"", 500, 0, 26},
                    FontCase{"x", 3, 0, 8}, FontCase{"x", 0, 0, 22}, FontCase{"x", -40, 0, 22}));

TEST(GlyphStartUp, SelectsCodeOneThenTheDefaultColour) {
  test::TestEngine t;
  t.e.script.vars.S(SysVar::DefaultTextColor) = 0x123456;
  InitGlyphRenderer(t.e);
  EXPECT_EQ(t.e.stage.glyphs.SelectedTextColor, 0x123456u);
  EXPECT_EQ(t.e.stage.glyphs.TextColorCell.pixel(31, 35), (Bgr{0x12, 0x34, 0x56}));
  EXPECT_EQ(t.e.stage.glyphs.LargeTextColorCell.pixel(0, 0), (Bgr{255, 255, 255}));
}

// Colour codes: 0 and negative codes are the default colour, the rest the palette entry n mod 8.
struct ColorCase {
  int code;
  Bgr expect;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << "code " << c.code;
}

class TextColorCodes : public testing::TestWithParam<ColorCase> {};

TEST_P(TextColorCodes, FillTheTextColourCell) {
  FakeRenderer f;
  f.glyphs.SelectTextColor(GetParam().code, 0x405060);  // default: red 0x60, green 0x50, blue 0x40
  EXPECT_EQ(f.glyphs.TextColorCell.pixel(0, 0), GetParam().expect);
  EXPECT_EQ(f.glyphs.TextColorCell.pixel(31, 35), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextColorCodes,
                         testing::Values(ColorCase{0, {0x40, 0x50, 0x60}},
                                         ColorCase{1, {0, 128, 0}}, ColorCase{2, {0, 0, 255}},
                                         ColorCase{3, {128, 0, 128}}, ColorCase{4, {0, 255, 255}},
                                         ColorCase{5, {255, 0, 0}}, ColorCase{6, {255, 255, 0}},
                                         ColorCase{7, {192, 192, 192}},
                                         ColorCase{8, {255, 255, 255}}, ColorCase{9, {0, 128, 0}},
                                         ColorCase{-1, {0x40, 0x50, 0x60}},
                                         ColorCase{-9, {0x40, 0x50, 0x60}},
                                         ColorCase{1000, {255, 255, 255}}));

}  // namespace
}  // namespace qrl
