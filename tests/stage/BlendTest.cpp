#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <vector>

#include "stage/Blend.h"

namespace qrl {
namespace {

using Bytes = std::vector<uint8_t>;

// A one-row picture holding the given bytes (a multiple of 3).
Bitmap Row(const Bytes& bytes) {
  Bitmap b(static_cast<int>(bytes.size() / 3), 1);
  std::copy(bytes.begin(), bytes.end(), b.data());
  return b;
}
Bytes BytesOf(const Bitmap& b) {
  return Bytes(b.data(), b.data() + b.byteSize());
}
Bytes Repeat(uint8_t v, size_t n) {
  return Bytes(n, v);
}

struct AlphaCase {
  uint8_t a, b;
  int alpha;
  uint8_t run;     // BlendRunAlpha: alpha weights b
  uint8_t images;  // BlendImages: alpha weights a
};

TEST(Blend, AlphaFormulasTakeTheirWeightFromOppositeInputs) {
  const AlphaCase cases[] = {
      {200, 100, 0, 200, 100},   {200, 100, 256, 100, 200}, {200, 100, 128, 150, 150},
      {255, 0, 64, 191, 63},     {0, 255, 1, 0, 254},       {255, 255, 255, 255, 255},
      {200, 100, 300, 100, 200},  // alpha past 256 counts as 256
      {200, 100, -7, 200, 100},   // and below 0 as 0
  };
  for (const AlphaCase& c : cases) {
    // 48 bytes: one vector block and a tail of two groups.
    const Bytes a = Repeat(c.a, 48), b = Repeat(c.b, 48);
    Bytes out(48);
    BlendRunAlpha(a.data(), b.data(), out.data(), c.alpha, 6);
    EXPECT_EQ(out, Repeat(c.run, 48)) << int(c.a) << " " << int(c.b) << " " << c.alpha;
    Bitmap dst(16, 1);
    BlendImages(Row(a), Row(b), dst, c.alpha);
    EXPECT_EQ(BytesOf(dst), Repeat(c.images, 48)) << int(c.a) << " " << int(c.b) << " " << c.alpha;
  }
}

TEST(Blend, BlendPixelsAlphaWritesWholeGroupsOnly) {
  const Bytes a = Repeat(0, 30), b = Repeat(200, 30);
  Bytes out = Repeat(7, 30);
  BlendPixelsAlpha(a.data(), b.data(), out.data(), 256, 10);
  EXPECT_EQ(out, [] {
    Bytes e = Repeat(200, 24);
    e.resize(30, 7);
    return e;
  }());
}

TEST(Blend, MaskBlendKeepsTransparentGroupsExact) {
  struct Case {
    Bytes a, b, mask, expect;
  };
  const Case cases[] = {
      // mask 255 over 255 gives 254
      {Repeat(0, 8), Repeat(255, 8), Repeat(255, 8), Repeat(254, 8)},
      // a group of eight zero mask bytes leaves the background as it was
      {Repeat(255, 8), Repeat(9, 8), Repeat(0, 8), Repeat(255, 8)},
      // one zero byte inside a covered group: the formula darkens 255 to 254
      {Repeat(255, 8), Repeat(255, 8), {0, 255, 255, 255, 255, 255, 255, 255}, Repeat(254, 8)},
      {{100, 100, 100, 100, 100, 100, 100, 100},
       {200, 200, 200, 200, 200, 200, 200, 200},
       {128, 64, 1, 0, 0, 0, 0, 0},
       {149, 124, 100, 99, 99, 99, 99, 99}},
  };
  for (const Case& c : cases) {
    Bytes out(8);
    MaskBlendRun(c.a.data(), c.b.data(), out.data(), c.mask.data(), 1);
    EXPECT_EQ(out, c.expect);
    Bitmap dst(8, 1);
    const Bytes pad(16, 0);
    auto widen = [&](Bytes v) {
      v.insert(v.end(), pad.begin(), pad.end());
      return v;
    };
    MaskBlendImages(Row(widen(c.a)), Row(widen(c.b)), Row(widen(c.mask)), dst);
    EXPECT_EQ(Bytes(dst.data(), dst.data() + 8), c.expect);
  }
}

TEST(Blend, MaskBlendPixelsBlendsTheTailWithoutTheGroupRule) {
  // 3 pixels: one whole group (zero mask, copied) and one byte by the formula.
  const Bytes a = Repeat(255, 9), b = Repeat(0, 9), mask = Repeat(0, 9);
  Bytes out(9);
  MaskBlendPixels(a.data(), b.data(), out.data(), mask.data(), 3);
  Bytes expect = Repeat(255, 8);
  expect.push_back(254);
  EXPECT_EQ(out, expect);
}

// The vector kernels against the formulas written once, byte by byte, over odd lengths.
TEST(Blend, RunsMatchTheFormulaOnRandomBytes) {
  std::mt19937 gen(7);
  auto random = [&](size_t n) {
    Bytes v(n);
    for (auto& x : v) x = static_cast<uint8_t>(gen());
    return v;
  };
  for (int groups : {1, 3, 4, 5, 37, 300}) {
    const size_t n = static_cast<size_t>(groups) * 8;
    const Bytes a = random(n), b = random(n);
    Bytes mask = random(n);
    for (size_t g = 0; g < n; g += 24) std::fill_n(mask.begin() + g, 8, 0);  // some clear groups
    for (int alpha : {0, 1, 77, 255, 256}) {
      Bytes out(n), in_place = a;
      BlendRunAlpha(a.data(), b.data(), out.data(), alpha, groups);
      BlendRunAlpha(in_place.data(), b.data(), in_place.data(), alpha, groups);
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], (a[i] * (256 - alpha) + b[i] * alpha) >> 8) << i;
      EXPECT_EQ(in_place, out);
    }
    Bytes out(n);
    MaskBlendRun(a.data(), b.data(), out.data(), mask.data(), groups);
    for (size_t i = 0; i < n; ++i) {
      const size_t g = i / 8 * 8;
      const bool clear =
          std::all_of(mask.begin() + g, mask.begin() + g + 8, [](uint8_t m) { return m == 0; });
      ASSERT_EQ(out[i], clear ? a[i] : (a[i] * (255 - mask[i]) + b[i] * mask[i]) >> 8) << i;
    }
  }
}

