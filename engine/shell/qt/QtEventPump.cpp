#include "engine/shell/qt/QtEventPump.h"

#include <QCoreApplication>

namespace qrl {

void QtEventPump::PumpMessages() {
  ++depth_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --depth_;
}

}  // namespace qrl
