#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace qrl {

Bitmap::Pixels Bitmap::Allocate(size_t bytes, bool zeroed) {
  if (bytes == 0) return nullptr;
  if (bytes > SIZE_MAX - kAlign) throw std::bad_alloc();
  const size_t whole = bytes + kAlign - 1;
  auto* raw = static_cast<uint8_t*>(zeroed ? std::calloc(whole, 1) : std::malloc(whole));
  if (!raw) throw std::bad_alloc();
  const size_t shift = -reinterpret_cast<uintptr_t>(raw) & (kAlign - 1);
  return Pixels(raw + shift, Free{shift});
}

Bitmap::Bitmap(int width, int height) {
  resize(width, height);
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), pixels_(Allocate(other.byteSize(), false)) {
  if (pixels_) std::memcpy(pixels_.get(), other.pixels_.get(), byteSize());
}

// A picture of the same size keeps its memory: layers are copied onto each other often, and
// fresh memory would be faulted in page by page each time.
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  if (pixels_ && byteSize() == other.byteSize()) {
    width_ = other.width_;
    height_ = other.height_;
    std::memcpy(pixels_.get(), other.pixels_.get(), byteSize());
  } else {
    *this = Bitmap(other);
  }
  return *this;
}

Bitmap Bitmap::ForOverwrite(int width, int height) {
  Bitmap b;
  b.width_ = std::max(width, 0);
  b.height_ = std::max(height, 0);
  b.pixels_ = Allocate(b.byteSize(), false);
  return b;
}

void Bitmap::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  Pixels next = Allocate(static_cast<size_t>(width) * 3 * static_cast<size_t>(height), true);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  for (int y = 0; keepW > 0 && y < keepH; ++y) {
    std::memcpy(next.get() + static_cast<size_t>(y) * width * 3, row(y),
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
  // In 64 bits: a rectangle from data may reach past the int range.
  const auto x0 = static_cast<int>(std::clamp<int64_t>(r.x, 0, width_));
  const auto y0 = static_cast<int>(std::clamp<int64_t>(r.y, 0, height_));
  const auto x1 = static_cast<int>(std::clamp<int64_t>(int64_t{r.x} + std::max(r.w, 0), 0, width_));
  const auto y1 =
      static_cast<int>(std::clamp<int64_t>(int64_t{r.y} + std::max(r.h, 0), 0, height_));
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = row(y) + x0 * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

namespace {

// Clips one axis of a copy of n pixels from s in a source of size ss to d in a destination of
// size ds: the near edges against both, then the far edges.
void ClipAxis(int64_t ss, int64_t ds, int64_t& d, int64_t& s, int64_t& n) {
  if (s < 0) {
    n += s;
    d -= s;
    s = 0;
  }
  if (d < 0) {
    n += d;
    s -= d;
    d = 0;
  }
  n = std::min({n, ss - s, ds - d});
}

}  // namespace

bool ClipCopy(int sw, int sh, int dw, int dh, int& dx, int& dy, int& sx, int& sy, int& w, int& h) {
  // In 64 bits: positions and sizes from data may lie anywhere in the int range, and their
  // sums must not wrap. What is left lies inside both pictures, so it fits an int again.
  int64_t x = dx, y = dy, u = sx, v = sy, cw = w, ch = h;
  ClipAxis(sw, dw, x, u, cw);
  ClipAxis(sh, dh, y, v, ch);
  if (cw <= 0 || ch <= 0) return false;
  dx = static_cast<int>(x), dy = static_cast<int>(y);
  sx = static_cast<int>(u), sy = static_cast<int>(v);
  w = static_cast<int>(cw), h = static_cast<int>(ch);
  return true;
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
