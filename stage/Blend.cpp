#include "stage/Blend.h"

#include <algorithm>
#include <cstring>

namespace qrl {
namespace {

// The kernels run over blocks of 32 bytes into a local buffer so that the compiler turns
// the inner loop into vector code without alias checks (dst may equal a), then finish
// the tail byte by byte. Op is a lambda and is inlined.
constexpr size_t kBlock = 32;

template <typename Op>
inline void Unary(const uint8_t* s, uint8_t* d, size_t n, Op op) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint8_t out[kBlock];
    for (size_t k = 0; k < kBlock; ++k) out[k] = op(s[i + k]);
    std::memcpy(d + i, out, kBlock);
  }
  for (; i < n; ++i) d[i] = op(s[i]);
}

template <typename Op>
inline void Binary(const uint8_t* a, const uint8_t* b, uint8_t* d, size_t n, Op op) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint8_t out[kBlock];
    for (size_t k = 0; k < kBlock; ++k) out[k] = op(a[i + k], b[i + k]);
    std::memcpy(d + i, out, kBlock);
  }
  for (; i < n; ++i) d[i] = op(a[i], b[i]);
}

inline uint8_t MaskByte(unsigned a, unsigned b, unsigned m) {
  return static_cast<uint8_t>(static_cast<uint16_t>(a * (255 - m) + b * m) >> 8);
}

inline bool ZeroGroup(const uint8_t* m) {
  uint64_t v;
  std::memcpy(&v, m, sizeof v);
  return v == 0;
}

// Mask blend of n bytes (a multiple of 8) with the transparent-group copy.
void MaskBlendGroups(const uint8_t* a, const uint8_t* b, uint8_t* d, const uint8_t* m, size_t n) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint8_t out[kBlock];
    for (size_t k = 0; k < kBlock; ++k) out[k] = MaskByte(a[i + k], b[i + k], m[i + k]);
    for (size_t g = 0; g < kBlock; g += kGroupBytes) {
      if (ZeroGroup(m + i + g)) std::memcpy(out + g, a + i + g, kGroupBytes);
    }
    std::memcpy(d + i, out, kBlock);
  }
  for (; i < n; i += kGroupBytes) {
    uint8_t out[kGroupBytes];
    for (size_t k = 0; k < kGroupBytes; ++k) out[k] = MaskByte(a[i + k], b[i + k], m[i + k]);
    std::memcpy(d + i, ZeroGroup(m + i) ? a + i : out, kGroupBytes);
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
    MaskBlendGroups(d, p, d, m, groupBytes);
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

}  // namespace

void BlendRunAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int groups) {
  if (groups <= 0) return;
  const unsigned fb = static_cast<unsigned>(ClampAlpha(alpha));
  const unsigned fa = 256 - fb;
  Binary(a, b, dst, static_cast<size_t>(groups) * kGroupBytes, [=](unsigned x, unsigned y) {
    return static_cast<uint8_t>(static_cast<uint16_t>(x * fa + y * fb) >> 8);
  });
}

void BlendPixelsAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int pixels) {
  if (pixels > 0) BlendRunAlpha(a, b, dst, alpha, 3 * pixels / kGroupBytes);
}

void MaskBlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                  int groups) {
  if (groups > 0) MaskBlendGroups(a, b, dst, mask, static_cast<size_t>(groups) * kGroupBytes);
}

void MaskBlendPixels(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                     int pixels) {
  if (pixels <= 0) return;
  const size_t bytes = static_cast<size_t>(pixels) * 3;
  const size_t whole = bytes / kGroupBytes * kGroupBytes;
  MaskBlendGroups(a, b, dst, mask, whole);
  MaskBlendBytes(a + whole, b + whole, dst + whole, mask + whole, bytes - whole);
}

void BlendImages(const Bitmap& a, const Bitmap& b, Bitmap& dst, int alpha) {
  const Area area = Common(a, b, dst);
  const int groups = static_cast<int>(area.groupBytes() / kGroupBytes);
  // alpha weights a here, so a is the second input of the run form.
  for (int y = 0; y < area.h; ++y) BlendRunAlpha(b.row(y), a.row(y), dst.row(y), alpha, groups);
}

void BlendBlock(const Bitmap& a, const Bitmap& b, Bitmap& dst, int x, int y, int alpha) {
  constexpr int kBlockW = 80, kBlockH = 60;
  const Area area = Common(a, b, dst);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + kBlockW, area.w), y1 = std::min(y + kBlockH, area.h);
  if (x0 >= x1 || y0 >= y1) return;
  const unsigned fa = static_cast<unsigned>(ClampAlpha(alpha)), fb = 256 - fa;
  const size_t at = static_cast<size_t>(x0) * 3;
  for (int r = y0; r < y1; ++r) {
    // 80 pixels are 30 whole groups; a clipped block blends its pixels by the same formula.
    Binary(a.row(r) + at, b.row(r) + at, dst.row(r) + at, static_cast<size_t>(x1 - x0) * 3,
           [=](unsigned p, unsigned q) {
             return static_cast<uint8_t>(static_cast<uint16_t>(p * fa + q * fb) >> 8);
           });
  }
}

void MaskBlendImages(const Bitmap& a, const Bitmap& b, const Bitmap& mask, Bitmap& dst) {
  const Area area = Common(a, b, mask, dst);
  const size_t bytes = area.groupBytes();
  for (int y = 0; y < area.h; ++y)
    MaskBlendGroups(a.row(y), b.row(y), dst.row(y), mask.row(y), bytes);
}

void DarkenImage(const Bitmap& src, Bitmap& dst, int v) {
  const Area area = Common(src, dst);
  const size_t bytes = area.groupBytes();
  // Up to 256 the product fits 16 bits and never passes 255; above it, 32 bits and a cap.
  const unsigned f = static_cast<unsigned>(std::clamp(v, 0, 0x10000));
  for (int y = 0; y < area.h; ++y) {
    if (f <= 256) {
      Unary(src.row(y), dst.row(y), bytes,
            [=](unsigned s) { return static_cast<uint8_t>(static_cast<uint16_t>(s * f) >> 8); });
    } else {
      Unary(src.row(y), dst.row(y), bytes,
            [=](unsigned s) { return static_cast<uint8_t>(std::min(255u, (s * f) >> 8)); });
    }
  }
}

void AddImages(const Bitmap& a, const Bitmap& b, Bitmap& dst) {
  const Area area = Common(a, b, dst);
  const size_t bytes = area.groupBytes();
  for (int y = 0; y < area.h; ++y) {
    Binary(a.row(y), b.row(y), dst.row(y), bytes,
           [](unsigned p, unsigned q) { return static_cast<uint8_t>(std::min(255u, p + q)); });
  }
}

void BrightenImage(const Bitmap& src, Bitmap& dst, int v) {
  const Area area = Common(src, dst);
  const size_t bytes = area.groupBytes();
  const unsigned add = static_cast<unsigned>(v) & 0xFF;
  for (int y = 0; y < area.h; ++y) {
    Unary(src.row(y), dst.row(y), bytes,
          [=](unsigned s) { return static_cast<uint8_t>(std::min(255u, s + add)); });
  }
}

void DimImage(const Bitmap& src, Bitmap& dst, int v) {
  const Area area = Common(src, dst);
  const size_t bytes = area.groupBytes();
  const unsigned sub = static_cast<unsigned>(v) & 0xFF;
  for (int y = 0; y < area.h; ++y) {
    Unary(src.row(y), dst.row(y), bytes,
          [=](unsigned s) { return static_cast<uint8_t>(s > sub ? s - sub : 0); });
  }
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
