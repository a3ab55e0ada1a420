#include "engine/shell/qt/Canvas.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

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
  return {(pos.x() - r.x()) * picture_.width() / r.width(),
          (pos.y() - r.y()) * picture_.height() / r.height()};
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
