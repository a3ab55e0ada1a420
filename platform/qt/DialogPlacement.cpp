#include "platform/qt/DialogPlacement.h"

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

}  // namespace qrl
