/*
 * Derives both time readings from one steady nanosecond counter, so changes to the system time do
 * not move them; the millisecond value wraps after about 49.7 days.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace talvoro {

std::int64_t SteadyClock::counterFrequency() { return 1'000'000'000; }

std::int64_t SteadyClock::counter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint32_t SteadyClock::milliseconds() {
  return static_cast<std::uint32_t>(counter() / 1'000'000);
}

void SteadyClock::sleepMilliseconds(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace talvoro
