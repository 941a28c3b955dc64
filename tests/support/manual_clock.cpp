/*
 * Derives both the tick counter and the milliseconds from one atomic microsecond count. A sleep
 * off the owner thread moves that count on and runs the actions that fall due.
 */
#include "support/manual_clock.h"

namespace talvoro::testing {

ManualClock::ManualClock(std::int64_t frequency, std::int64_t startMicroseconds)
    : frequency_(frequency),
      owner_(std::this_thread::get_id()),
      nowMicroseconds_(startMicroseconds) {}

std::int64_t ManualClock::counter() {
  const std::int64_t now = nowMicroseconds();
  // Seconds and remainder are scaled apart to keep the products small: 2,500,000 µs at 48,000
  // ticks gives 96,000 + 24,000.
  return now / 1'000'000 * frequency_ + now % 1'000'000 * frequency_ / 1'000'000;
}

std::uint32_t ManualClock::milliseconds() {
  return static_cast<std::uint32_t>(nowMicroseconds() / 1000);
}

void ManualClock::sleepMilliseconds(int ms) {
  if (std::this_thread::get_id() == owner_) {
    std::this_thread::yield();
    return;
  }
  for (int i = 0; i < ms; ++i) {
    nowMicroseconds_ += 1000;
    runDueActions();
  }
}

void ManualClock::at(std::int64_t atMicroseconds, std::function<void()> action) {
  const std::lock_guard<std::mutex> guard(actionsMutex_);
  actions_.emplace_back(atMicroseconds, std::move(action));
}

void ManualClock::runDueActions() {
  std::vector<std::function<void()>> due;
  {
    const std::lock_guard<std::mutex> guard(actionsMutex_);
    const std::int64_t now = nowMicroseconds();
    for (auto it = actions_.begin(); it != actions_.end();) {
      if (it->first <= now) {
        due.push_back(std::move(it->second));
        it = actions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Run with the lock released, so an action may call at() or wait; those due together run in the
  // order they were added.
  for (auto& action : due) action();
}

}  // namespace talvoro::testing
