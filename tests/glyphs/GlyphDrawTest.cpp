// Compositing glyphs: clipping, strings, the message page and the name plate.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "stage/GlyphText.h"
#include "stage/Glyphs.h"
#include "stage/MessageDrawing.h"
#include "tests/support/Fakes.h"

namespace qrl {
namespace {

constexpr Bgr kGrey{100, 100, 100};

struct FakeRenderer {
  FakeGlyphSource source;
  GlyphRenderer glyphs;
  FakeRenderer() {
    glyphs.Init(source, {"IPAGothic", 22, false});
    glyphs.SelectTextColor(0, kWhiteColor);
  }
};

bool Inked(const Bitmap& b, int x, int y) {
  return !(b.pixel(x, y) == kGrey);
}

Bitmap Grey(int w, int h) {
  Bitmap b(w, h);
  b.fill(kGrey);
  return b;
}

// Ink columns of one row, as the x of each run's first pixel.
std::vector<int> RunStarts(const Bitmap& b, int y) {
  std::vector<int> starts;
  for (int x = 0; x < b.width(); ++x) {
    if (b.pixel(x, y).r > 200 && (x == 0 || b.pixel(x - 1, y).r <= 200)) starts.push_back(x);
  }
  return starts;
}

// A glyph drawn partly outside its target shows exactly the part of the unclipped drawing
// that lies inside, and touches nothing else.
struct ClipCase {
  const char* name;
  int w, h, x, y;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.name;
}

class GlyphClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(GlyphClipping, DrawsTheVisiblePartOfTheUnclippedGlyph) {
  const ClipCase c = GetParam();
  FakeRenderer f;
  // A glyph that fills its whole cell, so every edge is exercised.
  f.source.glyphs[0x41] = FakeGlyphSource::Box(32, 36, 0, 24 + 2, 40);
  f.glyphs.PrepareCharGlyph("A");

