#pragma once
// Handles pending input, timer ticks, paints and close requests from inside a long
// effect or fade, as the class library's ProcessMessages did. It never runs an idle pass.

namespace qrl {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void PumpMessages() = 0;
};

}  // namespace qrl
