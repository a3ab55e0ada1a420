#pragma once
// The 800x600 paint box. The engine owns its picture; every copy to it asks the window
// to present. A window that was exposed asks the engine to re-present (onExpose).
#include "platform/Bitmap.h"

namespace qrl {

// Shows a picture on screen; the base shows nothing.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Bitmap& /*picture*/) {}
};

class PaintSurface {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  PaintSurface() : picture_(kWidth, kHeight) {}
  PaintSurface(const PaintSurface&) = delete;
  PaintSurface& operator=(const PaintSurface&) = delete;

  Bitmap& picture() { return picture_; }
  const Bitmap& picture() const { return picture_; }

  // Shows the picture now (blocking effects present synchronously).
  void present() {
    ++presents_;
    presenter_->Present(picture_);
  }
  int presentCount() const { return presents_; }

  // The window that draws the picture on screen; null puts back the one that shows nothing.
  void SetPresenter(Presenter* presenter) { presenter_ = presenter ? presenter : &none_; }

 private:
  Presenter none_;
  Presenter* presenter_ = &none_;
  Bitmap picture_;
  int presents_ = 0;
};

}  // namespace qrl
