#include "platform/qt/NoMinimise.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace qrl {
namespace {

void Unminimise(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

// Watches the dialog it is a child of.
class MinimiseRefusal final : public QObject {
 public:
  explicit MinimiseRefusal(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::WindowStateChange &&
        dialog_.isMinimized()) {
      // After the window manager is done with the request; the owner went down with it.
      QTimer::singleShot(0, &dialog_, [this] {
        if (QWidget* owner = dialog_.parentWidget()) Unminimise(*owner->window());
        Unminimise(dialog_);
        dialog_.raise();
        dialog_.activateWindow();
      });
    }
    return false;
  }

 private:
  QWidget& dialog_;
};

}  // namespace

void RefuseMinimise(QWidget& dialog) {
  new MinimiseRefusal(dialog);  // owned by the dialog
}

}  // namespace qrl
