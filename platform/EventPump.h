#pragma once
// Handles pending input, timer ticks, paints and close requests from inside a long
// effect or fade, as the class library's ProcessMessages did. It never runs an idle pass.
#include <functional>

namespace qrl {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void PumpMessages() = 0;
};

// Tests inject events through the hook, which runs on every pump.
class FakeEventPump final : public EventPump {
 public:
  void PumpMessages() override {
    ++pumps;
    if (hook) hook();
  }
  std::function<void()> hook;
  int pumps = 0;
};

}  // namespace qrl
