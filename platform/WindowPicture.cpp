/*
 * Converts rows of 3-byte pixels to 32-bit ones and keeps the window's copy up to date. Update
 * clips the area, converts each row into row_ through BgrToXrgb and copies it to pixels_ only if
 * it differs. BgrToXrgb picks the SSSE3 loop when the processor has it, else the scalar one.
 */
#include "platform/WindowPicture.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define QRL_HAVE_SSSE3 1
#endif

namespace qrl {
namespace {

void BgrToXrgbScalar(const uint8_t* s, uint32_t* d, size_t n) {
  for (size_t i = 0; i < n; ++i, s += 3)
    d[i] = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
}

#ifdef QRL_HAVE_SSSE3
// Four pixels a step: 16 bytes are read for the 12 used, so the last steps stop early enough
// that the read stays inside the row and the scalar loop takes the rest.
[[gnu::target("ssse3")]] void BgrToXrgbSsse3(const uint8_t* s, uint32_t* d, size_t n) {
  // Each -1 yields a zero byte, which the alpha mask then fills with FF.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  size_t i = 0;
  // With n = 10 the steps start at 0 and 4; the second reads bytes 12 to 27 of 30, and two pixels
  // are left to the scalar loop. With only five pixels left, a read would pass the end by one
  // byte.
  for (; i + 6 <= n; i += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha));
  }
  BgrToXrgbScalar(s + 3 * i, d + i, n - i);
}

const bool kSsse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

void BgrToXrgb(const uint8_t* bgr, uint32_t* out, size_t n) {
#ifdef QRL_HAVE_SSSE3
  if (kSsse3) return BgrToXrgbSsse3(bgr, out, n);
#endif
  BgrToXrgbScalar(bgr, out, n);
}

bool WindowPicture::Update(const Bitmap& picture, Rect area) {
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = std::min({area.x + area.w, picture.width(), width_});
  const int y1 = std::min({area.y + area.h, picture.height(), height_});
  // Also keeps the width positive before it becomes a size_t.
  if (x1 <= x0 || y1 <= y0) return false;
  const size_t n = static_cast<size_t>(x1 - x0);
  row_.resize(n);
  bool changed = false;
  for (int y = y0; y < y1; ++y) {
    uint32_t* out = pixels_.data() + static_cast<size_t>(y) * width_ + x0;
    BgrToXrgb(picture.row(y) + 3 * static_cast<size_t>(x0), row_.data(), n);
    if (std::memcmp(out, row_.data(), n * 4) == 0) continue;
    std::memcpy(out, row_.data(), n * 4);
    changed = true;
  }
  return changed;
}

}  // namespace qrl