// The vector kernels against the formulas over every alpha and every row length from one group
// to past ten 32-byte steps, so rows end on each kind of tail, out of place and in place.
TEST(Blend, RunsMatchTheFormulaOverEveryAlphaAndLength) {
  std::mt19937 gen(13);
  constexpr int kMaxGroups = 44;
  constexpr size_t kMax = kMaxGroups * 8;
  Bytes a(kMax), b(kMax), mask(kMax);
  for (size_t i = 0; i < kMax; ++i) {
    a[i] = static_cast<uint8_t>(gen());
    b[i] = static_cast<uint8_t>(gen());
    // Mostly random mask bytes, with clear groups, single zero bytes and 255s mixed in.
    const unsigned kind = gen() % 8;
    mask[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(gen());
  }
  for (size_t g = 0; g < kMax; g += 8 * (1 + gen() % 4)) std::fill_n(mask.begin() + g, 8, 0);
  for (int groups = 1; groups <= kMaxGroups; ++groups) {
    const size_t n = static_cast<size_t>(groups) * 8;
    for (int alpha = -1; alpha <= 257; ++alpha) {
      const int f = std::clamp(alpha, 0, 256);
      Bytes out(n + 8, 7), in_place(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
      BlendRunAlpha(a.data(), b.data(), out.data(), alpha, groups);
      BlendRunAlpha(in_place.data(), b.data(), in_place.data(), alpha, groups);
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], (a[i] * (256 - f) + b[i] * f) >> 8) << groups << " " << alpha << " " << i;
      ASSERT_EQ(out[n], 7) << groups;  // nothing past the run
      ASSERT_TRUE(std::equal(in_place.begin(), in_place.end(), out.begin()))
          << groups << " " << alpha;
    }
    Bytes out(n + 8, 7), in_place(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
    MaskBlendRun(a.data(), b.data(), out.data(), mask.data(), groups);
    MaskBlendRun(in_place.data(), b.data(), in_place.data(), mask.data(), groups);
    for (size_t i = 0; i < n; ++i) {
      const size_t g = i / 8 * 8;
      const bool clear = std::all_of(&mask[g], &mask[g] + 8, [](uint8_t m) { return m == 0; });
      ASSERT_EQ(out[i], clear ? a[i] : (a[i] * (255 - mask[i]) + b[i] * mask[i]) >> 8)
          << groups << " " << i;
    }
    ASSERT_EQ(out[n], 7) << groups;
    ASSERT_TRUE(std::equal(in_place.begin(), in_place.end(), out.begin())) << groups;
  }
}

// BlendBlock and the sprite blit over odd widths and clipped edges, every alpha, against the
// formulas written per byte; nothing outside the drawn area changes.
TEST(Blend, BlocksAndSpritesMatchTheFormulaAtEdges) {
  std::mt19937 gen(17);
  auto random = [&](int w, int h) {
    Bitmap p(w, h);
    for (size_t i = 0; i < p.byteSize(); ++i) p.data()[i] = static_cast<uint8_t>(gen());
    return p;
  };
  const Bitmap a = random(97, 70), b = random(97, 70), base = random(97, 70);
  for (const auto& [x, y] : {std::pair{-3, -5}, {0, 0}, {17, 9}, {50, 20}, {86, 61}}) {
    for (int alpha = 0; alpha <= 256; ++alpha) {
      Bitmap dst = base;
      BlendBlock(a, b, dst, x, y, alpha);
      for (int py = 0; py < 70; ++py)
        for (int px = 0; px < 97; ++px) {
          const bool in = px >= x && px < x + 80 && py >= y && py < y + 60;
          for (int k = 0; k < 3; ++k) {
            const size_t i = static_cast<size_t>(3 * px + k);
            const int expect =
                in ? (a.row(py)[i] * alpha + b.row(py)[i] * (256 - alpha)) >> 8 : base.row(py)[i];
            ASSERT_EQ(dst.row(py)[i], expect) << x << "," << y << " " << alpha << " " << px;
          }
        }
    }
  }
  Bitmap mask = random(45, 30);
  for (int r = 0; r < 30; r += 2) std::fill_n(mask.row(r), 24 * (r % 5), 0);  // clear groups
  const Bitmap picture = random(45, 30);
  for (const auto& [x, y] : {std::pair{-7, -3}, {0, 0}, {13, 5}, {60, 50}}) {
    Bitmap dst = base;
    DrawSpriteMasked(dst, picture, mask, x, y);
    for (int py = 0; py < 70; ++py) {
      // The visible columns of this row: whole 8-pixel groups by the group rule, the rest by
      // the formula alone.
      const int sy = py - y, first = std::max(x, 0), end = std::min(x + 45, 97);
      const bool row = sy >= 0 && sy < 30 && first < end;
      const int groupEnd = row ? first + (end - first) / 8 * 8 : 0;
      for (int px = 0; px < 97; ++px)
        for (int k = 0; k < 3; ++k) {
          const size_t i = static_cast<size_t>(3 * px + k);
          int expect = base.row(py)[i];
          if (row && px >= first && px < end) {
            const size_t s = static_cast<size_t>(3 * (px - x) + k);
            const uint8_t m = mask.row(sy)[s];
            bool clear = false;
            if (px < groupEnd) {
              const size_t g =
                  static_cast<size_t>(3 * (first - x)) + (3 * (px - first) + k) / 8 * 8;
              clear = std::all_of(mask.row(sy) + g, mask.row(sy) + g + 8,
                                  [](uint8_t v) { return v == 0; });
            }
            expect = clear ? expect : (expect * (255 - m) + picture.row(sy)[s] * m) >> 8;
          }
          ASSERT_EQ(dst.row(py)[i], expect) << x << "," << y << " " << px << "," << py;
        }
    }
  }
}

// A placed mask blend is its rows' MaskBlendRun (or MaskBlendPixels) over the clipped area,
// in place too.
TEST(Blend, MaskedAreaIsItsRowsClipped) {
  std::mt19937 gen(19);
  auto random = [&](int w, int h) {
    Bitmap p(w, h);
    for (size_t i = 0; i < p.byteSize(); ++i) p.data()[i] = static_cast<uint8_t>(gen());
    return p;
  };
  const Bitmap bg = random(61, 40), fg = random(50, 45), base = random(70, 50);
  Bitmap mask = random(55, 42);
  for (int r = 0; r < 42; r += 3) std::fill_n(mask.row(r), 48, 0);
  for (const bool pixels : {false, true})
    for (const auto& [x, y, w, h] : {std::array{0, 0, 61, 40}, {-5, -3, 47, 30}, {9, 7, 37, 44}}) {
      Bitmap dst = base, expect = base;
      BlendMaskedArea({dst, x + 2, y + 1, bg, x, y, fg, x + 1, y, mask, x + 3, y + 2}, w, h,
                      pixels);
      for (int v = 0; v < h; ++v) {
        // The columns and rows every picture reaches.
        const int u0 = std::max({0, -(x + 2), -x, -(x + 1), -(x + 3)});
        const int u1 = std::min({w, 70 - (x + 2), 61 - x, 50 - (x + 1), 55 - (x + 3)});
        const bool inside =
            y + v >= 0 && y + 2 + v < 42 && y + 1 + v < 50 && y + v < 40 && y + v < 45;
        if (!inside || u1 <= u0) continue;
        uint8_t* d = expect.row(y + 1 + v) + 3 * (x + 2 + u0);
        const uint8_t* b = bg.row(y + v) + 3 * (x + u0);
        const uint8_t* f = fg.row(y + v) + 3 * (x + 1 + u0);
        const uint8_t* m = mask.row(y + 2 + v) + 3 * (x + 3 + u0);
        if (pixels) MaskBlendPixels(b, f, d, m, u1 - u0);
        if (!pixels) MaskBlendRun(b, f, d, m, 3 * (u1 - u0) / 8);
      }
      EXPECT_EQ(BytesOf(dst), BytesOf(expect)) << pixels << " " << x << "," << y;
      Bitmap in_place = bg;
      BlendMaskedArea({in_place, 0, 0, in_place, 0, 0, fg, 0, 0, mask, 0, 0}, w, h, pixels);
      Bitmap out(61, 40);
      BlendMaskedArea({out, 0, 0, bg, 0, 0, fg, 0, 0, mask, 0, 0}, w, h, pixels);
      // Both drew the area's first min(w, 50) pixels of each row (whole groups only without
      // pixels).
      const size_t drawn = 3 * static_cast<size_t>(std::min(w, 50));
      const size_t compared = pixels ? drawn : drawn / 8 * 8;
      for (int v = 0; v < std::min(h, 40); ++v)
        for (size_t i = 0; i < compared; ++i)
          ASSERT_EQ(in_place.row(v)[i], out.row(v)[i]) << pixels << " " << v << " " << i;
    }
}

// The picture operations walk rows in whole blocks, half blocks and bytes; against the
// formulas on random pictures whose rows end in each of those.
TEST(Blend, PictureOperationsMatchTheFormulaOnRandomPictures) {
  std::mt19937 gen(11);
  auto random = [&](int w, int h) {
    Bitmap b(w, h);
    for (size_t i = 0; i < b.byteSize(); ++i) b.data()[i] = static_cast<uint8_t>(gen());
    return b;
  };
  for (int w : {8, 16, 27, 43, 96}) {  // 24, 48, 81, 129 and 288 bytes a row
    const Bitmap a = random(w, 3), b = random(w, 3);
    Bitmap mask = random(w, 3);
    for (size_t g = 0; g + 8 <= mask.byteSize(); g += 24) std::fill_n(mask.data() + g, 8, 0);
    const size_t whole = mask.stride() / 8 * 8;
    auto check = [&](const Bitmap& out, auto formula, const char* what) {
      for (int y = 0; y < out.height(); ++y)
        for (size_t i = 0; i < whole; ++i)
          ASSERT_EQ(out.row(y)[i], formula(y, i)) << what << " w=" << w << " y=" << y << " " << i;
    };
    for (int v : {1, 255, 257, 300, 1000, 65536}) {
      Bitmap out(w, 3);
      DarkenImage(a, out, v);
      check(
          out, [&](int y, size_t i) { return std::min(255, (a.row(y)[i] * v) >> 8); }, "darken");
    }
    for (int alpha : {0, 77, 256}) {
      Bitmap out(w, 3);
      BlendImages(a, b, out, alpha);
      check(
          out,
          [&](int y, size_t i) { return (a.row(y)[i] * alpha + b.row(y)[i] * (256 - alpha)) >> 8; },
          "blend");
    }
    Bitmap out = a;
    MaskBlendImages(out, b, mask, out);
    check(
        out,
        [&](int y, size_t i) {
          const uint8_t* m = mask.row(y) + i / 8 * 8;
          if (std::all_of(m, m + 8, [](uint8_t x) { return x == 0; })) return int{a.row(y)[i]};
          return (a.row(y)[i] * (255 - mask.row(y)[i]) + b.row(y)[i] * mask.row(y)[i]) >> 8;
        },
        "mask in place");
  }
}

TEST(Blend, BrightnessOperations) {
  struct Case {
    const char* op;
    uint8_t src, other;
    int v;
    uint8_t expect;
  };
  const Case cases[] = {
      {"darken", 200, 0, 128, 100}, {"darken", 200, 0, 256, 200}, {"darken", 200, 0, 512, 255},
      {"darken", 100, 0, 300, 117}, {"darken", 200, 0, -3, 0},    {"add", 200, 100, 0, 255},
      {"add", 10, 20, 0, 30},       {"brighten", 10, 0, 300, 54}, {"brighten", 250, 0, 20, 255},
      {"dim", 10, 0, 256, 10},      {"dim", 5, 0, 10, 0},         {"dim", 200, 0, 50, 150},
  };
  for (const Case& c : cases) {
    const Bitmap src = Row(Repeat(c.src, 48)), other = Row(Repeat(c.other, 48));
    Bitmap dst(16, 1);
    const std::string op = c.op;
    if (op == "darken") DarkenImage(src, dst, c.v);
    if (op == "add") AddImages(src, other, dst);
    if (op == "brighten") BrightenImage(src, dst, c.v);
    if (op == "dim") DimImage(src, dst, c.v);
    EXPECT_EQ(BytesOf(dst), Repeat(c.expect, 48)) << op << " " << int(c.src) << " " << c.v;
  }
}

TEST(Blend, PictureOperationsLeaveBytesAfterTheLastGroupAndClipToTheSmallerPicture) {
  // 3 pixels a row: 9 bytes, one whole group; the 9th byte stays.
  Bitmap dst(3, 2);
  dst.fill({7, 7, 7});
  BrightenImage(Bitmap(3, 2), dst, 1);
  EXPECT_EQ(BytesOf(dst), (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 1, 1, 1, 1, 1, 1, 1, 7}));
  // A source larger than its destination is read only where they overlap, and a smaller one
  // leaves the rest of the destination alone.
  Bitmap big(40, 30), small(8, 2);
  big.fill({9, 9, 9});
  small.fill({1, 1, 1});
  DimImage(big, small, 1);
  EXPECT_EQ(small.pixel(7, 1), (Bgr{8, 8, 8}));
  Bitmap target(16, 4);
  BrightenImage(small, target, 0);
  EXPECT_EQ(target.pixel(0, 0), (Bgr{8, 8, 8}));
  EXPECT_EQ(target.pixel(0, 3), (Bgr{}));
  MaskBlendImages(big, small, Bitmap(2, 2), target);
  AddImages(Bitmap(), big, target);
}

