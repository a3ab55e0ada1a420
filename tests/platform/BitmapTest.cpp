/*
 * Checks the clipping, ownership, memory reuse and alignment of Bitmap, a picture of three-byte
 * pixels. Numbered makes sources whose pixels hold their own coordinates, so a pixel that lands in
 * the wrong place shows up by its value. The copyFrom cases are a table of CopyCase rows that run
 * through one parameterized test, which compares the whole destination and so also catches writes
 * outside the expected area. The other tests build their own pictures and share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {
namespace {

constexpr int kMin = INT_MIN, kMax = INT_MAX;

// Pixel (x, y) holds {x, y, 7}. The constant 7 keeps even pixel (0, 0) different from black, so a
// copied pixel cannot pass for a zeroed one. Coordinates are cut to a byte, so they stay distinct
// only for sides up to 256.
Bitmap Numbered(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
  return b;
}

struct CopyCase {
  int dx, dy, sx, sy, w, h;
  Rect written;        // area of the 4x4 destination that must hold source pixels
  int shiftX, shiftY;  // destination x - source x, y - source y
};

class BitmapCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(BitmapCopy, ClipsToSourceAndDestination) {
  const CopyCase c = GetParam();
  const Bitmap src = Numbered(3, 3);
  Bitmap dst(4, 4);
  // The grey matches no pixel of the source, whose values are at most 2 and 7, so a stray write
  // cannot go unnoticed.
  dst.fill({200, 200, 200});
  dst.copyFrom(src, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= c.written.x && x < c.written.x + c.written.w && y >= c.written.y &&
                          y < c.written.y + c.written.h;
      // The source is read only inside the written area, so rows with an empty area may leave
      // their shifts at 0.
      const Bgr expect = inside ? src.pixel(x - c.shiftX, y - c.shiftY) : Bgr{200, 200, 200};
      EXPECT_EQ(dst.pixel(x, y), expect) << x << "," << y;
    }
  }
}

// Clipping on one side moves the other side too. With source x -1 and width 3, the first column
// has no source, so writing starts at destination x 1, which takes source x 0: a shift of 1.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapCopy,
                         testing::Values(CopyCase{0, 0, 0, 0, 3, 3, {0, 0, 3, 3}, 0, 0},
                                         CopyCase{2, 2, 0, 0, 3, 3, {2, 2, 2, 2}, 2, 2},
                                         CopyCase{-1, -1, 0, 0, 3, 3, {0, 0, 2, 2}, -1, -1},
                                         CopyCase{0, 0, -1, 0, 3, 3, {1, 0, 2, 3}, 1, 0},
                                         CopyCase{0, 0, 1, 1, 10, 10, {0, 0, 2, 2}, -1, -1},
                                         CopyCase{5, 0, 0, 0, 3, 3, {0, 0, 0, 0}, 0, 0},
                                         CopyCase{0, 0, 0, 0, -2, 3, {0, 0, 0, 0}, 0, 0},
                                         // Positions and sizes at the ends of the int range
                                         // clip without their sums wrapping.
                                         CopyCase{kMin, kMin, 0, 0, kMax, kMax, {}, 0, 0},
                                         CopyCase{0, 0, kMin, kMin, kMax, kMax, {}, 0, 0},
                                         CopyCase{-1, 0, kMax, 0, 3, 3, {}, 0, 0},
                                         CopyCase{kMax, kMax, 0, 0, kMax, kMax, {}, 0, 0},
                                         CopyCase{-2, 0, 0, 0, kMax, kMax, {0, 0, 1, 3}, -2, 0},
                                         CopyCase{1, 1, 0, 0, kMax, kMax, {1, 1, 3, 3}, 1, 1}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Bitmap, ResizeKeepsOverlapAndZeroesNewArea) {
  Bitmap b = Numbered(2, 2);
  b.resize(3, 1);
  EXPECT_EQ(b.pixel(1, 0), (Bgr{1, 0, 7}));
  EXPECT_EQ(b.pixel(2, 0), (Bgr{}));
  // Three pixels of three bytes in one row make 9, so rows carry no padding.
  EXPECT_EQ(b.byteSize(), 9u);
  b.resize(-5, 4);
  EXPECT_TRUE(b.empty());
}

TEST(Bitmap, NewPicturesAreBlackAndCopiesOwnTheirPixels) {
  // Large enough to come from a mapping of its own, as the layers do.
  Bitmap layer(800, 600);
  EXPECT_EQ(layer.pixel(799, 599), (Bgr{}));
  Bitmap copy = Numbered(3, 2);
  Bitmap original = copy;
  copy.setPixel(1, 1, {});
  EXPECT_EQ(original.pixel(1, 1), (Bgr{1, 1, 7}));
  copy = original;
  EXPECT_EQ(copy.pixel(1, 1), (Bgr{1, 1, 7}));
  copy = Bitmap();
  original = copy;
  EXPECT_TRUE(original.empty());
  EXPECT_EQ(original.data(), nullptr);
  Bitmap from = Numbered(2, 2);
  Bitmap to = std::move(from);
  EXPECT_EQ(to.pixel(1, 1), (Bgr{1, 1, 7}));
  EXPECT_EQ(from.byteSize(), 0u);  // NOLINT(bugprone-use-after-move): moved from is empty
  EXPECT_TRUE(from.empty());
}

TEST(Bitmap, ACopyOntoAPictureOfAsManyBytesKeepsItsMemoryAndTakesTheShape) {
  Bitmap layer(800, 600);
  const uint8_t* memory = layer.data();
  Bitmap scene(800, 600);
  scene.setPixel(5, 5, {1, 2, 3});
  layer = scene;
  EXPECT_EQ(layer.data(), memory);
  EXPECT_EQ(layer.pixel(5, 5), (Bgr{1, 2, 3}));
  Bitmap tall(2, 3);
  // Both shapes take 18 bytes. If the old width of 2 stayed, pixel (1, 1) would be the fourth
  // pixel in memory, which is {0, 1, 7} in the source.
  tall = Numbered(3, 2);
  EXPECT_EQ(tall.width(), 3);
  EXPECT_EQ(tall.height(), 2);
  EXPECT_EQ(tall.pixel(1, 1), (Bgr{1, 1, 7}));
}

TEST(Bitmap, FillRectReachingPastTheIntRangeFillsToTheEdge) {
  Bitmap b(4, 4);
  // 1 + INT_MAX does not fit an int, so the right and bottom edges must be clipped without forming
  // that sum in int.
  b.fillRect({1, 2, kMax, kMax}, {9, 9, 9});
  EXPECT_EQ(b.pixel(3, 3), (Bgr{9, 9, 9}));
  EXPECT_EQ(b.pixel(0, 3), (Bgr{}));
  b.fillRect({kMin, kMin, kMax, kMax}, {5, 5, 5});  // ends at -2: nothing
  b.fillRect({kMax, 0, kMax, 4}, {5, 5, 5});
  EXPECT_EQ(b.pixel(0, 0), (Bgr{}));
  EXPECT_EQ(b.pixel(3, 3), (Bgr{9, 9, 9}));
}

TEST(Bitmap, OverlappingCopyWithinOnePicture) {
  Bitmap b = Numbered(3, 3);
  // Rows 0 and 1 move down by one. Copying from the top would overwrite row 1 before it is read,
  // and pixel (2, 2) would end up as {2, 0, 7}.
  b.copyFrom(b, 0, 1, 0, 0, 3, 2);
  EXPECT_EQ(b.pixel(2, 1), (Bgr{2, 0, 7}));
  EXPECT_EQ(b.pixel(2, 2), (Bgr{2, 1, 7}));
}

// A new picture is black even where its memory held another picture just before.
TEST(Bitmap, NewPictureIsBlackInReusedMemory) {
  for (const int w : {4, 800}) {
    {
      // The inner scope frees this picture before the next one of the same size is made, which
      // lets the allocator hand out the same memory again.
      Bitmap used(w, 600);
      used.fill({255, 255, 255});
    }
    const Bitmap fresh(w, 600);
    const uint8_t* p = fresh.data();
    EXPECT_TRUE(std::all_of(p, p + fresh.byteSize(), [](uint8_t v) { return v == 0; })) << w;
  }
}

// Pixels start on a cache line however the picture was made, for the pixel kernels' sake.
TEST(Bitmap, PixelsStartOnACacheLine) {
  auto aligned = [](const Bitmap& b) { return reinterpret_cast<uintptr_t>(b.data()) % 64 == 0; };
  for (const int w : {1, 5, 800}) {
    Bitmap b(w, 3);
    EXPECT_TRUE(aligned(b)) << w;
    EXPECT_TRUE(aligned(Bitmap::ForOverwrite(w, 3))) << w;
    EXPECT_TRUE(aligned(Bitmap(b))) << w;
    // Growing by one column and to 7 rows changes the byte count, so the alignment must also
    // survive a resize.
    b.resize(w + 1, 7);
    EXPECT_TRUE(aligned(b)) << w;
  }
}

}  // namespace
}  // namespace qrl