  constexpr int kPad = 100;
  Bitmap reference = Grey(c.w + 2 * kPad, c.h + 2 * kPad);
  f.glyphs.DrawGlyph(reference, c.x + kPad, c.y + kPad);
  Bitmap target = Grey(c.w, c.h);
  f.glyphs.DrawGlyph(target, c.x, c.y);
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      ASSERT_EQ(target.pixel(x, y), reference.pixel(x + kPad, y + kPad)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphClipping,
    testing::Values(ClipCase{"inside", 100, 60, 10, 10}, ClipCase{"left", 100, 60, -7, 10},
                    ClipCase{"right", 100, 60, 80, 10}, ClipCase{"top", 100, 60, 10, -20},
                    ClipCase{"bottom", 100, 60, 10, 40}, ClipCase{"all_sides", 20, 20, -5, -5},
                    ClipCase{"far_left", 100, 60, -40, 0}, ClipCase{"far_right", 100, 60, 500, 0},
                    ClipCase{"far_above", 100, 60, 0, -400}, ClipCase{"narrow_plate", 7, 9, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphDraw, NothingIsDrawnBelowRow570) {
  FakeRenderer f;
  f.glyphs.PrepareCharGlyph("A");
  Bitmap screen = Grey(800, 600);
  f.glyphs.DrawGlyph(screen, 10, 571);
  for (int y = 560; y < 600; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_FALSE(Inked(screen, x, y));
  f.glyphs.DrawGlyph(screen, 10, 570);
  EXPECT_EQ(screen.pixel(11, 572), (Bgr{254, 254, 254}));  // box row 2, column 1
  EXPECT_TRUE(Inked(screen, 12, 578));                     // its shadow below
}

TEST(GlyphDraw, ShadowLiesOneRightAndOneBelowUnderTheGlyph) {
  FakeRenderer f;
  f.glyphs.SelectTextColor(2, kWhiteColor);  // red
  f.glyphs.PrepareCharGlyph("A");            // box at cell columns 1..4, rows 2..7
  Bitmap target = Grey(40, 40);
  f.glyphs.DrawGlyph(target, 0, 0);
  EXPECT_EQ(target.pixel(1, 2), (Bgr{0, 0, 254}));
  EXPECT_EQ(target.pixel(4, 7), (Bgr{0, 0, 254}));
  // Right of the box's last column: the shadow of its right edge (one row lower).
  const Bgr shadow = target.pixel(5, 4);
  EXPECT_LT(shadow.r, kGrey.r);
  EXPECT_EQ(shadow.r, shadow.g);
  EXPECT_FALSE(Inked(target, 0, 0));
  EXPECT_FALSE(Inked(target, 20, 20));
}

TEST(GlyphText, CentredStringOfTwoFullWidthCharacters) {
  FakeRenderer f;
  Bitmap target = Grey(800, 60);
  DrawTextCentered(f.glyphs, "\x82\xA0\x82\xA2", 400, 0, 0, target, 12, kWhiteColor);
  // The box starts one column into the cell.
  EXPECT_EQ(RunStarts(target, 4), (std::vector<int>{388 + 1, 412 + 1}));
}

TEST(GlyphText, LeftStringStartsOnePitchRightAndStopsAtNul) {
  FakeRenderer f;
  Bitmap target = Grey(800, 60);
  DrawTextLeft(f.glyphs, std::string_view("AB\x82\xA0\0Z", 6), 100, 0, 4, target, 10, kWhiteColor);
  EXPECT_EQ(RunStarts(target, 4), (std::vector<int>{111, 121, 131}));
  EXPECT_EQ(target.pixel(111, 4), (Bgr{0, 254, 254}));  // colour code 4: yellow
}

// ---- The message page ----

struct Page {
  std::array<uint8_t, 2000> chars{};
  std::array<uint8_t, 2000> colors{};
  void put(int row, int col, std::string_view text, int8_t color = 0) {
    for (size_t i = 0; i < text.size(); ++i) {
      chars[static_cast<size_t>(row * 100 + col) + i] = static_cast<uint8_t>(text[i]);
      colors[static_cast<size_t>(row * 100 + col) + i] = static_cast<uint8_t>(color);
    }
  }
  TextGridView view(bool empty = false) const { return {chars, colors, empty}; }
};

struct PageFixture : testing::Test {
  FakeRenderer f;
  Bitmap screen = Grey(800, 600);
  PaintSurface pb;
  ScreenTargets targets{screen, &pb};
  Page page;
  int32_t defaultColor = kWhiteColor;
  std::vector<std::string> names;
  std::function<void(std::string_view)> plate = [this](std::string_view n) {
    names.emplace_back(n);
  };
  // Window at (50, 400) + text offset (10, 5), pitch 12 x 30, 4 columns, 3 rows.
  TextPageLayout window{false, 60, 405, 12, 30, 4, 3};

  Bgr glyphAt(int col, int row) const {
    return screen.pixel(60 + col * 12 + 1, 405 + row * 30 + 2);
  }
};

TEST_F(PageFixture, WindowModeDrawsTheNameRowThroughThePlateAndTheTextFromRow1) {
  page.put(0, 0, "Name");
  page.put(1, 0, "\x82\xA0", 2);  // red
  page.put(1, 2, "x");            // code 0: default colour
  page.put(1, 5, "y", -1);        // limit + 1: an overhanging closing character; bad code
  page.put(1, 6, "z");            // beyond the overhang
  page.put(2, 0,
           "\xB1"
           "Q");            // half-width kana: one character over two columns
  page.put(3, 0, "w");      // row 3 is past MOJI_MAX_Y
  defaultColor = 0x00FF00;  // green default
  RedrawMessageText(f.glyphs, window, page.view(), defaultColor, plate, targets);

  EXPECT_EQ(names, (std::vector<std::string>{"Name"}));
  EXPECT_EQ(glyphAt(0, 1), (Bgr{0, 0, 254}));
  EXPECT_EQ(glyphAt(2, 1), (Bgr{0, 254, 0}));
  EXPECT_EQ(glyphAt(5, 1), (Bgr{0, 254, 0}));
  EXPECT_FALSE(Inked(screen, 60 + 6 * 12 + 1 + 10, 405 + 30 + 4));  // "z" would be at column 6
  EXPECT_EQ(glyphAt(0, 2), (Bgr{0, 254, 0}));
  EXPECT_FALSE(Inked(screen, 60 + 2 * 12 + 2, 405 + 60 + 2));  // "Q" was taken with the kana
  EXPECT_FALSE(Inked(screen, 61, 405 + 90 + 2));
  EXPECT_FALSE(Inked(screen, 61, 405 + 2));  // row 0 is only the plate's
  // The drawn areas are on the paint box, shown once.
  EXPECT_EQ(pb.picture().pixel(61, 437), screen.pixel(61, 437));
  EXPECT_EQ(pb.presentCount(), 1);
}

TEST_F(PageFixture, NovelModeStartsAtRow0WithoutAPlate) {
  page.put(0, 0, "N");
  TextPageLayout novel{true, 30, 20, 12, 30, 10, 5};
  RedrawMessageText(f.glyphs, novel, page.view(), defaultColor, plate, targets);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(screen.pixel(31, 22), (Bgr{254, 254, 254}));
}

TEST_F(PageFixture, AnEmptyGridDrawsNothing) {
  page.put(1, 0, "x");
  RedrawMessageText(f.glyphs, window, page.view(true), defaultColor, plate, targets);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(Inked(screen, 61, 437));
  EXPECT_EQ(pb.presentCount(), 0);
}

TEST_F(PageFixture, LayoutsBeyondTheGridStopAtItsEdges) {
  page.put(0, 0, std::string(100, 'n'));  // a name row without NUL
  page.put(1, 0, "\x82\xA0");
  page.put(1, 99, "\x82");  // a lead byte without its trail in the row
  page.put(19, 98, "k");
  TextPageLayout huge{false, 0, 0, 8, 30, 500, 500};
  RedrawMessageText(f.glyphs, huge, page.view(), defaultColor, plate, targets);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].size(), 100u);
  EXPECT_TRUE(Inked(screen, 1, 32));            // row 1, column 0
  EXPECT_FALSE(Inked(screen, 99 * 8 + 1, 32));  // the lone lead byte
}

TEST_F(PageFixture, MessageCharIsPlacedFromTheTextOriginInWindowModeOnly) {
  Bitmap frame = Grey(800, 600);
  Bitmap* frames[] = {&frame};
  targets.animFrames = frames;
  DrawMessageChar(f.glyphs, window, "A", 24, 30, targets);
  EXPECT_EQ(screen.pixel(60 + 24 + 1, 405 + 30 + 2), (Bgr{254, 254, 254}));
  EXPECT_EQ(frame.pixel(60 + 24 + 1, 405 + 30 + 2), (Bgr{254, 254, 254}));
  EXPECT_EQ(pb.picture().pixel(60 + 24 + 1, 405 + 30 + 2), (Bgr{254, 254, 254}));
  EXPECT_EQ(pb.presentCount(), 1);

  TextPageLayout novel{true, 30, 20, 12, 30, 10, 5};
  DrawMessageChar(f.glyphs, novel, "A", 200, 100, targets);
  EXPECT_EQ(screen.pixel(201, 102), (Bgr{254, 254, 254}));
}

// ---- Name plate ----

struct SpeakerCase {
  const char* name;
  bool rewind;
  TColor expect;
};
void PrintTo(const SpeakerCase& c, std::ostream* os) {
  *os << c.name << (c.rewind ? " rewind" : "");
}

class SpeakerColors : public testing::TestWithParam<SpeakerCase> {};

TEST_P(SpeakerColors, FirstDefinedEntryFromOne) {
  std::vector<std::string> names(60);
  std::vector<TColor> colors(60, 0);
  std::vector<int32_t> defined(60, 0);
  names[0] = "Zero", colors[0] = 0x111111, defined[0] = 1;  // entry 0 is never used
  names[3] = "Aki", colors[3] = 0x0080F0, defined[3] = 1;
  names[4] = "Aki", colors[4] = 0x222222, defined[4] = 1;
  names[5] = "Ghost", colors[5] = 0x333333;  // not defined
  const SpeakerCase c = GetParam();
  EXPECT_EQ(SpeakerNameColor(names, colors, defined, c.name, c.rewind), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeakerColors,
                         testing::Values(SpeakerCase{"Aki", false, 0x0080F0},
                                         SpeakerCase{"Zero", false, 0xFFFFFF},
                                         SpeakerCase{"Ghost", false, 0xFFFFFF},
                                         SpeakerCase{"Nobody", false, 0xFFFFFF},
                                         SpeakerCase{"Aki", true, 0x00FFFF}));

TEST(NamePlate, ALongNameIsCutAtThePlateEdgeAndThePlateIsShown) {
  FakeRenderer f;
  Bitmap plateImage(60, 30), backdrop = Grey(60, 30), picture;
  Bitmap screen(800, 600);
  PaintSurface pb;
  ScreenTargets targets{screen, &pb};
  NamePlate plate{0, 100, 350, plateImage, backdrop, picture};
  DrawNamePlate(f.glyphs, plate, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x0000FF, 12, targets);
  EXPECT_EQ(plateImage.pixel(4 + 12 + 1, 6 + 2), (Bgr{0, 0, 254}));  // "A", red
  EXPECT_EQ(RunStarts(plateImage, 8), (std::vector<int>{17, 29, 41, 53}));
  EXPECT_EQ(screen.pixel(100 + 17, 350 + 8), (Bgr{0, 0, 254}));
  EXPECT_EQ(screen.pixel(100 + 59, 350 + 29), kGrey);
  EXPECT_EQ(screen.pixel(100 + 60, 350), (Bgr{0, 0, 0}));  // nothing past the plate
  EXPECT_EQ(pb.picture().pixel(117, 358), (Bgr{0, 0, 254}));
  EXPECT_EQ(pb.presentCount(), 1);
}

TEST(NamePlate, TypeOneLaysThePlatePictureUnderTheName) {
  FakeRenderer f;
  Bitmap plateImage(80, 30), backdrop = Grey(80, 30);
  Bitmap picture(80, 60);  // plate (blue) on top, mask below: opaque left half only
  picture.fillRect({0, 0, 80, 30}, {200, 0, 0});
  picture.fillRect({0, 30, 40, 30}, {255, 255, 255});
  Bitmap screen(800, 600);
  ScreenTargets targets{screen};
  NamePlate plate{1, 0, 0, plateImage, backdrop, picture};
  DrawNamePlate(f.glyphs, plate, "A", kWhiteColor, 12, targets);
  EXPECT_EQ(plateImage.pixel(2, 2), (Bgr{199, 0, 0}));
  EXPECT_EQ(plateImage.pixel(60, 2), kGrey);
  EXPECT_EQ(plateImage.pixel(32 + 12 + 1, 8), (Bgr{254, 254, 254}));

  // A plate picture wider than the plate is left out.
  Bitmap wide(81, 60);
  wide.fill({0, 0, 200});
  NamePlate widePlate{1, 0, 0, plateImage, backdrop, wide};
  DrawNamePlate(f.glyphs, widePlate, "", kWhiteColor, 12, targets);
  EXPECT_EQ(plateImage.pixel(2, 2), kGrey);
}

}  // namespace
}  // namespace qrl
