#pragma once
// The window's copy of the paint box in the 32-bit format the window system draws without
// conversion (0xFFRRGGBB a pixel, native byte order). Each present converts only the area
// that changed, so a frame is converted once, by our own code.
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class WindowPicture {
 public:
  WindowPicture(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kBlack) {}

  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return static_cast<size_t>(width_) * 4; }
  const uint32_t* data() const { return pixels_.data(); }
  uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Copies the area of the picture, clipped to both pictures. False when it already showed
  // the same pixels (a cursor frame that did not change needs no paint).
  [[nodiscard]] bool Update(const Bitmap& picture, Rect area);

 private:
  static constexpr uint32_t kBlack = 0xFF000000;
  int width_, height_;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> row_;  // a converted row, compared before it is kept
};

// Converts n pixels of 3 bytes (blue, green, red) to 0xFFRRGGBB.
void BgrToXrgb(const uint8_t* bgr, uint32_t* out, size_t n);

}  // namespace qrl
