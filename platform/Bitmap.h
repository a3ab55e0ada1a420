#pragma once
// A 24-bit BGR picture: rows of 3 bytes a pixel, stride = width * 3, no padding.
// Every copy clips to both the source and the destination.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

class Bitmap {
 public:
  Bitmap() = default;
  // A black picture. Its pixels come from the allocator already zero, so the pages of a
  // large picture are only backed by memory once something draws on them.
  Bitmap(int width, int height);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  // A picture moved from is empty, as its pixels went with the move.
  Bitmap(Bitmap&& other) noexcept
      : width_(std::exchange(other.width_, 0)),
        height_(std::exchange(other.height_, 0)),
        pixels_(std::move(other.pixels_)) {}
  Bitmap& operator=(Bitmap&& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
  }
  // A picture whose pixels are left as the allocator gives them, for a caller that writes
  // every byte before anything reads it.
  static Bitmap ForOverwrite(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  [[nodiscard]] bool empty() const { return width_ <= 0 || height_ <= 0; }
  size_t stride() const { return static_cast<size_t>(width_) * 3; }
  size_t byteSize() const { return stride() * static_cast<size_t>(height_); }

  uint8_t* data() { return pixels_.get(); }
  const uint8_t* data() const { return pixels_.get(); }
  uint8_t* row(int y) { return pixels_.get() + stride() * static_cast<size_t>(y); }
  const uint8_t* row(int y) const { return pixels_.get() + stride() * static_cast<size_t>(y); }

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
  // The pixels start on a cache line, so the pixel kernels' 32-byte steps never straddle two
  // lines (a row of a width divisible by 32 is a whole number of half lines).
  static constexpr size_t kAlign = 64;
  struct Free {
    size_t shift;  // from the allocation's start to the first pixel
    void operator()(uint8_t* p) const noexcept { std::free(p - shift); }
  };
  using Pixels = std::unique_ptr<uint8_t[], Free>;
  // Zeroed memory (calloc: fresh pages are not touched) or memory as it comes (malloc).
  static Pixels Allocate(size_t bytes, bool zeroed);

  int width_ = 0;
  int height_ = 0;
  Pixels pixels_;
};

// A position summed in 64 bits from values out of data, brought back into the int range.
// Only positions beyond the range move, and no picture reaches them, so what is drawn at
// the result is what would be drawn at the exact sum: nothing.
constexpr int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Clips a copy of w x h pixels from (sx, sy) in a source of sw x sh to (dx, dy) in a
// destination of dw x dh. Returns false when nothing is left.
[[nodiscard]] bool ClipCopy(int sw, int sh, int dw, int dh, int& dx, int& dy, int& sx, int& sy,
                            int& w, int& h);

}  // namespace qrl
