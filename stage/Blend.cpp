#include "stage/Blend.h"

#include <algorithm>
#include <cstring>

namespace qrl {
namespace {

// The kernels walk 64-byte chunks with plain byte loops that the compiler turns into vector
// code (dst may be the same run as a, which the loops allow: each byte is read before it is
// written and no other byte depends on it), then finish the tail byte by byte. Each kernel
// is also built for AVX2 and picked at load time on processors that have it.
constexpr size_t kChunk = 64;

inline bool ZeroGroup(const uint8_t* m) {
  uint64_t v;
  std::memcpy(&v, m, sizeof v);
  return v == 0;
}

inline uint8_t MaskByte(unsigned a, unsigned b, unsigned m) {
  return static_cast<uint8_t>(static_cast<uint16_t>(a * (255 - m) + b * m) >> 8);
}

// Two neighbouring bytes in one 16-bit lane: the even byte's sum is shifted down, the odd
// byte's sum already sits in the high byte. This keeps the vector code free of unpacking.
inline uint16_t BlendPair(uint16_t a, uint16_t b, uint16_t fa, uint16_t fb) {
  const uint16_t even = static_cast<uint16_t>((a & 0xFF) * fa + (b & 0xFF) * fb) >> 8;
  const uint16_t odd = static_cast<uint16_t>((a >> 8) * fa + (b >> 8) * fb) & 0xFF00;
  return even | odd;
}

inline uint16_t MaskPair(uint16_t a, uint16_t b, uint16_t m) {
  const uint16_t me = m & 0xFF, mo = m >> 8;
  const uint16_t even = static_cast<uint16_t>((a & 0xFF) * (255 - me) + (b & 0xFF) * me) >> 8;
  const uint16_t odd = static_cast<uint16_t>((a >> 8) * (255 - mo) + (b >> 8) * mo) & 0xFF00;
  return even | odd;
}

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
  std::memcpy(p, &v, sizeof v);
}

// (a * fa + b * fb) >> 8 with fa + fb = 256.
[[gnu::target_clones("avx2", "default")]] void BlendKernel(const uint8_t* a, const uint8_t* b,
                                                           uint8_t* d, size_t n, uint16_t fa,
                                                           uint16_t fb) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
    for (size_t k = 0; k < kChunk; k += 2)
      Store16(d + i + k, BlendPair(Load16(a + i + k), Load16(b + i + k), fa, fb));
  }
  // The tail in short vector steps (short rows, such as 80-pixel blocks, are mostly tail).
  constexpr size_t kStep = 16;
  for (; i + kStep <= n; i += kStep) {
#ifndef __clang__
#pragma GCC ivdep
#endif
    for (size_t k = 0; k < kStep; k += 2)
      Store16(d + i + k, BlendPair(Load16(a + i + k), Load16(b + i + k), fa, fb));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * fa + b[i] * fb) >> 8);
}

// Mask blend of one chunk of C bytes (whole groups) with the transparent-group copy.
template <size_t C>
inline void MaskChunk(const uint8_t* a, const uint8_t* b, uint8_t* d, const uint8_t* m) {
  unsigned clear = 0;
  for (size_t g = 0; g < C; g += kGroupBytes) clear += ZeroGroup(m + g);
  if (clear == C / kGroupBytes) {
    if (d != a) std::memcpy(d, a, C);
    return;
  }
  uint8_t kept[C];
  if (clear != 0) std::memcpy(kept, a, C);
#ifndef __clang__
#pragma GCC ivdep
#endif
  for (size_t k = 0; k < C; k += 2)
    Store16(d + k, MaskPair(Load16(a + k), Load16(b + k), Load16(m + k)));
  if (clear == 0) return;
  for (size_t g = 0; g < C; g += kGroupBytes) {
    if (ZeroGroup(m + g)) std::memcpy(d + g, kept + g, kGroupBytes);
  }
}

