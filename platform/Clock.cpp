/*
 * Implements the clock on the standard library: ticks come from the steady clock, so setting the
 * system time does not make them jump, while dates and epoch seconds follow the system time.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace qrl {

uint32_t SystemClock::tickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits, so the count returns to 0 after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemClock::sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TimeOfDay SystemClock::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

int64_t SystemClock::epochSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace qrl
