// The tracker's signal held as 16-bit samples and widened to floats a block
// or a window at a time: the reading against a sample-by-sample reference,
// and the block analysis against the same analysis of the signal held as
// floats and read in place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "pitch/block_analyser.h"
#include "pitch/block_pipeline.h"
#include "pitch/dp_tracker.h"
#include "pitch/signal_buffer.h"
#include "platform/worker_pool.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

SignalBuffer rampSignal(std::size_t size, std::int32_t capacity) {
  SignalBuffer signal;
  signal.sampleRate = 8000;
  signal.capacity = capacity;
  signal.endSample = capacity;
  signal.samples.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    signal.samples[i] = static_cast<std::int16_t>(static_cast<int>(i) * 331 - 16000);
  }
  return signal;
}

TEST(ReadSignal, GivesTheSamplesAndZerosOutsideWhatCanBeRead) {
  struct Case {
    const char* name;
    std::int32_t capacity;  // of a buffer holding 100 samples
    std::int64_t from;
    std::int32_t count;
  };
  const Case cases[] = {
      {"inside", 100, 10, 20},
      {"from before the first sample", 100, -5, 10},
      {"wholly before the first sample", 100, -30, 10},
      {"across the capacity, short of the buffer", 80, 70, 20},
      {"across the buffer, short of the capacity", 120, 90, 20},
      {"wholly past the end", 100, 200, 5},
      {"nothing", 100, 40, 0},
      {"everything and more on both sides", 100, -3, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SignalBuffer signal = rampSignal(100, c.capacity);
    const std::int32_t readable = std::min<std::int32_t>(c.capacity, 100);
    EXPECT_EQ(readableSamples(signal), readable);
    // One slot past the count shows that nothing more is written.
    std::vector<float> out(static_cast<std::size_t>(c.count) + 1,
                           std::numeric_limits<float>::quiet_NaN());
    readSignal(signal, c.from, c.count, out.data());
    for (std::int32_t i = 0; i < c.count; ++i) {
      const std::int64_t at = c.from + i;
      const float expected = at >= 0 && at < readable
                                 ? static_cast<float>(signal.samples[static_cast<std::size_t>(at)])
                                 : 0.0f;
      ASSERT_EQ(out[static_cast<std::size_t>(i)], expected) << "sample " << at;
    }
    EXPECT_TRUE(std::isnan(out.back()));
  }
}

TEST(ReadSignal, WidensEveryValueExactlyAtAnyLengthAndPlace) {
  std::vector<std::int16_t> all;
  for (int v = -32768; v <= 32767; ++v) all.push_back(static_cast<std::int16_t>(v));
  std::vector<float> out(all.size());
  widenSamples(all.data(), static_cast<std::int32_t>(all.size()), out.data());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(out[i], static_cast<float>(all[i])) << i;
  // The vector loop's head and tail: short runs from every offset.
  for (int offset = 0; offset < 8; ++offset) {
    for (int length = 0; length <= 40; ++length) {
      std::vector<float> part(static_cast<std::size_t>(length) + 1, -1.0f);
      widenSamples(all.data() + 1000 + offset, length, part.data());
      for (int i = 0; i < length; ++i) {
        ASSERT_EQ(part[static_cast<std::size_t>(i)], static_cast<float>(all[1000 + offset + i]))
            << offset << " " << length << " " << i;
      }
      EXPECT_EQ(part.back(), -1.0f);
    }
  }
}

void expectSameFrames(const BlockFrames& got, const BlockFrames& reference) {
  ASSERT_EQ(got.signalFailed, reference.signalFailed);
  ASSERT_EQ(got.frameCount, reference.frameCount);
  EXPECT_EQ(got.level, reference.level);
  EXPECT_EQ(got.stationarity, reference.stationarity);
  EXPECT_EQ(got.levelRatio, reference.levelRatio);
  EXPECT_EQ(got.candidateCount, reference.candidateCount);
  EXPECT_EQ(got.lags, reference.lags);
  EXPECT_EQ(got.peaks, reference.peaks);
  EXPECT_EQ(got.localCosts, reference.localCosts);
  EXPECT_EQ(got.f0, reference.f0);
}

TEST(BlockPipeline, FramesOfTheSixteenBitSignalAreThoseOfItsFloatsReadInPlace) {
  constexpr int rate = 44100;
  VoiceRecipe voice;
  voice.sampleRate = rate;
  voice.seconds = 1.37;  // several blocks, the last one short
  voice.f0 = glideF0(180.0, 320.0, 0.2, 1.1);
  const SignalBuffer signal = makeSignal(synthVoice(voice), rate);

  const F0Params params;
  DpTracker dp;
  int blockLength = 0;
  int blockStep = 0;
  ASSERT_TRUE(dp.prepareTracking(params, rate, blockLength, blockStep));
  const TrackerSettings settings = dp.settings();
  dp.releaseTracking();
  std::vector<BlockSpan> blocks;
  ASSERT_TRUE(planBlocks(0, signal.endSample, signal.capacity, blockLength, blockStep, blocks));
  ASSERT_GT(blocks.size(), 4u);

  // The straightforward way: the whole signal as floats, each block read in
  // place, zeros past its end.
  std::vector<float> floats(signal.samples.begin(), signal.samples.end());
  floats.resize(floats.size() + static_cast<std::size_t>(blockLength), 0.0f);
  BlockAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.prepare(params, settings, rate));
  std::vector<BlockFrames> reference(blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    analyser.analyse(floats.data() + blocks[b].position, blocks[b].size, settings.blockStep, rate,
                     b == 0, blocks[b].last, reference[b]);
  }

  WorkerPool four(4);
  for (WorkerPool* pool : {static_cast<WorkerPool*>(nullptr), &four}) {
    SCOPED_TRACE(pool == nullptr ? "in order" : "on four threads");
    std::vector<BlockFrames> got;
    BlockPipeline pipeline(vectorKernels());
    ASSERT_TRUE(pipeline.run(params, settings, signal, blocks, pool, nullptr,
                             [&](const BlockFrames& frames, const BlockSpan&) {
                               got.push_back(frames);
                               return true;
                             }));
    ASSERT_EQ(got.size(), reference.size());
    for (std::size_t b = 0; b < got.size(); ++b) {
      SCOPED_TRACE(b);
      expectSameFrames(got[b], reference[b]);
    }
  }
}

}  // namespace
}  // namespace talvoro::testing
