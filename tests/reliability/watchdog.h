#pragma once
// Fails a test that stops making progress: a thread that ends the process
// with a message when `progress` has not been called for the given time. A
// hang (a deadlock between the user interface and a worker) thus fails within
// that time instead of stalling the suite.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace talvoro::testing {

class Watchdog {
 public:
  explicit Watchdog(std::string what,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Call after every step that shows progress (a finished cycle); `step`
  // appears in the message when the limit is reached.
  void progress(std::int64_t step);

 private:
  void watch();

  const std::string what_;
  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::int64_t step_ = -1;
  std::chrono::steady_clock::time_point lastProgress_;
  std::thread thread_;
};

}  // namespace talvoro::testing
