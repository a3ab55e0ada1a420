#pragma once
// Pumps Qt's events from inside a long effect. The idle driver checks `depth()` so that no
// idle pass runs inside a pump. What the engine presented is painted before it waits, here
// or in the program's clock, so each frame of an effect is seen.
#include <functional>

#include "platform/Clock.h"
#include "platform/EventPump.h"

namespace qrl {

class QtEventPump final : public EventPump {
 public:
  void PumpMessages() override;
  int depth() const { return depth_; }

  // Paints what was presented and not painted yet; set by the window while it is open.
  std::function<void()> showPresented;
  void ShowPresented() {
    if (showPresented) showPresented();
  }

 private:
  int depth_ = 0;
};

// The system clock, whose sleep first paints what the engine presented.
class PresentingClock final : public Clock {
 public:
  explicit PresentingClock(QtEventPump& pump) : pump_(pump) {}
  uint32_t tickCount() override { return clock_.tickCount(); }
  void sleep(uint32_t ms) override {
    pump_.ShowPresented();
    clock_.sleep(ms);
  }
  TimeOfDay now() override { return clock_.now(); }
  int64_t epochSeconds() override { return clock_.epochSeconds(); }

 private:
  QtEventPump& pump_;
  SystemClock clock_;
};

}  // namespace qrl
