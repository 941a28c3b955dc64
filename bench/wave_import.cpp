// The envelope pass of a re-open over a 10-minute 16-bit mono recording at
// 44.1 kHz: seconds of audio read, enveloped and copied for the tracker per
// second of CPU time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "project/voice_project.h"
#include "support/scripted_host.h"
#include "support/wav_fixture.h"

namespace {

using namespace talvoro;

class NoClock final : public Clock {
 public:
  std::int64_t counterFrequency() override { return 0; }
  std::int64_t counter() override { return 0; }
  std::uint32_t milliseconds() override { return 0; }
  void sleepMilliseconds(int) override {}
};

void envelopePassTenMinutes(benchmark::State& state) {
  constexpr int rate = 44100;
  constexpr int seconds = 600;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate) * seconds);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(i) * 0.0314));
  }
  testing::TempDir dir;
  const std::string path = dir.path("ten-minutes.wav");
  testing::writeFile(path, testing::makeWav16({}, samples));
  samples = {};

  testing::ScriptedHost host;
  NoClock clock;
  NullTextRenderer renderer;
  for (auto _ : state) {
    VoiceProject project;
    project.attach(host, nullptr, clock, renderer);
    project.resetStream();
    std::copy(path.begin(), path.end(), project.wavePath.begin());
    if (!project.reopenWave(rate * seconds * 2)) state.SkipWithError("re-open failed");
    benchmark::DoNotOptimize(project.envelopeMaxY.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(envelopePassTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
