// The enlargers of the scaled movie player. Pixels are averaged byte by byte.
#include <algorithm>
#include <cstring>

#include "stage/FrameMovie.h"

namespace qrl {
namespace {

constexpr int kBpp = 3;

// Each byte is halved before the sum, so both low bits are dropped: 3 and 5 give 1 + 2 = 3, where
// Mean gives 4.
uint8_t HalfSum(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((a >> 1) + (b >> 1));
}
uint8_t Mean(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((a + b) >> 1);
}

}  // namespace

void ScaleFrameDouble(const Bitmap& source, Bitmap& target) {
  const int w = source.width(), h = source.height();
  // A 640x480 frame is not doubled but goes to the 5:4 enlarger, which checks the target against
  // 800x600 itself.
  if (w == 640 && h == 480) return ScaleFrame640To800(source, target);
  if (w < 2 || h < 2 || target.width() < 2 * w || target.height() < 2 * h) return;
  for (int r = 0; r < h; ++r) {
    const uint8_t* s = source.row(r);
    uint8_t* t = target.row(2 * r);
    for (int i = 0; i + 1 < w; ++i) {
      for (int c = 0; c < kBpp; ++c) {
        const uint8_t a = s[i * kBpp + c], b = s[(i + 1) * kBpp + c];
        t[2 * i * kBpp + c] = a;
        t[(2 * i + 1) * kBpp + c] = HalfSum(a, b);
        t[(2 * i + 2) * kBpp + c] = b;
      }
    }
    // The last two pixels both repeat the blend at 2w - 3, replacing the plain copy the loop put
    // at 2w - 2: with w = 4, pixels 6 and 7 equal pixel 5.
    std::memcpy(t + (2 * w - 2) * kBpp, t + (2 * w - 3) * kBpp, kBpp);
    std::memcpy(t + (2 * w - 1) * kBpp, t + (2 * w - 3) * kBpp, kBpp);
  }
  const size_t rowBytes = static_cast<size_t>(2 * w) * kBpp;
  // Odd rows are averaged from finished even rows, so the widening above must be complete first.
  for (int r = 0; r + 1 < h; ++r) {
    const uint8_t* above = target.row(2 * r);
    const uint8_t* below = target.row(2 * r + 2);
    uint8_t* t = target.row(2 * r + 1);
    for (size_t k = 0; k < rowBytes; ++k) t[k] = HalfSum(above[k], below[k]);
  }
  // This has to follow the loop, which still reads row 2h - 2 as a lower neighbour.
  std::memcpy(target.row(2 * h - 2), target.row(2 * h - 4), rowBytes);
  std::memcpy(target.row(2 * h - 1), target.row(2 * h - 3), rowBytes);
}

void ScaleFrame640To800(const Bitmap& source, Bitmap& target) {
  if (source.width() != 640 || source.height() != 480 || target.width() < 800 ||
      target.height() < 600)
    return;
  for (int r = 0; r < 480; ++r) {
    const uint8_t* s = source.row(r);
    // Every fifth row is left free: source rows 3 and 4 land on rows 3 and 5, and row 479 on 598.
    uint8_t* t = target.row(r + r / 4);
    for (int g = 0; g < 160; ++g) {
      std::memcpy(t + g * 5 * kBpp, s + g * 4 * kBpp, 4 * kBpp);
      if (g == 159) break;  // the last group has no fifth pixel
      for (int c = 0; c < kBpp; ++c)
        t[(g * 5 + 4) * kBpp + c] = Mean(s[(g * 4 + 3) * kBpp + c], s[(g * 4 + 4) * kBpp + c]);
    }
  }
  for (int free = 4; free <= 594; free += 5) {
    const uint8_t* above = target.row(free - 1);
    const uint8_t* below = target.row(free + 1);
    uint8_t* t = target.row(free);
    for (int k = 0; k < 800 * kBpp; ++k) t[k] = Mean(above[k], below[k]);
  }
}

}  // namespace qrl
