// Speed of the whole tracker on a generated sung voice at 44.1 kHz with the
// default parameters, in seconds of audio analysed per CPU second, and the
// memory a run adds on top of its input; on the calling thread, and over
// worker pools of 1 to 15 threads (wall time, CPU time of the whole process).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <utility>

#include "pitch/pitch_tracker.h"
#include "platform/worker_pool.h"
#include "support/synth_voice.h"
#include "thread_counts.h"

namespace {

using talvoro::PitchTracker;
using talvoro::SignalBuffer;

SignalBuffer voice(double seconds) {
  talvoro::testing::VoiceRecipe layout;
  layout.sampleRate = 44100;
  layout.seconds = seconds;
  layout.f0 = talvoro::testing::melodyF0();
  SignalBuffer signal;
  const std::vector<float> synthesised = talvoro::testing::synthVoice(layout);
  const std::vector<std::int16_t> pcm = talvoro::testing::pcm16(synthesised);
  signal.samples.assign(pcm.begin(), pcm.end());
  signal.sampleRate = layout.sampleRate;
  signal.endSample = static_cast<std::int32_t>(signal.samples.size());
  signal.capacity = signal.endSample;
  return signal;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void runTracker(benchmark::State& state, double seconds, talvoro::WorkerPool* pool = nullptr) {
  const SignalBuffer signal = voice(seconds);
  const double before = peakResidentMegabytes();
  int frames = 0;
  for (auto _ : state) {
    PitchTracker tracker;
    if (!tracker.run(signal, {}, pool).succeeded) state.SkipWithError("tracker run failed");
    frames = tracker.output.count;
    benchmark::DoNotOptimize(tracker.output.f0.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames"] = frames;
  state.counters["input_MB"] =
      static_cast<double>(signal.samples.size() * sizeof(signal.samples[0])) / 1048576.0;
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
  state.counters["run_added_rss_MB"] = peakResidentMegabytes() - before;
}

void BM_ThreeMinuteVoice(benchmark::State& state) { runTracker(state, 180.0); }
void BM_TenMinuteVoice(benchmark::State& state) { runTracker(state, 600.0); }

void BM_ThreeMinuteVoiceOnPool(benchmark::State& state) {
  talvoro::WorkerPool pool(static_cast<int>(state.range(0)));
  runTracker(state, 180.0, &pool);
}

BENCHMARK(BM_ThreeMinuteVoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeMinuteVoiceOnPool)->Apply(talvoro::onThreadCounts);
BENCHMARK(BM_TenMinuteVoice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
