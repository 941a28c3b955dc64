#pragma once
// A Clock whose time only moves when a test says so, or when another thread
// (the playback worker) sleeps on it. The thread that created the clock plays
// the user interface: its sleeps only give the processor away, so the time a
// worker sees depends on nothing but the worker's own steps and the test's
// actions, never on the machine's speed or scheduling.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace talvoro::testing {

class ManualClock final : public Clock {
 public:
  // `frequency`: counter ticks per second, 0 for a machine without a
  // high-resolution counter (the millisecond time is then used).
  explicit ManualClock(std::int64_t frequency = 1'000'000, std::int64_t startMicroseconds = 0);

  std::int64_t counterFrequency() override { return frequency_; }
  std::int64_t counter() override;
  std::uint32_t milliseconds() override;
  // Other threads: moves the time on in 1 ms steps, running the actions that
  // fall due on the way. The creating thread: yields only.
  void sleepMilliseconds(int ms) override;

  std::int64_t nowMicroseconds() const { return nowMicroseconds_.load(); }
  // Moves the time on from the test without running actions.
  void advanceMicroseconds(std::int64_t microseconds) { nowMicroseconds_ += microseconds; }
  // Runs `action` once, on the sleeping thread, when the time reaches
  // `atMicroseconds` in a sleep. A worker can be held there by an action that
  // waits for the test.
  void at(std::int64_t atMicroseconds, std::function<void()> action);

 private:
  void runDueActions();

  const std::int64_t frequency_;
  const std::thread::id owner_;
  std::atomic<std::int64_t> nowMicroseconds_;
  std::mutex actionsMutex_;
  std::vector<std::pair<std::int64_t, std::function<void()>>> actions_;
};

}  // namespace talvoro::testing
