// Proposing syllables for a 3-minute take once its tracks exist: a sung line
// of 0.4 s notes with vibrato, tracked as the window does it; from the tracks
// alone and listening to the recording's samples (44.1 kHz) as well, and each
// measure of the sound the listening reads on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "transcription/sound_cues.h"
#include "transcription/syllable_proposals.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Tracks of a 3-minute take at 10 ms frames: phrases of four legato notes of
// 0.4 s and a breath, ±30 cents of vibrato, a little jitter, volume dips
// between some notes.
struct Take {
  static constexpr int rate = 44100;
  static constexpr int frameSamples = 441;
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  std::vector<std::int16_t> samples;  // a sine at the F0, its level following the volume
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
    samples.reserve(f0.size() * frameSamples);
    double phase = 0.0;
    for (std::size_t k = 0; k < f0.size(); ++k) {
      const double amplitude = 100.0 * std::pow(10.0, volume[k] / 40.0);
      for (int j = 0; j < frameSamples; ++j) {
        phase += 2 * pi * f0[k] / rate;
        samples.push_back(
            f0[k] > 0.0f ? static_cast<std::int16_t>(std::lround(amplitude * std::sin(phase))) : 0);
      }
    }
  }
  talvoro::ProposalTracks tracks(bool listening) const {
    talvoro::ProposalTracks t{f0, volume, 0.01};
    if (listening) t.signal = {samples, rate, static_cast<double>(frameSamples)};
    return t;
  }
};

const Take& take() {
  static const Take made;
  return made;
}

void BM_ProposeThreeMinutes(benchmark::State& state) {
  const Take& take = ::take();
  const talvoro::ProposalTracks tracks = take.tracks(false);
  for (auto _ : state) {
    const talvoro::ProposalResult result =
        talvoro::proposeSyllables(tracks, {0, static_cast<std::int32_t>(take.f0.size())});
    benchmark::DoNotOptimize(result.syllables.data());
  }
}
BENCHMARK(BM_ProposeThreeMinutes)->Unit(benchmark::kMillisecond);

// What the window and the command line run: the tracks and the samples.
void BM_ProposeThreeMinutesListening(benchmark::State& state) {
  const Take& take = ::take();
  const talvoro::ProposalTracks tracks = take.tracks(true);
  for (auto _ : state) {
    const talvoro::ProposalResult result =
        talvoro::proposeSyllables(tracks, {0, static_cast<std::int32_t>(take.f0.size())});
    benchmark::DoNotOptimize(result.syllables.data());
  }
}
BENCHMARK(BM_ProposeThreeMinutesListening)->Unit(benchmark::kMillisecond);

// With lyrics of 400 morae: the morae aligned to the cues.
void BM_ProposeThreeMinutesToLyrics(benchmark::State& state) {
  const Take& take = ::take();
  const talvoro::ProposalTracks tracks = take.tracks(true);
  const talvoro::MoraOnset kinds[] = {talvoro::MoraOnset::unvoicedConsonant,
                                      talvoro::MoraOnset::voicedConsonant,
                                      talvoro::MoraOnset::vowel};
  std::vector<talvoro::MoraOnset> morae(400);
  for (std::size_t i = 0; i < morae.size(); ++i) morae[i] = kinds[i % 3];
  for (auto _ : state) {
    const talvoro::ProposalResult result =
        talvoro::proposeSyllables(tracks, {0, static_cast<std::int32_t>(take.f0.size())}, morae);
    benchmark::DoNotOptimize(result.syllables.data());
  }
}
BENCHMARK(BM_ProposeThreeMinutesToLyrics)->Unit(benchmark::kMillisecond);

// The cues the listening proposals read, each on its own over the same take.
template <std::vector<float> (*cue)(const talvoro::ProposalSignal&, std::int32_t)>
void BM_CueThreeMinutes(benchmark::State& state) {
  const Take& take = ::take();
  const talvoro::ProposalSignal signal = take.tracks(true).signal;
  for (auto _ : state) {
    const std::vector<float> values = cue(signal, static_cast<std::int32_t>(take.f0.size()));
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_CueThreeMinutes<talvoro::frameLevels>)
    ->Name("BM_FrameLevelsThreeMinutes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CueThreeMinutes<talvoro::spectralChange>)
    ->Name("BM_SpectralChangeThreeMinutes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CueThreeMinutes<talvoro::vowelBandShare>)
    ->Name("BM_VowelBandShareThreeMinutes")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
