/*
 * Paints pending frames, then runs Qt's events with the depth raised.
 */
#include "engine/shell/qt/QtEventPump.h"

#include <QCoreApplication>

namespace qrl {

void QtEventPump::PumpMessages() {
  ++depth_;
  ShowPresented();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --depth_;
}

}  // namespace qrl
