// The block pipeline hands every block to its consumer once, in order, on
// the calling thread, with the same frames over any pool as in order; a
// consumer that says stop ends the run at that block, the pool's workers
// with it.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pitch/block_pipeline.h"
#include "pitch/dp_tracker.h"
#include "platform/worker_pool.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

// Twelve seconds of the sung line: about sixty blocks, several runs for
// every worker of the larger pools.
struct Take {
  SignalBuffer signal;
  F0Params params;
  TrackerSettings settings;
  std::vector<BlockSpan> blocks;
};

const Take& take() {
  static const Take made = [] {
    Take t;
    VoiceRecipe voice;
    voice.sampleRate = 22050;
    voice.seconds = 12.0;
    voice.f0 = melodyF0();
    t.signal = makeSignal(synthVoice(voice), voice.sampleRate);
    DpTracker dp;
    int blockLength = 0;
    int blockStep = 0;
    EXPECT_TRUE(dp.prepareTracking(t.params, voice.sampleRate, blockLength, blockStep));
    t.settings = dp.settings();
    EXPECT_TRUE(
        planBlocks(0, t.signal.endSample, t.signal.capacity, blockLength, blockStep, t.blocks));
    return t;
  }();
  return made;
}

// What the consumer saw, block by block.
struct Seen {
  std::vector<std::int32_t> positions;
  std::vector<std::vector<float>> f0;
  std::vector<std::vector<float>> stationarity;
  bool onCaller = true;
};

// The F0 of every frame's candidates, frame after frame (the slots past a
// frame's candidates hold nothing).
std::vector<float> candidateF0(const BlockFrames& frames) {
  std::vector<float> f0;
  for (int i = 0; i < frames.frameCount; ++i) {
    const auto first = frames.f0.begin() + static_cast<std::ptrdiff_t>(i) * frames.stride;
    f0.insert(f0.end(), first, first + frames.candidateCount[static_cast<std::size_t>(i)]);
  }
  return f0;
}

bool runPipeline(WorkerPool* pool, int stopAt, Seen& seen) {
  const Take& t = take();
  BlockPipeline pipeline(vectorKernels());
  const std::thread::id caller = std::this_thread::get_id();
  return pipeline.run(t.params, t.settings, t.signal, t.blocks, pool, nullptr,
                      [&](const BlockFrames& frames, const BlockSpan& span) {
                        seen.onCaller = seen.onCaller && std::this_thread::get_id() == caller;
                        seen.positions.push_back(span.position);
                        seen.f0.push_back(candidateF0(frames));
                        seen.stationarity.push_back(frames.stationarity);
                        return static_cast<int>(seen.positions.size()) - 1 != stopAt;
                      });
}

TEST(BlockPipeline, EveryBlockReachesTheCallerOnceInOrderWithTheSameFramesOnAnyPool) {
  const Take& t = take();
  ASSERT_GT(t.blocks.size(), 40u);
  Seen inOrder;
  ASSERT_TRUE(runPipeline(nullptr, -1, inOrder));
  ASSERT_EQ(inOrder.positions.size(), t.blocks.size());
  for (std::size_t b = 0; b < t.blocks.size(); ++b) {
    EXPECT_EQ(inOrder.positions[b], t.blocks[b].position);
  }
  for (const int threads : {2, 3, 8, 16}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    Seen pooled;
    ASSERT_TRUE(runPipeline(&pool, -1, pooled));
    EXPECT_TRUE(pooled.onCaller);
    EXPECT_EQ(pooled.positions, inOrder.positions);
    EXPECT_EQ(pooled.f0, inOrder.f0);
    EXPECT_EQ(pooled.stationarity, inOrder.stationarity);
  }
}

TEST(BlockPipeline, AConsumerThatStopsEndsTheRunAtThatBlock) {
  const int blockCount = static_cast<int>(take().blocks.size());
  for (const int threads : {1, 2, 8}) {
    WorkerPool pool(threads);
    for (const int stopAt : {0, 1, 7, 8, blockCount / 2, blockCount - 1}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, stop at block " << stopAt);
      Seen seen;
      EXPECT_FALSE(runPipeline(&pool, stopAt, seen));
      EXPECT_EQ(static_cast<int>(seen.positions.size()), stopAt + 1);
    }
    // The pool serves the next run as before.
    Seen again;
    EXPECT_TRUE(runPipeline(&pool, -1, again));
    EXPECT_EQ(static_cast<int>(again.positions.size()), blockCount);
  }
}

}  // namespace
}  // namespace talvoro::testing
