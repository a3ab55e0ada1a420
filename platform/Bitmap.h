#pragma once
// A 24-bit BGR picture: rows of 3 bytes a pixel, stride = width * 3, no padding.
// Every copy clips to both the source and the destination.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qrl {

// A colour as the scripts and settings give it: 0x00BBGGRR, red in the low byte.
using TColor = uint32_t;

struct Bgr {
  uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Leaves new elements uninitialised unless a value is given, so a buffer that is about to be
// written whole is not cleared first.
template <class T>
struct OverwriteAllocator : std::allocator<T> {
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class Bitmap {
 public:
  Bitmap() = default;
  // A black picture.
  Bitmap(int width, int height);
  // A picture whose pixels are left as the allocator gives them, for a caller that writes
  // every byte before anything reads it.
  static Bitmap ForOverwrite(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  size_t stride() const { return static_cast<size_t>(width_) * 3; }
  size_t byteSize() const { return pixels_.size(); }

  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  uint8_t* row(int y) { return pixels_.data() + stride() * static_cast<size_t>(y); }
  const uint8_t* row(int y) const { return pixels_.data() + stride() * static_cast<size_t>(y); }

  // Changes the size; the kept area keeps its pixels, new area is black.
  void resize(int width, int height);

  Bgr pixel(int x, int y) const;
  void setPixel(int x, int y, Bgr c);
  void fill(Bgr c);
  void fillRect(Rect r, Bgr c);

  // BitBlt with source copy: copies w x h pixels from src(sx, sy) to (dx, dy), clipped to both.
  void copyFrom(const Bitmap& src, int dx, int dy, int sx, int sy, int w, int h);
  // Copies the whole source to (dx, dy).
  void copyFrom(const Bitmap& src, int dx = 0, int dy = 0) {
    copyFrom(src, dx, dy, 0, 0, src.width(), src.height());
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t, OverwriteAllocator<uint8_t>> pixels_;
};

// A position summed in 64 bits from values out of data, brought back into the int range.
// Only positions beyond the range move, and no picture reaches them, so what is drawn at
// the result is what would be drawn at the exact sum: nothing.
constexpr int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Clips a copy of w x h pixels from (sx, sy) in a source of sw x sh to (dx, dy) in a
// destination of dw x dh. Returns false when nothing is left.
bool ClipCopy(int sw, int sh, int dw, int dh, int& dx, int& dy, int& sx, int& sy, int& w, int& h);

}  // namespace qrl
