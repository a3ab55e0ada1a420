#pragma once
// The 800x600 paint box. The engine owns its picture; every copy to it asks the window to
// present the area it changed. A window that was exposed asks the engine to re-present.
#include <algorithm>

#include "platform/Bitmap.h"

namespace qrl {

// Shows a picture on screen; the base shows nothing. `area` is the part of the picture that
// changed since the last present, inside the picture; the rest is as it was last presented.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Bitmap& /*picture*/, const Rect& /*area*/) {}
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

  // Shows the whole picture as it stands.
  void present() { present({0, 0, picture_.width(), picture_.height()}); }
  // Shows the area of the picture that changed; an area outside the picture shows nothing.
  void present(Rect area) {
    ++presents_;
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, picture_.width());
    const int y1 = std::min(area.y + area.h, picture_.height());
    if (x1 <= x0 || y1 <= y0) return;
    presenter_->Present(picture_, {x0, y0, x1 - x0, y1 - y0});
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
