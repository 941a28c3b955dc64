// The worker pool: every task runs exactly once, on the workers when there
// are any, the caller's own work alongside them, and a pool serves one call
// after another.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/worker_pool.h"

namespace talvoro {
namespace {

TEST(WorkerPool, EveryTaskRunsOnceForAnyPoolSize) {
  for (const int threads : {0, 1, 2, 3, 16}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    EXPECT_EQ(pool.threads(), std::max(threads, 1));
    for (const int count : {0, 1, 5, 100}) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      pool.forEach(count, [&](int k) { ++runs[static_cast<std::size_t>(k)]; });
      for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
    }
  }
}

TEST(WorkerPool, OnePoolThreadRunsEverythingOnTheCaller) {
  WorkerPool pool(1);
  const std::thread::id caller = std::this_thread::get_id();
  bool onCaller = true;
  pool.forEach(10, [&](int) { onCaller = onCaller && std::this_thread::get_id() == caller; });
  EXPECT_TRUE(onCaller);
}

TEST(WorkerPool, TasksSpreadOverTheWorkersWhileTheCallerRunsItsOwnWork) {
  WorkerPool pool(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> started{0};
  std::atomic<bool> onCaller{false};
  std::set<std::thread::id> seen;
  std::mutex seenMutex;
  // Each task waits until all four have started: they can only finish when
  // they run on four threads at once, none of them the caller's.
  pool.runAlongside(
      4,
      [&](int) {
        if (std::this_thread::get_id() == caller) onCaller = true;
        {
          const std::lock_guard<std::mutex> lock(seenMutex);
          seen.insert(std::this_thread::get_id());
        }
        ++started;
        while (started.load() < 4) std::this_thread::yield();
      },
      [&] {
        while (started.load() < 4) std::this_thread::yield();
      });
  EXPECT_FALSE(onCaller.load());
  EXPECT_EQ(seen.size(), 4u);
}

// The threads of this process, as the system counts them.
int processThreads() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// The workers start on a thread of their own: a pool let go before (or just
// after) its first call, while they may still be starting, joins every one.
TEST(WorkerPool, APoolLetGoEarlyLeavesNoThreadBehind) {
  const int before = processThreads();
  for (const int threads : {2, 8, 16}) {
    for (const bool used : {false, true}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, used " << used);
      {
        WorkerPool pool(threads);
        if (used) {
          std::atomic<int> runs{0};
          pool.forEach(threads, [&](int) { ++runs; });
          EXPECT_EQ(runs.load(), threads);
        }
      }
      EXPECT_EQ(processThreads(), before);
    }
  }
}

TEST(WorkerPool, ServesManyCallsInARow) {
  WorkerPool pool(3);
  std::atomic<long> sum{0};
  for (int call = 0; call < 200; ++call) {
    pool.forEach(7, [&](int k) { sum += k; });
  }
  EXPECT_EQ(sum.load(), 200L * 21);
}

}  // namespace
}  // namespace talvoro
