#pragma once
// A queue of items cut into runs of consecutive items: workers take whole
// runs in order, one consumer takes the items one by one in order, each as
// soon as the worker on its run has finished it.
//
// The consumer may take the run it needs next itself when no worker has taken
// it yet (the workers are still starting, or all busy).
//
// At most `runsAhead` runs are taken and not yet released by the consumer, so
// what the workers produce ahead of the consumer stays bounded; a run's
// results can live in slot `slotOf(run)`, which no other run uses until the
// consumer releases it. After stop() no run is handed out and nothing waits.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace talvoro {

struct ItemRun {
  int index = 0;
  int first = 0;  // the run's items are [first, end)
  int end = 0;
};

class OrderedRuns {
 public:
  // `itemCount` items in runs of `perRun` (the last one may be shorter);
  // `perRun` and `runsAhead` below 1 count as 1.
  OrderedRuns(int itemCount, int perRun, int runsAhead);

  int runCount() const { return runCount_; }
  int slotCount() const { return slotCount_; }
  int slotOf(int run) const { return run % slotCount_; }
  ItemRun runAt(int run) const;

  // A worker's next run, waiting while its slot is still held. False when
  // every run has been handed out or the queue is stopped.
  bool take(ItemRun& run);
  // The worker has finished `item` of the run it took; a run's items are
  // finished in order.
  void finished(int item);

  // The consumer takes `run` itself when no worker has: when it is the next
  // to be handed out (its slot is free once the runs before it are
  // released). False when a worker has it or the queue is stopped.
  bool takeIfNext(int run, ItemRun& taken);
  // The consumer waits until `item` is finished; false when stopped first.
  bool await(int item);
  // The consumer is done with the run and its slot.
  void release(int run);

  // Ends the work: workers get no more runs, nobody waits any longer.
  void stop();

 private:
  // Hands out run `index` (its slot free); the mutex is held.
  ItemRun handOut(int index);

  const int itemCount_;
  const int perRun_;
  const int runCount_;
  const int slotCount_;

  std::mutex mutex_;
  std::condition_variable itemDone_;
  std::condition_variable slotFreed_;
  std::vector<int> slotRun_;      // the run a slot holds, -1 for none
  std::vector<int> finishedEnd_;  // the item after the last one finished in a slot's run
  int nextRun_ = 0;
  int releasedRuns_ = 0;  // runs [0, releasedRuns_) are released
  int awaitedItem_ = -1;
  int waitingWorkers_ = 0;
  bool stopped_ = false;
};

}  // namespace talvoro