TEST(Blend, BlendBlockCoversEightyBySixtyClipped) {
  Bitmap a(200, 100), b(200, 100), dst(200, 100);
  a.fill({200, 200, 200});
  b.fill({100, 100, 100});
  BlendBlock(a, b, dst, 150, 50, 128);
  EXPECT_EQ(dst.pixel(150, 50), (Bgr{150, 150, 150}));
  EXPECT_EQ(dst.pixel(199, 99), (Bgr{150, 150, 150}));
  EXPECT_EQ(dst.pixel(149, 50), (Bgr{}));
  EXPECT_EQ(dst.pixel(150, 49), (Bgr{}));
  BlendBlock(a, b, dst, -79, -59, 256);
  EXPECT_EQ(dst.pixel(0, 0), (Bgr{200, 200, 200}));
  EXPECT_EQ(dst.pixel(1, 0), (Bgr{}));
  BlendBlock(a, b, dst, INT_MAX - 10, INT_MAX - 10, 256);  // no sum may wrap
  BlendBlock(a, b, dst, INT_MIN, INT_MIN, 256);
  EXPECT_EQ(dst.pixel(1, 0), (Bgr{}));
}

// A sprite whose mask is clear everywhere: whole 8-pixel groups keep the background exactly,
// pixels past them go through the formula (255 -> 254), so the split is visible.
struct SpriteCase {
  int x, y, w, h;
  std::vector<std::pair<int, int>> touched, kept;  // points of a 810x20 destination
};

