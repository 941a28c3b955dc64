// The ordered-runs queue: workers take whole runs, the consumer gets every
// item once and in order, each as soon as it is finished, never more runs
// ahead than asked, and stop() leaves nobody waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/ordered_runs.h"

namespace talvoro {
namespace {

TEST(OrderedRuns, CutsTheItemsIntoRunsWithAShortLastOne) {
  struct Case {
    int items, perRun, runsAhead;
    int runs, lastFirst, lastEnd, slots;
  };
  const Case cases[] = {
      {10, 4, 2, 3, 8, 10, 2},  // a short last run
      {12, 4, 2, 3, 8, 12, 2},  // whole runs
      {3, 4, 2, 1, 0, 3, 2},    // fewer items than a run
      {5, 0, 0, 5, 4, 5, 1},    // a run and the runs ahead below 1 count as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items in runs of " << c.perRun);
    const OrderedRuns queue(c.items, c.perRun, c.runsAhead);
    EXPECT_EQ(queue.runCount(), c.runs);
    EXPECT_EQ(queue.slotCount(), c.slots);
    const ItemRun last = queue.runAt(c.runs - 1);
    EXPECT_EQ(last.first, c.lastFirst);
    EXPECT_EQ(last.end, c.lastEnd);
  }
  EXPECT_EQ(OrderedRuns(0, 4, 2).runCount(), 0);
}

// Workers "produce" each item into its run's slot; the consumer checks it
// finds every item's value there, in order, and that no worker ever took a
// run further ahead than the slots allow.
TEST(OrderedRuns, TheConsumerGetsEveryItemOnceInOrderWithTheRunsAheadBounded) {
  struct Case {
    int items, perRun, runsAhead, workers;
  };
  const Case cases[] = {{0, 4, 2, 3},   {1, 4, 2, 3},   {10, 3, 1, 1},
                        {100, 7, 2, 4}, {100, 1, 8, 8}, {37, 5, 3, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, runs of " << c.perRun << ", "
                                    << c.runsAhead << " ahead, " << c.workers << " workers");
    OrderedRuns queue(c.items, c.perRun, c.runsAhead);
    std::vector<std::vector<int>> slots(static_cast<std::size_t>(queue.slotCount()),
                                        std::vector<int>(static_cast<std::size_t>(c.perRun), -1));
    std::atomic<int> released{0};
    std::atomic<bool> tooFarAhead{false};
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(c.workers));
    for (int w = 0; w < c.workers; ++w) {
      workers.emplace_back([&, w] {
        ItemRun run;
        while (queue.take(run)) {
          if (run.index >= released.load() + c.runsAhead) tooFarAhead = true;
          std::vector<int>& slot = slots[static_cast<std::size_t>(queue.slotOf(run.index))];
          for (int item = run.first; item < run.end; ++item) {
            if ((item + w) % 3 == 0) std::this_thread::yield();
            slot[static_cast<std::size_t>(item - run.first)] = 1000 + item;
            queue.finished(item);
          }
        }
      });
    }
    std::vector<int> seen;
    for (int item = 0; item < c.items; ++item) {
      const ItemRun run = queue.runAt(item / c.perRun);
      ASSERT_TRUE(queue.await(item));
      seen.push_back(slots[static_cast<std::size_t>(queue.slotOf(run.index))]
                          [static_cast<std::size_t>(item - run.first)]);
      if (item + 1 == run.end) {
        released = run.index + 1;
        queue.release(run.index);
      }
    }
    for (std::thread& worker : workers) worker.join();
    std::vector<int> expected(static_cast<std::size_t>(c.items));
    std::iota(expected.begin(), expected.end(), 1000);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(tooFarAhead.load());
  }
}

TEST(OrderedRuns, AnItemReachesTheConsumerBeforeTheRestOfItsRun) {
  OrderedRuns queue(4, 4, 1);
  std::atomic<bool> firstConsumed{false};
  bool consumedWhileRunOpen = false;
  std::thread worker([&] {
    ItemRun run;
    ASSERT_TRUE(queue.take(run));
    queue.finished(0);
    // The rest of the run waits until the consumer has had item 0 (or gives
    // up after a while, so that a fault shows as a failure, not a hang).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!firstConsumed.load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    consumedWhileRunOpen = firstConsumed.load();
    for (int item = 1; item < 4; ++item) queue.finished(item);
  });
  ASSERT_TRUE(queue.await(0));
  firstConsumed = true;
  for (int item = 1; item < 4; ++item) ASSERT_TRUE(queue.await(item));
  queue.release(0);
  worker.join();
  EXPECT_TRUE(consumedWhileRunOpen);
}

TEST(OrderedRuns, TheConsumerTakesTheRunItNeedsWhenNoWorkerHasIt) {
  // No workers at all: the consumer does every run itself.
  OrderedRuns alone(10, 3, 2);
  std::vector<int> seen;
  for (int item = 0; item < 10; ++item) {
    const ItemRun run = alone.runAt(item / 3);
    ItemRun taken;
    if (item == run.first) {
      ASSERT_TRUE(alone.takeIfNext(run.index, taken));
      EXPECT_EQ(taken.first, run.first);
      EXPECT_EQ(taken.end, run.end);
      for (int k = taken.first; k < taken.end; ++k) alone.finished(k);
    }
    ASSERT_TRUE(alone.await(item));
    seen.push_back(item);
    if (item + 1 == run.end) alone.release(run.index);
  }
  EXPECT_EQ(seen.size(), 10u);

  // A run a worker has, a run that is not the next, and any run after stop.
  OrderedRuns queue(10, 3, 2);
  ItemRun byWorker;
  ASSERT_TRUE(queue.take(byWorker));
  ItemRun taken;
  EXPECT_FALSE(queue.takeIfNext(0, taken));
  EXPECT_FALSE(queue.takeIfNext(2, taken));
  EXPECT_TRUE(queue.takeIfNext(1, taken));
  EXPECT_FALSE(queue.takeIfNext(2, taken));  // both slots held until run 0 is released
  queue.stop();
  queue.release(0);
  EXPECT_FALSE(queue.takeIfNext(2, taken));
}

TEST(OrderedRuns, StopWakesAWorkerWaitingForASlotAndTheConsumerWaitingForAnItem) {
  OrderedRuns queue(20, 2, 1);
  ItemRun first;
  ASSERT_TRUE(queue.take(first));  // its slot is never released
  std::atomic<int> returned{0};
  bool workerGotARun = true;
  bool consumerGotTheItem = true;
  std::thread worker([&] {
    ItemRun second;
    workerGotARun = queue.take(second);
    ++returned;
  });
  std::thread consumer([&] {
    consumerGotTheItem = queue.await(0);  // never finished
    ++returned;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(returned.load(), 0);
  queue.stop();
  worker.join();
  consumer.join();
  EXPECT_FALSE(workerGotARun);
  EXPECT_FALSE(consumerGotTheItem);
  ItemRun after;
  EXPECT_FALSE(queue.take(after));
}

}  // namespace
}  // namespace talvoro
