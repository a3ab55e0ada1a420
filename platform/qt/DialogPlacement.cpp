#include "platform/qt/DialogPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qrl {

// The screen's edges win over the centring.
void PlaceOverOwner(QWidget& dialog) {
  QWidget* owner = dialog.parentWidget();
  if (!owner) return;
  const QRect o = owner->frameGeometry();
  const QRect d = dialog.frameGeometry();
  int left = std::max(o.left() + (o.width() - d.width()) / 2, 0);
  int top = std::max(o.top() + (o.height() - d.height()) / 2, 0);
  if (const QScreen* screen = owner->screen()) {
    const QRect s = screen->geometry();
    left = std::min(left, s.right() + 1 - d.width());
    top = std::min(top, s.bottom() + 1 - d.height());
  }
  dialog.move(left, top);
}

QRect KeepInside(const QRect& frame, const QRect& area) {
  QRect r = frame;
  r.moveLeft(std::max(std::min(r.left(), area.right() + 1 - r.width()), area.left()));
  r.moveTop(std::max(std::min(r.top(), area.bottom() + 1 - r.height()), area.top()));
  return r;
}

namespace {

QMargins FrameMargins(const QWidget& form) {
  const QRect f = form.frameGeometry(), g = form.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// A form that was never shown has no frame yet; another shown window of the program has the
// frame it will get.
QMargins ExpectedFrameMargins(const QWidget& form) {
  if (const QMargins own = FrameMargins(form); !own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &form || !other->isVisible() || other->isFullScreen()) continue;
    if (const QMargins m = FrameMargins(*other); !m.isNull()) return m;
  }
  return {};
}

}  // namespace

// The window system takes a position as the frame's only for a window not made yet; a made
// one is placed by its inside, which is where its frame goes when the frame is known.
void PlaceForm(QWidget& form, QPoint frameTopLeft) {
  if (QLayout* layout = form.layout()) layout->activate();  // the form's own size first
  const QMargins m = ExpectedFrameMargins(form);
  const QScreen* screen = QGuiApplication::screenAt(frameTopLeft);
  if (!screen) screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  QRect frame(frameTopLeft, form.size().grownBy(m));
  if (screen) frame = KeepInside(frame, screen->availableGeometry());
  if (m.isNull() && !form.testAttribute(Qt::WA_WState_Created)) {
    form.move(frame.topLeft());
    return;
  }
  form.setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), form.size()));
}

QSize OuterSize(const QWidget& form) {
  if (QLayout* layout = form.layout()) layout->activate();
  return form.size().grownBy(ExpectedFrameMargins(form));
}

QPoint CentredOn(const QWidget& owner, const QWidget& form) {
  const QRect o = owner.frameGeometry();
  const QSize size = form.size().grownBy(ExpectedFrameMargins(form));
  return {o.left() + (o.width() - size.width()) / 2, o.top() + (o.height() - size.height()) / 2};
}

}  // namespace qrl