TEST(Blend, DrawSpriteMaskedClipsAndSplitsGroupsFromBytes) {
  const SpriteCase cases[] = {
      // 201 wide: the first 200 pixels in 75 groups, the last by bytes.
      {10, 0, 201, 2, {{210, 0}, {210, 1}}, {{10, 0}, {209, 0}, {211, 0}, {210, 2}}},
      // x = -50: columns from 50 on; the 151 visible pixels are 18 x 8 pixels and 7 by bytes.
      {-50, 0, 201, 1, {{144, 0}, {150, 0}}, {{0, 0}, {143, 0}, {151, 0}}},
      {810, 0, 8, 1, {}, {{809, 0}}},                        // wholly right of the layer
      {0, -5, 9, 5, {}, {{8, 0}}},                           // wholly above
      {805, 19, 9, 5, {{805, 19}, {809, 19}}, {{804, 19}}},  // 5 visible pixels, all by bytes
      {INT_MIN, INT_MIN, 9, 5, {}, {{0, 0}}},                // the ends of the int range
      {INT_MAX, 0, 9, 5, {}, {{809, 0}}},
  };
  for (const SpriteCase& c : cases) {
    Bitmap dst(810, 20), picture(c.w, c.h), mask(c.w, c.h);
    dst.fill({255, 255, 255});
    picture.fill({255, 255, 255});
    DrawSpriteMasked(dst, picture, mask, c.x, c.y);
    for (auto [x, y] : c.touched)
      EXPECT_EQ(dst.pixel(x, y), (Bgr{254, 254, 254})) << c.x << ": " << x;
    for (auto [x, y] : c.kept) EXPECT_EQ(dst.pixel(x, y), (Bgr{255, 255, 255})) << c.x << ": " << x;
  }
}

