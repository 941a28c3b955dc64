/*
 * A background thread wakes about every 50 ms and compares the last progress time with the limit;
 * the mutex guards that time, the step and the stop flag.
 */
#include "watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace talvoro::testing {

// `thread_` is declared last, so the members `watch` reads exist before it starts.
Watchdog::Watchdog(std::string what, std::chrono::milliseconds limit)
    : what_(std::move(what)),
      limit_(limit),
      lastProgress_(std::chrono::steady_clock::now()),
      thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  // The lock is already released here; `watch` needs it to see `done_` and return.
  thread_.join();
}

void Watchdog::progress(std::int64_t step) {
  const std::lock_guard<std::mutex> guard(mutex_);
  step_ = step;
  lastProgress_ = std::chrono::steady_clock::now();
}

void Watchdog::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!done_) {
    wake_.wait_for(lock, std::chrono::milliseconds(50));
    if (!done_ && std::chrono::steady_clock::now() - lastProgress_ > limit_) {
      std::fprintf(stderr, "watchdog: %s made no progress for %lld ms after step %lld\n",
                   what_.c_str(), static_cast<long long>(limit_.count()),
                   static_cast<long long>(step_));
      std::fflush(stderr);
      std::abort();
    }
  }
}

}  // namespace talvoro::testing
