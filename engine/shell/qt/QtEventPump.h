#pragma once
// Pumps Qt's events from inside a long effect. The idle driver checks `depth()` so that no
// idle pass runs inside a pump.
#include "platform/EventPump.h"

namespace qrl {

class QtEventPump final : public EventPump {
 public:
  void PumpMessages() override;
  int depth() const { return depth_; }

 private:
  int depth_ = 0;
};

}  // namespace qrl
