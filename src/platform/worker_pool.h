#pragma once
// A fixed set of worker threads for the analysis of one recording. A pool of
// one thread has no workers: everything runs on the calling thread. One
// caller at a time; the calls block until their work is done.
//
// The workers are started by a thread of their own, so that making a pool
// costs its maker one thread's start and the rest overlaps whatever the maker
// does next (opening the recording). The first call that needs the workers
// (threads() too) waits until they are all there.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talvoro {

class WorkerPool {
 public:
  // `threads` below 1 counts as 1.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads the work is spread over (1: the caller alone). Fewer than
  // asked when the system refused some.
  int threads() const;

  // Runs task(k) for every k in [0, count), spread over the workers (or on the
  // calling thread without workers); returns when every task has run.
  void forEach(int count, const std::function<void(int)>& task);

  // Runs task(k) for k in [0, count) on the workers while the calling thread
  // runs `own`; returns when both are done. Needs workers (threads() > 1).
  void runAlongside(int count, const std::function<void(int)>& task,
                    const std::function<void()>& own);

  // The processors of this machine, at least 1.
  static int processorCount();

 private:
  void startWorkers(int wanted);
  // Waits for the starting thread; afterwards workers_ and threads_ hold.
  void awaitStart() const;
  void workerLoop();
  void stopWorkers();
  void waitForBatch(std::unique_lock<std::mutex>& lock);

  int threads_;
  mutable std::thread starter_;
  mutable std::once_flag started_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  int next_ = 0;
  int running_ = 0;
  unsigned batch_ = 0;
  bool stopping_ = false;
};

}  // namespace talvoro
