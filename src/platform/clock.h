#pragma once
// Time source of the playback cursor: a high-resolution counter with its
// frequency, a millisecond fallback, and sleeping.

#include <cstdint>

namespace talvoro {

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks per second of the high-resolution counter, 0 when there is none.
  virtual std::int64_t counterFrequency() = 0;
  virtual std::int64_t counter() = 0;
  // System time in milliseconds (wraps at 32 bits like the platform's own).
  virtual std::uint32_t milliseconds() = 0;
  virtual void sleepMilliseconds(int ms) = 0;
};

// The machine's steady clock, nanosecond counter.
class SteadyClock final : public Clock {
 public:
  std::int64_t counterFrequency() override;
  std::int64_t counter() override;
  std::uint32_t milliseconds() override;
  void sleepMilliseconds(int ms) override;
};

}  // namespace talvoro
