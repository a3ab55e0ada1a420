#pragma once
// The 800x600 paint box. The engine owns its picture; every copy to it asks the window
// to present. A window that was exposed asks the engine to re-present (onExpose).
#include <functional>

#include "platform/Bitmap.h"

namespace qrl {

class PaintSurface {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  PaintSurface() : picture_(kWidth, kHeight) {}

  Bitmap& picture() { return picture_; }
  const Bitmap& picture() const { return picture_; }

  // Shows the picture now (blocking effects present synchronously).
  void present() {
    ++presents_;
    if (presenter) presenter(picture_);
  }
  int presentCount() const { return presents_; }

  // Set by the window: draws the picture on screen.
  std::function<void(const Bitmap&)> presenter;

 private:
  Bitmap picture_;
  int presents_ = 0;
};

}  // namespace qrl
