// Cost of the octave check against the tracker's own run on a 3-minute
// generated sung line at 44.1 kHz (the tracker's benchmark take), both with
// the default parameters. The check should stay under a tenth of the tracker.

#include <benchmark/benchmark.h>

#include "pitch/octave_check.h"
#include "pitch/pitch_tracker.h"
#include "support/synth_voice.h"

namespace {

using talvoro::PitchTracker;
using talvoro::SignalBuffer;

constexpr double takeSeconds = 180.0;

SignalBuffer take() {
  talvoro::testing::VoiceSpec layout;
  layout.sampleRate = 44100;
  layout.seconds = takeSeconds;
  layout.f0 = talvoro::testing::melodyF0();
  SignalBuffer signal;
  signal.samples = talvoro::testing::synthVoice(layout);
  signal.sampleRate = layout.sampleRate;
  signal.endSample = static_cast<std::int32_t>(signal.samples.size());
  signal.capacity = signal.endSample;
  return signal;
}

const SignalBuffer& sharedTake() {
  static const SignalBuffer signal = take();
  return signal;
}

void BM_TrackerOnThreeMinutes(benchmark::State& state) {
  const SignalBuffer& signal = sharedTake();
  for (auto _ : state) {
    PitchTracker tracker;
    if (!tracker.run(signal).succeeded) state.SkipWithError("tracker run failed");
    benchmark::DoNotOptimize(tracker.output.f0.data());
  }
}

void BM_OctaveCheckOnThreeMinutes(benchmark::State& state) {
  const SignalBuffer& signal = sharedTake();
  PitchTracker tracker;
  if (!tracker.run(signal).succeeded) {
    state.SkipWithError("tracker run failed");
    return;
  }
  const std::vector<float> f0(tracker.output.f0.begin(),
                              tracker.output.f0.begin() + tracker.output.count);
  const talvoro::OctaveCheckSetup setup =
      talvoro::octaveCheckSetup(tracker.params, signal.sampleRate);
  std::size_t fixes = 0;
  for (auto _ : state) {
    const auto found =
        talvoro::findOctaveErrors(signal, f0, setup, 0, static_cast<std::int32_t>(f0.size()));
    fixes = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["frames"] = static_cast<double>(f0.size());
  state.counters["fixes"] = static_cast<double>(fixes);
}

BENCHMARK(BM_TrackerOnThreeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctaveCheckOnThreeMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
