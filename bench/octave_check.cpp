// Cost of the octave check against the tracker's own run on 3-minute
// generated sung lines at 44.1 kHz: the tracker's benchmark take (a melody
// from 196 Hz, default limits) and a low voice (a melody from 98 Hz with the
// floor at 60 Hz, where every window and lag is longest). The check should
// stay under a tenth of the tracker.

#include <benchmark/benchmark.h>

#include "pitch/octave_check.h"
#include "pitch/pitch_tracker.h"
#include "support/synth_voice.h"

namespace {

using talvoro::PitchTracker;
using talvoro::SignalBuffer;

constexpr double takeSeconds = 180.0;

struct Take {
  SignalBuffer signal;
  float f0FloorHz = 100.0f;
};

Take makeTake(double baseHz, float f0FloorHz) {
  talvoro::testing::VoiceRecipe layout;
  layout.sampleRate = 44100;
  layout.seconds = takeSeconds;
  layout.f0 = talvoro::testing::melodyF0(baseHz);
  Take take;
  take.f0FloorHz = f0FloorHz;
  const std::vector<float> synthesised = talvoro::testing::synthVoice(layout);
  const std::vector<std::int16_t> pcm = talvoro::testing::pcm16(synthesised);
  take.signal.samples.assign(pcm.begin(), pcm.end());
  take.signal.sampleRate = layout.sampleRate;
  take.signal.endSample = static_cast<std::int32_t>(take.signal.samples.size());
  take.signal.capacity = take.signal.endSample;
  return take;
}

const Take& sharedTake(bool low) {
  static const Take middle = makeTake(196.0, 100.0f);
  static const Take lowVoice = makeTake(98.0, 60.0f);
  return low ? lowVoice : middle;
}

void BM_Tracker(benchmark::State& state, bool low) {
  const Take& take = sharedTake(low);
  for (auto _ : state) {
    PitchTracker tracker;
    tracker.params.f0FloorHz = take.f0FloorHz;
    if (!tracker.run(take.signal).succeeded) state.SkipWithError("tracker run failed");
    benchmark::DoNotOptimize(tracker.output.f0.data());
  }
}

void BM_OctaveCheck(benchmark::State& state, bool low) {
  const Take& take = sharedTake(low);
  PitchTracker tracker;
  tracker.params.f0FloorHz = take.f0FloorHz;
  if (!tracker.run(take.signal).succeeded) {
    state.SkipWithError("tracker run failed");
    return;
  }
  const std::vector<float> f0(tracker.output.f0.begin(),
                              tracker.output.f0.begin() + tracker.output.count);
  const talvoro::OctaveCheckSetup setup =
      talvoro::octaveCheckSetup(tracker.params, take.signal.sampleRate);
  std::size_t fixes = 0;
  for (auto _ : state) {
    const auto found =
        talvoro::findOctaveErrors(take.signal, f0, setup, 0, static_cast<std::int32_t>(f0.size()));
    fixes = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["frames"] = static_cast<double>(f0.size());
  state.counters["fixes"] = static_cast<double>(fixes);
}

BENCHMARK_CAPTURE(BM_Tracker, ThreeMinutes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OctaveCheck, ThreeMinutes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tracker, ThreeMinutesLowVoice, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OctaveCheck, ThreeMinutesLowVoice, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
