#pragma once
// The paint box: shows the engine's 800x600 picture, scaled and letterboxed when the
// window is larger (full screen). It keeps the picture as last presented, in the window
// system's own 32-bit format, and paints from that copy.
#include <QRegion>
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/WindowPicture.h"

namespace qrl {

class Canvas final : public QWidget {
  Q_OBJECT
 public:
  Canvas(const Bitmap& picture, QWidget* parent);

  // Takes the changed area of the picture; it is painted when the event loop next runs, or
  // earlier by showPresented. Several presents in between make one paint.
  void present(const Bitmap& picture, Rect area);
  // Paints what was presented and not painted yet, now (before the engine waits).
  void showPresented();
  const WindowPicture& shown() const { return shown_; }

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The widget area a picture area covers (widened by a pixel when scaled: smoothing
  // reaches the neighbours).
  QRect toWidget(const Rect& area) const;

  WindowPicture shown_;
  QRegion pending_;    // presented, not painted yet
  int wheelRest_ = 0;  // touchpads send parts of a notch
};

}  // namespace qrl
