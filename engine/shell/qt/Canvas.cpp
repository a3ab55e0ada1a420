/*
 * Keeps a copy of the engine's picture and paints the widget from it, scaled to fit with black
 * bars around it. New content enters through present, which updates the copy and marks the
 * matching widget area; paintEvent later draws it, or showPresented forces that at once. Mouse
 * positions take the opposite way, from widget to picture coordinates, before the callbacks get
 * them. Both directions rest on pictureRect, so drawing and input agree on where the picture lies.
 */
#include "engine/shell/qt/Canvas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace qrl {

Canvas::Canvas(const Bitmap& picture, QWidget* parent)
    : QWidget(parent), shown_(picture.width(), picture.height()) {
  // Qt then does not clear the widget before painting, so paintEvent has to fill the bars itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  setMinimumSize(picture.width(), picture.height());
  (void)shown_.Update(picture, {0, 0, picture.width(), picture.height()});
}

QRect Canvas::pictureRect() const {
  const int pw = shown_.width(), ph = shown_.height();
  if (pw <= 0 || ph <= 0) return {};
  if (width() == pw && height() == ph) return {0, 0, pw, ph};
  // The smaller ratio fits both ways. An 800x600 picture in 1920x1080 gets min(2.4, 1.8) = 1.8, so
  // it is 1440x1080 and starts at x = 240.
  const double scale = std::min(double(width()) / pw, double(height()) / ph);
  const int w = int(pw * scale), h = int(ph * scale);
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QPoint Canvas::toPicture(QPoint pos) const {
  const QRect r = pictureRect();
  if (r.width() <= 0 || r.height() <= 0) return pos;
  // Floored, so the bars left and above the picture map below 0, not onto its first pixel.
  return {int(std::floor(double(pos.x() - r.x()) * shown_.width() / r.width())),
          int(std::floor(double(pos.y() - r.y()) * shown_.height() / r.height()))};
}

QPoint Canvas::fromPicture(QPoint pos) const {
  const QRect r = pictureRect();
  const int pw = shown_.width(), ph = shown_.height();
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
  // Parts of a notch add up across events: three of 50 make 150, which reports one notch and keeps
  // 30.
  wheelRest_ += event->angleDelta().y();
  while (std::abs(wheelRest_) >= 120) {
    const int notch = wheelRest_ > 0 ? 120 : -120;
    // Taken off before the callback, so a wheel event arriving while it runs does not count this
    // notch again.
    wheelRest_ -= notch;
    if (onWheel) onWheel(notch);
  }
}

QRect Canvas::toWidget(const Rect& area) const {
  const QRect r = pictureRect();
  const int pw = shown_.width(), ph = shown_.height();
  if (r.size() == QSize(pw, ph))
    return QRect(area.x, area.y, area.w, area.h).translated(r.topLeft());
  const double sx = double(r.width()) / pw, sy = double(r.height()) / ph;
  // Rounded outwards. At scale 1.8, an area with x = 11 and w = 5 spans 19.8 to 28.8 and becomes
  // 18 to 30.
  const int x0 = int(std::floor(area.x * sx)) - 1, y0 = int(std::floor(area.y * sy)) - 1;
  const int x1 = int(std::ceil((area.x + area.w) * sx)) + 1;
  const int y1 = int(std::ceil((area.y + area.h) * sy)) + 1;
  return QRect(r.x() + x0, r.y() + y0, x1 - x0, y1 - y0).intersected(r);
}

void Canvas::present(const Bitmap& picture, Rect area) {
  if (!shown_.Update(picture, area)) return;
  const QRect target = toWidget(area);
  // update lets Qt merge several areas into one later paint; pending_ remembers them in case
  // showPresented needs them sooner.
  pending_ += target;
  update(target);
}

void Canvas::showPresented() {
  if (pending_.isEmpty()) return;
  repaint(pending_);
}

void Canvas::paintEvent(QPaintEvent* event) {
  // Whatever caused this paint, its area is now up to date, so showPresented need not paint it
  // again.
  pending_ -= event->region();
  QPainter painter(this);
  const QRect target = pictureRect();
  // Wraps our 32-bit copy without a copy; the window system draws it as it is.
  const QImage image(reinterpret_cast<const uchar*>(shown_.data()), shown_.width(), shown_.height(),
                     int(shown_.stride()), QImage::Format_RGB32);
  // At equal size only the exposed parts are copied, each shifted back by the picture's offset to
  // find its source pixels.
  if (target.size() == image.size()) {
    for (const QRect& r : event->region()) {
      const QRect part = r.intersected(target);
      if (!part.isEmpty())
        painter.drawImage(part.topLeft(), image, part.translated(-target.topLeft()));
    }
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
  }
  if (target != rect()) {
    painter.setClipRegion(event->region() - target);
    painter.fillRect(rect(), Qt::black);
  }
}

}  // namespace qrl
