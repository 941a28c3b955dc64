#include "platform/ordered_runs.h"

#include <algorithm>

namespace talvoro {

OrderedRuns::OrderedRuns(int itemCount, int perRun, int runsAhead)
    : itemCount_(std::max(itemCount, 0)),
      perRun_(std::max(perRun, 1)),
      runCount_((itemCount_ + perRun_ - 1) / perRun_),
      slotCount_(std::max(runsAhead, 1)),
      slotRun_(static_cast<std::size_t>(slotCount_), -1),
      finishedEnd_(static_cast<std::size_t>(slotCount_), 0) {}

ItemRun OrderedRuns::runAt(int run) const {
  const int first = run * perRun_;
  return {run, first, std::min(first + perRun_, itemCount_)};
}

bool OrderedRuns::take(ItemRun& run) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_ || nextRun_ >= runCount_) return false;
  const int index = nextRun_++;
  if (index >= releasedRuns_ + slotCount_) {
    ++waitingWorkers_;
    slotFreed_.wait(lock, [&] { return stopped_ || index < releasedRuns_ + slotCount_; });
    --waitingWorkers_;
  }
  if (stopped_) return false;
  run = handOut(index);
  return true;
}

bool OrderedRuns::takeIfNext(int run, ItemRun& taken) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || run != nextRun_ || run >= runCount_ || run >= releasedRuns_ + slotCount_) {
    return false;
  }
  ++nextRun_;
  taken = handOut(run);
  return true;
}

ItemRun OrderedRuns::handOut(int index) {
  const ItemRun run = runAt(index);
  const auto slot = static_cast<std::size_t>(slotOf(index));
  slotRun_[slot] = index;
  finishedEnd_[slot] = run.first;
  return run;
}

void OrderedRuns::finished(int item) {
  const int run = item / perRun_;
  const auto slot = static_cast<std::size_t>(slotOf(run));
  std::unique_lock<std::mutex> lock(mutex_);
  finishedEnd_[slot] = item + 1;
  if (item != awaitedItem_) return;
  // Woken after the unlock, the consumer finds the mutex free.
  lock.unlock();
  itemDone_.notify_one();
}

bool OrderedRuns::await(int item) {
  const int run = item / perRun_;
  const auto slot = static_cast<std::size_t>(slotOf(run));
  std::unique_lock<std::mutex> lock(mutex_);
  const auto done = [&] { return slotRun_[slot] == run && finishedEnd_[slot] > item; };
  if (!done() && !stopped_) {
    awaitedItem_ = item;
    itemDone_.wait(lock, [&] { return stopped_ || done(); });
    awaitedItem_ = -1;
  }
  return done();
}

void OrderedRuns::release(int run) {
  std::unique_lock<std::mutex> lock(mutex_);
  releasedRuns_ = std::max(releasedRuns_, run + 1);
  if (waitingWorkers_ == 0) return;
  lock.unlock();
  slotFreed_.notify_all();
}

void OrderedRuns::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  itemDone_.notify_all();
  slotFreed_.notify_all();
}

}  // namespace talvoro