TEST(Blend, DrawSpriteMaskedDrawsOnlyWhereBothPictureAndMaskReach) {
  Bitmap dst(20, 20), picture(16, 16), mask(8, 4);
  picture.fill({200, 100, 50});
  mask.fill({255, 255, 255});
  DrawSpriteMasked(dst, picture, mask, 2, 2);
  EXPECT_EQ(dst.pixel(2, 2), (Bgr{199, 99, 49}));
  EXPECT_EQ(dst.pixel(9, 5), (Bgr{199, 99, 49}));
  EXPECT_EQ(dst.pixel(10, 5), (Bgr{}));
  EXPECT_EQ(dst.pixel(9, 6), (Bgr{}));
}

TEST(Blend, DrawSpriteRightMaskTakesTheMaskFromTheRightHalf) {
  Bitmap dst(20, 4), picture(17, 2);  // odd width: the half is 8 pixels
  picture.fillRect({0, 0, 8, 2}, {100, 100, 100});
  picture.fillRect({8, 0, 9, 2}, {255, 255, 255});
  picture.setPixel(8 + 3, 0, {0, 0, 0});
  dst.fill({50, 50, 50});
  DrawSpriteRightMask(dst, -2, picture, 1);
  EXPECT_EQ(dst.pixel(0, 1), (Bgr{99, 99, 99}));  // picture column 2
  EXPECT_EQ(dst.pixel(1, 1), (Bgr{49, 49, 49}));  // picture column 3: mask 0, by bytes
  EXPECT_EQ(dst.pixel(5, 2), (Bgr{99, 99, 99}));
  EXPECT_EQ(dst.pixel(6, 1), (Bgr{50, 50, 50}));
  EXPECT_EQ(dst.pixel(0, 0), (Bgr{50, 50, 50}));
}

