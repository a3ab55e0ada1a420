#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace qrl {

Bitmap::Bitmap(int width, int height) {
  resize(width, height);
}

Bitmap Bitmap::ForOverwrite(int width, int height) {
  Bitmap b;
  b.width_ = std::max(width, 0);
  b.height_ = std::max(height, 0);
  b.pixels_.resize(static_cast<size_t>(b.width_) * 3 * static_cast<size_t>(b.height_));
  return b;
}

void Bitmap::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  decltype(pixels_) next(static_cast<size_t>(width) * 3 * static_cast<size_t>(height), 0);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  for (int y = 0; keepW > 0 && y < keepH; ++y) {
    std::memcpy(next.data() + static_cast<size_t>(y) * width * 3, row(y),
                static_cast<size_t>(keepW) * 3);
  }
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
}

Bgr Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = row(y) + x * 3;
  return {p[0], p[1], p[2]};
}

void Bitmap::setPixel(int x, int y, Bgr c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = row(y) + x * 3;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

void Bitmap::fill(Bgr c) {
  fillRect({0, 0, width_, height_}, c);
}

void Bitmap::fillRect(Rect r, Bgr c) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + std::max(r.w, 0), width_);
  const int y1 = std::min(r.y + std::max(r.h, 0), height_);
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = row(y) + x0 * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

bool ClipCopy(int sw, int sh, int dw, int dh, int& dx, int& dy, int& sx, int& sy, int& w, int& h) {
  // Trim the left/top edges against both rectangles, then the right/bottom edges.
  if (sx < 0) {
    w += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    dy -= sy;
    sy = 0;
  }
  if (dx < 0) {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  w = std::min({w, sw - sx, dw - dx});
  h = std::min({h, sh - sy, dh - dy});
  return w > 0 && h > 0;
}

void Bitmap::copyFrom(const Bitmap& src, int dx, int dy, int sx, int sy, int w, int h) {
  if (!ClipCopy(src.width_, src.height_, width_, height_, dx, dy, sx, sy, w, h)) return;
  const size_t bytes = static_cast<size_t>(w) * 3;
  if (&src == this && dy > sy) {
    // Overlapping copy within one picture: walk rows bottom-up.
    for (int y = h - 1; y >= 0; --y)
      std::memmove(row(dy + y) + dx * 3, src.row(sy + y) + sx * 3, bytes);
    return;
  }
  for (int y = 0; y < h; ++y) std::memmove(row(dy + y) + dx * 3, src.row(sy + y) + sx * 3, bytes);
}

}  // namespace qrl