// Mask blend of n bytes (a multiple of 8).
[[gnu::target_clones("avx2", "default")]] void MaskKernel(const uint8_t* a, const uint8_t* b,
                                                          uint8_t* d, const uint8_t* m, size_t n) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) MaskChunk<kChunk>(a + i, b + i, d + i, m + i);
  for (; i + 2 * kGroupBytes <= n; i += 2 * kGroupBytes)
    MaskChunk<2 * kGroupBytes>(a + i, b + i, d + i, m + i);
  for (; i < n; i += kGroupBytes) MaskChunk<kGroupBytes>(a + i, b + i, d + i, m + i);
}

// min(255, (s * v) >> 8) for v in 0..65536, as s * (v >> 8) + ((s * (v & 255)) >> 8), which
// stays inside 16 bits.
[[gnu::target_clones("avx2", "default")]] void DarkenKernel(const uint8_t* s, uint8_t* d, size_t n,
                                                            uint16_t whole, uint16_t part) {
  size_t i = 0;
  auto one = [=](unsigned x) {
    const uint16_t t = static_cast<uint16_t>(x * whole + (static_cast<uint16_t>(x * part) >> 8));
    return static_cast<uint8_t>(t > 255 ? 255 : t);
  };
  for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
    for (size_t k = 0; k < kChunk; ++k) d[i + k] = one(s[i + k]);
  }
  for (; i < n; ++i) d[i] = one(s[i]);
}

// min(255, a + b)
[[gnu::target_clones("avx2", "default")]] void AddKernel(const uint8_t* a, const uint8_t* b,
                                                         uint8_t* d, size_t n) {
  size_t i = 0;
  auto one = [](uint8_t x, uint8_t y) {
    const uint8_t sum = static_cast<uint8_t>(x + y);
    return sum < x ? uint8_t{255} : sum;
  };
  for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
    for (size_t k = 0; k < kChunk; ++k) d[i + k] = one(a[i + k], b[i + k]);
  }
  for (; i < n; ++i) d[i] = one(a[i], b[i]);
}

// min(255, s + v) or max(0, s - v).
[[gnu::target_clones("avx2", "default")]] void ShiftKernel(const uint8_t* s, uint8_t* d, size_t n,
                                                           uint8_t v, bool up) {
  size_t i = 0;
  auto add = [=](uint8_t x) {
    const uint8_t y = static_cast<uint8_t>(x + v);
    return y < x ? uint8_t{255} : y;
  };
  auto sub = [=](uint8_t x) { return x > v ? static_cast<uint8_t>(x - v) : uint8_t{0}; };
  if (up) {
    for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
      for (size_t k = 0; k < kChunk; ++k) d[i + k] = add(s[i + k]);
    }
    for (; i < n; ++i) d[i] = add(s[i]);
  } else {
    for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
      for (size_t k = 0; k < kChunk; ++k) d[i + k] = sub(s[i + k]);
    }
    for (; i < n; ++i) d[i] = sub(s[i]);
  }
}

void MaskBlendBytes(const uint8_t* a, const uint8_t* b, uint8_t* d, const uint8_t* m, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = MaskByte(a[i], b[i], m[i]);
}

int ClampAlpha(int alpha) {
  return std::clamp(alpha, 0, 256);
}

// The area every picture of an operation shares.
struct Area {
  int w = 0, h = 0;
  size_t groupBytes() const { return static_cast<size_t>(3 * w) / kGroupBytes * kGroupBytes; }
};

template <typename... Pictures>
Area Common(const Bitmap& first, const Pictures&... rest) {
  Area area{first.width(), first.height()};
  ((area.w = std::min(area.w, rest.width()), area.h = std::min(area.h, rest.height())), ...);
  return area;
}

