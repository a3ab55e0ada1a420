#pragma once
// The paint box: shows the engine's 800x600 picture, scaled and letterboxed when the
// window is larger (full screen).
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"

namespace qrl {

class Canvas final : public QWidget {
  Q_OBJECT
 public:
  Canvas(const Bitmap& picture, QWidget* parent);

  // Draws the picture now (blocking effects present synchronously).
  void presentNow();
  // Where the picture lies inside the widget.
  QRect pictureRect() const;
  // A widget position mapped back to the 800x600 picture.
  QPoint toPicture(QPoint widgetPos) const;
  // A point of the picture mapped to the widget.
  QPoint fromPicture(QPoint picturePos) const;

  // Input, in picture coordinates. The wheel reports whole notches (+-120 each).
  std::function<void(QPoint)> onMouseMove;
  std::function<void(Qt::MouseButton, QPoint)> onMousePress, onMouseRelease;
  std::function<void(int)> onWheel;

  // Called after a real expose (shown, uncovered, resized), not after our own presents.
  std::function<void()> onExpose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  const Bitmap& picture_;
  bool presenting_ = false;
  int wheelRest_ = 0;  // touchpads send parts of a notch
};

}  // namespace qrl
