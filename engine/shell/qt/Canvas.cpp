#include "engine/shell/qt/Canvas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace qrl {

Canvas::Canvas(const Bitmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(picture.width(), picture.height());
}

QRect Canvas::pictureRect() const {
  const int pw = picture_.width(), ph = picture_.height();
  if (pw <= 0 || ph <= 0) return {};
  if (width() == pw && height() == ph) return {0, 0, pw, ph};
  const double scale = std::min(double(width()) / pw, double(height()) / ph);
  const int w = int(pw * scale), h = int(ph * scale);
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QPoint Canvas::toPicture(QPoint pos) const {
  const QRect r = pictureRect();
  if (r.width() <= 0 || r.height() <= 0) return pos;
  // Floored, so the bars left and above the picture map below 0, not onto its first pixel.
  return {int(std::floor(double(pos.x() - r.x()) * picture_.width() / r.width())),
          int(std::floor(double(pos.y() - r.y()) * picture_.height() / r.height()))};
}

QPoint Canvas::fromPicture(QPoint pos) const {
  const QRect r = pictureRect();
  const int pw = picture_.width(), ph = picture_.height();
  if (pw <= 0 || ph <= 0) return pos;
  // The middle of the picture pixel, so the point maps back onto the same pixel.
  return {r.x() + int(std::floor((pos.x() + 0.5) * r.width() / pw)),
          r.y() + int(std::floor((pos.y() + 0.5) * r.height() / ph))};
}

namespace {
// Fractional positions (scaled screens) are floored, so a point never rounds onto the
// next pixel.
QPoint Floor(QPointF pos) {
  return {int(std::floor(pos.x())), int(std::floor(pos.y()))};
}
}  // namespace

void Canvas::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove) onMouseMove(toPicture(Floor(event->position())));
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  if (onMousePress) onMousePress(event->button(), toPicture(Floor(event->position())));
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  if (onMouseRelease) onMouseRelease(event->button(), toPicture(Floor(event->position())));
}

void Canvas::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelRest_ += event->angleDelta().y();
  while (std::abs(wheelRest_) >= 120) {
    const int notch = wheelRest_ > 0 ? 120 : -120;
    wheelRest_ -= notch;
    if (onWheel) onWheel(notch);
  }
}

void Canvas::presentNow() {
  presenting_ = true;
  repaint();
  presenting_ = false;
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect target = pictureRect();
  if (target != rect()) painter.fillRect(rect(), Qt::black);
  // Wraps the engine's rows without a copy.
  const QImage image(picture_.data(), picture_.width(), picture_.height(), int(picture_.stride()),
                     QImage::Format_BGR888);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image.size());
  painter.drawImage(target, image);
  if (!presenting_ && onExpose) QTimer::singleShot(0, this, [this] { onExpose(); });
}

}  // namespace qrl