// Masked rows of a w x h picture area from (px, 0) of picture with its mask at (mx, 0) of
// mask, into dst at (x, y): whole groups of 8 pixels through the group rule, the rest by
// bytes. The caller has clipped the area to all three pictures.
void DrawMaskedRows(Bitmap& dst, int x, int y, const Bitmap& picture, int px, int py,
                    const Bitmap& mask, int mx, int w, int h) {
  const size_t groupBytes = static_cast<size_t>(w >> 3) * 3 * kGroupBytes;
  const size_t restBytes = static_cast<size_t>(w & 7) * 3;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst.row(y + r) + 3 * x;
    const uint8_t* p = picture.row(py + r) + 3 * px;
    const uint8_t* m = mask.row(py + r) + 3 * mx;
    MaskKernel(d, p, d, m, groupBytes);
    MaskBlendBytes(d + groupBytes, p + groupBytes, d + groupBytes, m + groupBytes, restBytes);
  }
}

// Clips a w x h picture placed at (x, y) to a W x H destination; sx, sy receive the first
// source column and row. Returns false when nothing is left.
bool ClipSprite(int W, int H, int& x, int& y, int& w, int& h, int& sx, int& sy) {
  sx = 0;
  sy = 0;
  if (x < 0) {
    w += x;
    sx = -x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    sy = -y;
    y = 0;
  }
  if (x >= W || y >= H || h <= 0 || w <= 0) return false;
  w = std::min(w, W - x);
  h = std::min(h, H - y);
  return true;
}

// True when every picture's rows are exactly the area's whole groups, so the area is one
// run of bytes and the kernels can take it in one call.
template <typename... Pictures>
bool Contiguous(const Area& area, const Pictures&... pictures) {
  return area.groupBytes() == static_cast<size_t>(3 * area.w) &&
         ((pictures.width() == area.w) && ...);
}

}  // namespace

void BlendRunAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int groups) {
  if (groups <= 0) return;
  const auto fb = static_cast<uint16_t>(ClampAlpha(alpha));
  BlendKernel(a, b, dst, static_cast<size_t>(groups) * kGroupBytes, static_cast<uint16_t>(256 - fb),
              fb);
}

void BlendPixelsAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int pixels) {
  if (pixels > 0) BlendRunAlpha(a, b, dst, alpha, 3 * pixels / kGroupBytes);
}

void MaskBlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                  int groups) {
  if (groups > 0) MaskKernel(a, b, dst, mask, static_cast<size_t>(groups) * kGroupBytes);
}

void MaskBlendPixels(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                     int pixels) {
  if (pixels <= 0) return;
  const size_t bytes = static_cast<size_t>(pixels) * 3;
  const size_t whole = bytes / kGroupBytes * kGroupBytes;
  MaskKernel(a, b, dst, mask, whole);
  MaskBlendBytes(a + whole, b + whole, dst + whole, mask + whole, bytes - whole);
}

void BlendImages(const Bitmap& a, const Bitmap& b, Bitmap& dst, int alpha) {
  const Area area = Common(a, b, dst);
  const auto fa = static_cast<uint16_t>(ClampAlpha(alpha));
  const auto fb = static_cast<uint16_t>(256 - fa);
  if (Contiguous(area, a, b, dst)) {
    BlendKernel(a.data(), b.data(), dst.data(), area.groupBytes() * area.h, fa, fb);
    return;
  }
  for (int y = 0; y < area.h; ++y)
    BlendKernel(a.row(y), b.row(y), dst.row(y), area.groupBytes(), fa, fb);
}

void BlendBlock(const Bitmap& a, const Bitmap& b, Bitmap& dst, int x, int y, int alpha) {
  constexpr int kBlockW = 80, kBlockH = 60;
  const Area area = Common(a, b, dst);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + kBlockW, area.w), y1 = std::min(y + kBlockH, area.h);
  if (x0 >= x1 || y0 >= y1) return;
  const auto fa = static_cast<uint16_t>(ClampAlpha(alpha));
  const auto fb = static_cast<uint16_t>(256 - fa);
  const size_t at = static_cast<size_t>(x0) * 3, bytes = static_cast<size_t>(x1 - x0) * 3;
  // 80 pixels are 30 whole groups; a clipped block blends its pixels by the same formula.
  for (int r = y0; r < y1; ++r)
    BlendKernel(a.row(r) + at, b.row(r) + at, dst.row(r) + at, bytes, fa, fb);
}

