// The tracker over a worker pool gives the same bits as the run on the
// calling thread: every rate, several F0 limits and frame intervals, takes of
// one block, takes ending in the middle of a block, and pools of 1 to 16
// threads. Also the failure paths and the progress stay as they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "pitch/pitch_tracker.h"
#include "pitch/tracker_settings.h"
#include "platform/worker_pool.h"
#include "support/notice_text.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

// Runs the same signal and parameters twice, once on the calling thread and once with a worker
// pool, and demands identical results. The lone run is the reference; expectSameRuns compares
// success, message texts, frame count and then the raw bits of the output arrays. The first test
// covers rates, limits, lengths and pool sizes, the second the progress callback, and the third
// refusals and warnings. The pools are shared between runs, while each run gets a new tracker.
struct Limits {
  const char* name;
  float floor;
  float ceiling;
  float interval;
};

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b, int count) {
  // The sizes are checked first so that memcmp cannot read past either array. Comparing bytes is
  // stricter than ==: 0.0 and -0.0 count as different, and a NaN matches one with the same bits.
  return static_cast<int>(a.size()) >= count && static_cast<int>(b.size()) >= count &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(count) * sizeof(T)) == 0;
}

void expectSameRuns(const PitchTracker& alone, const TrackerRun& aloneRun,
                    const PitchTracker& pooled, const TrackerRun& pooledRun) {
  EXPECT_EQ(pooledRun.succeeded, aloneRun.succeeded);
  ASSERT_EQ(pooledRun.messages.size(), aloneRun.messages.size());
  for (std::size_t m = 0; m < aloneRun.messages.size(); ++m) {
    EXPECT_EQ(japaneseText(pooledRun.messages[m]), japaneseText(aloneRun.messages[m]));
  }
  const int count = alone.output.count;
  ASSERT_EQ(pooled.output.count, count);
  EXPECT_TRUE(sameBits(pooled.output.f0, alone.output.f0, count));
  EXPECT_TRUE(sameBits(pooled.output.voicing, alone.output.voicing, count));
  EXPECT_TRUE(sameBits(pooled.output.level, alone.output.level, count));
  EXPECT_TRUE(sameBits(pooled.output.peakValue, alone.output.peakValue, count));
}

TEST(ParallelTracker, SameBitsAsTheRunOnTheCallingThread) {
  const int rates[] = {8000, 11025, 22050, 44100, 96000};
  const Limits limits[] = {
      {"default limits", 100.0f, 800.0f, 0.01f},
      {"wide limits", 60.0f, 1200.0f, 0.01f},
      {"lowest floor, a frame or a few a block", 0.0f, 800.0f, 0.01f},
      {"5 ms frames", 100.0f, 800.0f, 0.005f},
      {"frames longer than the spectrum memory reaches", 100.0f, 800.0f, 0.05f},
  };
  const int threadCounts[] = {1, 2, 3, 16};
  std::vector<std::unique_ptr<WorkerPool>> pools;
  for (const int threads : threadCounts) pools.push_back(std::make_unique<WorkerPool>(threads));

  for (const int rate : rates) {
    VoiceRecipe layout;
    layout.sampleRate = rate;
    layout.seconds = 7.3;
    layout.f0 = gatedF0(melodyF0(), 0.05, 6.9);
    if (rate <= 11025) layout.formants = vowelA();
    std::vector<float> voice = synthVoice(layout);
    addNoise(voice, static_cast<std::size_t>(2.0 * rate), static_cast<std::size_t>(2.4 * rate),
             2000.0, 5);
    for (const Limits& l : limits) {
      F0Params params;
      // A floor of 0 stands for the lowest the tracker accepts, R / 10000 (at
      // least 5 Hz).
      params.f0FloorHz =
          l.floor > 0.0f ? l.floor : std::max(5.0f, static_cast<float>(rate) / 10000.0f);
      params.f0CeilingHz = l.ceiling;
      params.frameIntervalSeconds = l.interval;
      const TrackerSettings s = deriveSettings(params, rate);
      // One block exactly, one block and a bit, and a take ending mid-block.
      const std::size_t lengths[] = {
          static_cast<std::size_t>(s.blockLength),
          static_cast<std::size_t>(s.blockLength + s.blockStep / 3),
          voice.size() - static_cast<std::size_t>(s.blockStep / 2),
      };
      for (const std::size_t length : lengths) {
        const std::vector<float> take(voice.begin(),
                                      voice.begin() + static_cast<std::ptrdiff_t>(length));
        const SignalBuffer signal = makeSignal(take, rate);
        PitchTracker alone;
        alone.params = params;
        const TrackerRun aloneRun = alone.run(signal);
        ASSERT_TRUE(aloneRun.succeeded);
        for (const std::unique_ptr<WorkerPool>& pool : pools) {
          SCOPED_TRACE(::testing::Message() << rate << " Hz, " << l.name << ", " << length
                                            << " samples, " << pool->threads() << " threads");
          PitchTracker pooled;
          pooled.params = params;
          const TrackerRun pooledRun = pooled.run(signal, {}, pool.get());
          expectSameRuns(alone, aloneRun, pooled, pooledRun);
        }
      }
    }
  }
}

TEST(ParallelTracker, ProgressRisesBlockByBlockOnTheCallingThread) {
  VoiceRecipe layout;
  layout.seconds = 3.0;
  layout.f0 = melodyF0();
  const SignalBuffer signal = makeSignal(synthVoice(layout), layout.sampleRate);
  PitchTracker alone;
  const RecordedRun aloneRun = runRecorded(alone, signal);
  WorkerPool pool(4);
  PitchTracker pooled;
  std::vector<double> fractions;
  const std::thread::id caller = std::this_thread::get_id();
  bool onCaller = true;
  const TrackerRun run = pooled.run(
      signal,
      [&](double f) {
        // The list is filled without a lock, which is sound only if the tracker calls back on the
        // calling thread. onCaller turns false at the first call from another thread and stays so.
        fractions.push_back(f);
        onCaller = onCaller && std::this_thread::get_id() == caller;
      },
      &pool);
  ASSERT_TRUE(run.succeeded);
  EXPECT_TRUE(onCaller);
  // The fractions must be equal in value, number and order to those of the lone run, not merely
  // rising.
  EXPECT_EQ(fractions, aloneRun.progress);
}

TEST(ParallelTracker, RefusalsAndWarningsAreTheSame) {
  WorkerPool pool(3);
  struct Case {
    const char* name;
    int rate;
    double seconds;
    float floor;
  };
  const Case cases[] = {
      {"floor above ceiling", 44100, 1.0, 900.0f},
      {"too short", 44100, 0.02, 100.0f},
      {"order capped at 100 kHz", 100000, 1.0, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceRecipe layout;
    layout.sampleRate = c.rate;
    layout.seconds = c.seconds;
    layout.f0 = steadyF0(230.0);
    const SignalBuffer signal = makeSignal(synthVoice(layout), c.rate);
    PitchTracker alone;
    alone.params.f0FloorHz = c.floor;
    const TrackerRun aloneRun = alone.run(signal);
    PitchTracker pooled;
    pooled.params.f0FloorHz = c.floor;
    const TrackerRun pooledRun = pooled.run(signal, {}, &pool);
    expectSameRuns(alone, aloneRun, pooled, pooledRun);
  }
}

}  // namespace
}  // namespace talvoro::testing
