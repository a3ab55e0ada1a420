#pragma once
// Tick counts and sleeping: GetTickCount/timeGetTime, Sleep and the time of day.
#include <cstdint>

namespace qrl {

struct TimeOfDay {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
  virtual uint32_t tickCount() = 0;
  virtual void sleep(uint32_t ms) = 0;
  virtual TimeOfDay now() = 0;
  // Seconds since 1970, as time() gives them.
  virtual int64_t epochSeconds() = 0;
};

class SystemClock final : public Clock {
 public:
  uint32_t tickCount() override;
  void sleep(uint32_t ms) override;
  TimeOfDay now() override;
  int64_t epochSeconds() override;
};

}  // namespace qrl