void MaskBlendImages(const Bitmap& a, const Bitmap& b, const Bitmap& mask, Bitmap& dst) {
  const Area area = Common(a, b, mask, dst);
  if (Contiguous(area, a, b, mask, dst)) {
    MaskKernel(a.data(), b.data(), dst.data(), mask.data(), area.groupBytes() * area.h);
    return;
  }
  for (int y = 0; y < area.h; ++y)
    MaskKernel(a.row(y), b.row(y), dst.row(y), mask.row(y), area.groupBytes());
}

void DarkenImage(const Bitmap& src, Bitmap& dst, int v) {
  const Area area = Common(src, dst);
  const auto f = static_cast<unsigned>(std::clamp(v, 0, 0x10000));
  const auto whole = static_cast<uint16_t>(f >> 8), part = static_cast<uint16_t>(f & 0xFF);
  if (Contiguous(area, src, dst)) {
    DarkenKernel(src.data(), dst.data(), area.groupBytes() * area.h, whole, part);
    return;
  }
  for (int y = 0; y < area.h; ++y)
    DarkenKernel(src.row(y), dst.row(y), area.groupBytes(), whole, part);
}

void AddImages(const Bitmap& a, const Bitmap& b, Bitmap& dst) {
  const Area area = Common(a, b, dst);
  if (Contiguous(area, a, b, dst)) {
    AddKernel(a.data(), b.data(), dst.data(), area.groupBytes() * area.h);
    return;
  }
  for (int y = 0; y < area.h; ++y) AddKernel(a.row(y), b.row(y), dst.row(y), area.groupBytes());
}

namespace {

void ShiftImage(const Bitmap& src, Bitmap& dst, int v, bool up) {
  const Area area = Common(src, dst);
  const auto by = static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFF);
  if (Contiguous(area, src, dst)) {
    ShiftKernel(src.data(), dst.data(), area.groupBytes() * area.h, by, up);
    return;
  }
  for (int y = 0; y < area.h; ++y) ShiftKernel(src.row(y), dst.row(y), area.groupBytes(), by, up);
}

}  // namespace

void BrightenImage(const Bitmap& src, Bitmap& dst, int v) {
  ShiftImage(src, dst, v, true);
}

void DimImage(const Bitmap& src, Bitmap& dst, int v) {
  ShiftImage(src, dst, v, false);
}

void DrawSpriteMasked(Bitmap& dst, const Bitmap& picture, const Bitmap& mask, int x, int y) {
  int w = std::min(picture.width(), mask.width());
  int h = std::min(picture.height(), mask.height());
  int sx, sy;
  if (!ClipSprite(dst.width(), dst.height(), x, y, w, h, sx, sy)) return;
  DrawMaskedRows(dst, x, y, picture, sx, sy, mask, sx, w, h);
}

void DrawSpriteRightMask(Bitmap& dst, int x, const Bitmap& picture, int y) {
  const int half = picture.width() / 2;
  int w = half, h = picture.height();
  int sx, sy;
  if (!ClipSprite(dst.width(), dst.height(), x, y, w, h, sx, sy)) return;
  DrawMaskedRows(dst, x, y, picture, sx, sy, picture, sx + half, w, h);
}

bool DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture) {
  const int w = picture.width(), h = picture.height() / 2;
  // A negative position is refused like one past the right or bottom edge.
  if (x < 0 || y < 0 || x + w > dst.width() || y + h > dst.height()) return false;
  const int groups = 3 * w / kGroupBytes;
  for (int r = 0; r < h; ++r) {
    uint8_t* d = dst.row(y + r) + 3 * x;
    MaskBlendRun(d, picture.row(r), d, picture.row(h + r), groups);
  }
  return true;
}

}  // namespace qrl
