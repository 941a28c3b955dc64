#include "platform/worker_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace talvoro {

WorkerPool::WorkerPool(int threads) : threads_(std::max(threads, 1)) {
  if (threads_ == 1) return;
  const int wanted = threads_;
  try {
    starter_ = std::thread([this, wanted] { startWorkers(wanted); });
  } catch (const std::system_error&) {
    startWorkers(wanted);
  } catch (const std::bad_alloc&) {
    startWorkers(wanted);
  }
}

WorkerPool::~WorkerPool() {
  awaitStart();
  stopWorkers();
}

void WorkerPool::startWorkers(int wanted) {
  // A system that refuses more threads leaves the pool with the ones it has
  // (or none: then the caller does the work).
  try {
    workers_.reserve(static_cast<std::size_t>(wanted));
    for (int k = 0; k < wanted; ++k) workers_.emplace_back([this] { workerLoop(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  if (workers_.size() < 2) stopWorkers();
  threads_ = std::max(static_cast<int>(workers_.size()), 1);
}

void WorkerPool::awaitStart() const {
  std::call_once(started_, [this] {
    if (starter_.joinable()) starter_.join();
  });
}

int WorkerPool::threads() const {
  awaitStart();
  return threads_;
}

void WorkerPool::stopWorkers() {
  {
    // Holding the mutex keeps a worker that has just tested its condition from missing the
    // wake-up.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

int WorkerPool::processorCount() {
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

void WorkerPool::workerLoop() {
  unsigned seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && next_ < count_); });
    if (stopping_) return;
    seen = batch_;
    // Counted under the same lock as the claims, so the caller cannot take the batch as done while
    // a task still runs.
    ++running_;
    while (next_ < count_) {
      const int k = next_++;
      lock.unlock();
      (*task_)(k);
      lock.lock();
    }
    if (--running_ == 0) done_.notify_all();
  }
}

void WorkerPool::waitForBatch(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
  // The task belongs to the caller and may be gone after the return; a worker waking late finds
  // count_ at 0 and sleeps on.
  task_ = nullptr;
  count_ = 0;
  next_ = 0;
}

void WorkerPool::forEach(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  awaitStart();
  if (workers_.empty()) {
    for (int k = 0; k < count; ++k) task(k);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  ++batch_;
  wake_.notify_all();
  waitForBatch(lock);
}

void WorkerPool::runAlongside(int count, const std::function<void(int)>& task,
                              const std::function<void()>& own) {
  awaitStart();
  if (workers_.empty() || count <= 0) {
    own();
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    ++batch_;
  }
  wake_.notify_all();
  own();
  std::unique_lock<std::mutex> lock(mutex_);
  waitForBatch(lock);
}

}  // namespace talvoro
