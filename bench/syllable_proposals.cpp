// Proposing syllables for a 3-minute take once its tracks exist: a sung line
// of 0.4 s notes with vibrato, tracked as the window does it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "transcription/syllable_proposals.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Tracks of a 3-minute take at 10 ms frames: phrases of four legato notes of
// 0.4 s and a breath, ±30 cents of vibrato, a little jitter, volume dips
// between some notes.
struct Take {
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  Take() {
    const int frames = 18000;
    unsigned noise = 1;
    for (int k = 0; k < frames; ++k) {
      const int phrase = k % 185;
      const bool breath = phrase >= 160;
      const int noteNumber = k / 40;
      const double midi = 57 + (noteNumber * 7) % 12;
      noise = noise * 1103515245u + 12345u;
      const double jitter = static_cast<double>(noise >> 16 & 0xFF) / 255.0 - 0.5;
      const double cents = 100 * midi + 30 * std::sin(2 * pi * 5.5 * k * 0.01) + 10 * jitter;
      f0.push_back(breath ? 0.0f : static_cast<float>(440 * std::pow(2, (cents - 6900) / 1200)));
      volume.push_back(static_cast<std::int8_t>(breath ? 0 : (k % 40 < 2 ? 24 : 40)));
    }
  }
};

void BM_ProposeThreeMinutes(benchmark::State& state) {
  const Take take;
  const talvoro::ProposalTracks tracks{take.f0, take.volume, 0.01};
  for (auto _ : state) {
    const talvoro::ProposalResult result =
        talvoro::proposeSyllables(tracks, {0, static_cast<std::int32_t>(take.f0.size())});
    benchmark::DoNotOptimize(result.syllables.data());
  }
}
BENCHMARK(BM_ProposeThreeMinutes)->Unit(benchmark::kMillisecond);

void BM_ProposeThreeMinutesToALyricCount(benchmark::State& state) {
  const Take take;
  const talvoro::ProposalTracks tracks{take.f0, take.volume, 0.01};
  for (auto _ : state) {
    const talvoro::ProposalResult result =
        talvoro::proposeSyllables(tracks, {0, static_cast<std::int32_t>(take.f0.size())}, 400);
    benchmark::DoNotOptimize(result.syllables.data());
  }
}
BENCHMARK(BM_ProposeThreeMinutesToALyricCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
