#pragma once
// The pixel primitives: alpha blends, mask blends, brightness operations and the masked
// sprite blits, on 24-bit BGR rows. Every colour byte is treated alone. Row operations work
// in groups of 8 bytes (an 800-pixel row is 300 groups).
//
// Row operations take pointers to the start of a run inside a row; the caller keeps the run
// inside its rows. "dst" may be the same run as "a". Picture operations clip to the area that
// all their pictures share, so a picture of an unexpected size is never read or written past
// its end.
#include <cstdint>

#include "platform/Bitmap.h"

namespace qrl {

constexpr int kGroupBytes = 8;

// (a * (256 - alpha) + b * alpha) >> 8 over groups of 8 bytes. alpha is clamped to 0..256.
void BlendRunAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int groups);
// As BlendRunAlpha over the whole groups of 3 * pixels bytes; the bytes after them are kept.
void BlendPixelsAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int pixels);
// (a * (255 - m) + b * m) >> 8; a group whose 8 mask bytes are all 0 copies a unchanged.
void MaskBlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                  int groups);
// Whole groups as MaskBlendRun, the remaining bytes by the formula alone.
void MaskBlendPixels(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                     int pixels);

// (a * alpha + b * (256 - alpha)) >> 8: here alpha weights the first picture.
void BlendImages(const Bitmap& a, const Bitmap& b, Bitmap& dst, int alpha);
// BlendImages over the 80x60 block at (x, y).
void BlendBlock(const Bitmap& a, const Bitmap& b, Bitmap& dst, int x, int y, int alpha);
void MaskBlendImages(const Bitmap& a, const Bitmap& b, const Bitmap& mask, Bitmap& dst);
// min(255, (src * v) >> 8); v below 0 counts as 0.
void DarkenImage(const Bitmap& src, Bitmap& dst, int v);
// min(255, a + b)
void AddImages(const Bitmap& a, const Bitmap& b, Bitmap& dst);
// min(255, src + v) and max(0, src - v), with v taken modulo 256.
void BrightenImage(const Bitmap& src, Bitmap& dst, int v);
void DimImage(const Bitmap& src, Bitmap& dst, int v);

// Masked blits of a picture into dst at (x, y), a = dst, b = picture.
// DrawSpriteMasked: mask in its own picture; clipped to dst (and to the smaller of picture
// and mask).
void DrawSpriteMasked(Bitmap& dst, const Bitmap& picture, const Bitmap& mask, int x, int y);
// The left half of picture is drawn, its mask is the right half; clipped to dst.
void DrawSpriteRightMask(Bitmap& dst, int x, const Bitmap& picture, int y);
// The upper half of picture is drawn, its mask is the lower half. A picture that does not
// fit wholly inside dst is refused (returns false) and nothing is drawn.
bool DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture);

// One placed area of a mask blend: dst := bg * (255 - m) + fg * m per byte.
struct MaskBlendArea {
  Bitmap& dst;
  int dx, dy;
  const Bitmap& bg;
  int bx, by;
  const Bitmap& fg;
  int fx, fy;
  const Bitmap& mask;
  int mx, my;
};
// Blends w x h pixels of the area, clipped to all four pictures. Whole 8-byte groups of each
// row (the bytes after them are kept), or with pixels every byte.
void BlendMaskedArea(const MaskBlendArea& a, int w, int h, bool pixels = false);

}  // namespace qrl