TEST(Blend, DrawSpriteLowerMaskRefusesWhatDoesNotFitWhole) {
  Bitmap picture(10, 4);  // upper half 10x2; 30 bytes a row: 3 groups, 6 bytes not drawn
  picture.fillRect({0, 0, 10, 2}, {255, 255, 255});
  picture.fillRect({0, 2, 10, 2}, {255, 255, 255});
  struct Case {
    int x, y;
    bool drawn;
  };
  for (const Case c : {Case{0, 0, true}, Case{11, 3, true}, Case{12, 3, false}, Case{11, 4, false},
                       Case{-1, 0, false}, Case{0, -1, false}, Case{INT_MAX, 0, false},
                       Case{0, INT_MAX, false}, Case{INT_MAX - 5, INT_MAX - 1, false}}) {
    Bitmap dst(21, 5);
    EXPECT_EQ(DrawSpriteLowerMask(dst, c.x, c.y, picture), c.drawn) << c.x << "," << c.y;
    EXPECT_EQ(dst.pixel(c.x, c.y), (c.drawn ? Bgr{254, 254, 254} : Bgr{})) << c.x << "," << c.y;
    if (c.drawn) {
      EXPECT_EQ(dst.pixel(c.x + 7, c.y + 1), (Bgr{254, 254, 254}));
      EXPECT_EQ(dst.pixel(c.x + 8, c.y + 1), (Bgr{}));  // after the last whole group
    }
  }
}

}  // namespace
}  // namespace qrl
