#include "transcription/sound_cues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pitch/signal_kernels.h"
#include "transcription/averaged_down.h"
#include "transcription/window_energy.h"

namespace talvoro {

namespace {

// 10 log10(1 + energy / samples) dB, the level of a window.
double windowLevel(double energy, std::ptrdiff_t samples) {
  return 10.0 * std::log10(1.0 + std::max(0.0, energy) / static_cast<double>(samples));
}

}  // namespace

std::vector<float> frameLevels(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  constexpr double windowSeconds = 0.025;
  const auto half = std::max<std::ptrdiff_t>(
      1, std::lround(0.5 * windowSeconds * static_cast<double>(signal.sampleRate)));
  const FrameWindows windows(frameCount, signal.frameSamples, half,
                             static_cast<std::ptrdiff_t>(signal.samples.size()));
  const std::vector<std::int64_t> energies = windowEnergies(signal.samples, windows);
  std::vector<float> levels(windows.size(), 0.0f);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (windows.samples(k) > 0) {
      levels[k] =
          static_cast<float>(windowLevel(static_cast<double>(energies[k]), windows.samples(k)));
    }
  }
  return levels;
}

namespace {

// The element at `rank` of the sorted values (0 <= rank < size).
float ranked(std::vector<float> values, std::size_t rank) {
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

}  // namespace

NoiseFloor noiseFloor(std::span<const float> levels, std::span<const float> change,
                      std::span<const float> f0) {
  constexpr float nearFloorDecibels = 6.0f;
  const std::size_t frames = std::min(levels.size(), change.size());
  if (frames == 0) return {};
  const std::span<const float> frameLevels = levels.first(frames);
  const float floor = ranked({frameLevels.begin(), frameLevels.end()}, frames / 20);
  std::vector<float> quietChange;
  std::vector<float> voicedLevels;
  for (std::size_t k = 0; k < frames; ++k) {
    if (k < f0.size() && f0[k] > 0.0f && std::isfinite(f0[k]))
      voicedLevels.push_back(levels[k]);
    else if (levels[k] <= floor + nearFloorDecibels)
      quietChange.push_back(change[k]);
  }
  if (voicedLevels.empty()) return {};
  NoiseFloor noise;
  if (!quietChange.empty()) noise.change = ranked(quietChange, quietChange.size() / 2);
  noise.belowVoice = ranked(voicedLevels, voicedLevels.size() / 2) - floor;
  return noise;
}

std::vector<float> levelRise(std::span<const float> levels) {
  std::vector<float> rise(levels.size(), 0.0f);
  for (std::size_t k = 1; k + 1 < levels.size(); ++k) rise[k] = levels[k + 1] - levels[k - 1];
  return rise;
}

namespace {

constexpr int envelopeOrder = 12;
constexpr int cepstrumCount = 12;
using Cepstrum = std::array<float, cepstrumCount>;

// c_n = −α_n − Σ_{m=1..n−1} (m / n) c_m α_{n−m} of 1 / A(z), A(z) = 1 + Σ α_j z^−j,
// with α_j = alpha[j − 1] and α_j = 0 beyond the order.
Cepstrum envelopeCepstrum(const float* alpha) {
  // m / n for every term, divided once when compiled.
  static constexpr auto ratio = [] {
    std::array<std::array<double, cepstrumCount + 1>, cepstrumCount + 1> r{};
    for (int n = 1; n <= cepstrumCount; ++n)
      for (int m = 1; m < n; ++m) r[n][m] = static_cast<double>(m) / n;
    return r;
  }();
  Cepstrum c{};
  for (int n = 1; n <= cepstrumCount; ++n) {
    double sum = n <= envelopeOrder ? -alpha[n - 1] : 0.0;
    for (int m = 1; m < n; ++m) {
      if (n - m <= envelopeOrder) sum -= ratio[n][m] * c[m - 1] * alpha[n - m - 1];
    }
    c[static_cast<std::size_t>(n - 1)] = static_cast<float>(sum);
  }
  return c;
}

}  // namespace

std::vector<float> spectralChange(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  // Averaging `factor` samples and keeping one of them brings the rate to
  // 8-12 kHz; what it lets through above the new Nyquist rate is weak in a voice.
  const int factor = std::max(1, static_cast<int>(signal.sampleRate / 8000));
  const double rate = static_cast<double>(signal.sampleRate) / factor;
  const int length = std::max(envelopeOrder + 2, static_cast<int>(std::lround(0.025 * rate)));
  std::vector<float> weights(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    weights[static_cast<std::size_t>(i)] =
        static_cast<float>(0.54 - 0.46 * std::cos(6.283185307179586 * (i + 0.5) / length));
  }
  const SignalKernels& kernels = vectorKernels();
  std::vector<float> frame(static_cast<std::size_t>(length));
  std::vector<Cepstrum> cepstra(static_cast<std::size_t>(frameCount), Cepstrum{});
  const auto total =
      static_cast<std::ptrdiff_t>(signal.samples.size() / static_cast<std::size_t>(factor));
  // The averaged signal a block at a time, as the frames reach it; a block
  // starts where the frame that needs it does.
  std::vector<float> block(static_cast<std::size_t>(std::max(8192, length + 1)));
  std::ptrdiff_t blockStart = 0;
  std::ptrdiff_t blockEnd = 0;
  // The envelopes are solved a batch of frames at a time, side by side.
  constexpr int stride = envelopeOrder + 1;
  constexpr int batch = 256;
  std::vector<float> r(batch * stride);
  std::vector<float> reflection(batch * stride);
  std::vector<float> alpha(batch * stride);
  std::vector<float> error(batch);
  std::vector<std::int32_t> solved(batch);
  int pending = 0;
  const auto solve = [&] {
    kernels.levinsonFrames(r.data(), reflection.data(), alpha.data(), envelopeOrder, error.data(),
                           pending, stride);
    for (int f = 0; f < pending; ++f) {
      cepstra[static_cast<std::size_t>(solved[static_cast<std::size_t>(f)])] =
          envelopeCepstrum(alpha.data() + f * stride);
    }
    pending = 0;
  };
  for (std::int32_t k = 0; k < frameCount; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(k * signal.frameSamples / factor));
    const std::ptrdiff_t from = centre - length / 2;
    if (from < 1 || from + length > total) continue;
    if (from - 1 < blockStart || from + length > blockEnd) {
      blockStart = from - 1;
      blockEnd = std::min(total, blockStart + static_cast<std::ptrdiff_t>(block.size()));
      averageRuns(signal.samples.data() + blockStart * factor,
                  static_cast<std::size_t>(blockEnd - blockStart), factor, block.data());
    }
    kernels.preemphasise(block.data() + (from - 1 - blockStart), weights.data(), 0.97f, length,
                         frame.data());
    float* lags = r.data() + pending * stride;
    kernels.lagProducts(frame.data(), length, envelopeOrder + 1, lags);
    if (!(lags[0] > 1e-3f)) continue;  // silence: no envelope to compare
    // A little white noise (−40 dB) keeps the recursion stable on pure tones.
    lags[0] *= 1.0001f;
    solved[static_cast<std::size_t>(pending)] = k;
    if (++pending == batch) solve();
  }
  if (pending > 0) solve();
  std::vector<float> change(static_cast<std::size_t>(frameCount), 0.0f);
  constexpr double decibelsPerNeper = 10.0 / 2.302585092994046;
  for (std::size_t k = 1; k + 1 < change.size(); ++k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < cepstrumCount; ++i) {
      const double d = cepstra[k + 1][i] - cepstra[k - 1][i];
      sum += d * d;
    }
    change[k] = static_cast<float>(decibelsPerNeper * std::sqrt(2.0 * sum));
  }
  return change;
}

std::vector<float> vowelBandShare(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  constexpr double lowCornerHz = 1000.0;
  constexpr double highCornerHz = 4000.0;
  constexpr double windowSeconds = 0.025;
  // The band needs no more than 10 kHz: averaging `factor` samples and
  // keeping one of them costs the band's top at most 2 dB and the filters
  // three quarters of their work at 44.1 kHz.
  const int factor = std::max(1, static_cast<int>(signal.sampleRate / 10000));
  const double rate = static_cast<double>(signal.sampleRate) / factor;
  const auto half =
      std::max<std::ptrdiff_t>(1, std::lround(0.5 * windowSeconds * std::lround(rate)));
  const FrameWindows windows(
      frameCount, signal.frameSamples / factor, half,
      static_cast<std::ptrdiff_t>(signal.samples.size() / static_cast<std::size_t>(factor)));
  const Biquad highPass = Biquad::highPass(lowCornerHz, rate);
  const Biquad lowPass = highCornerHz < 0.5 * rate
                             ? Biquad::lowPass(std::min(highCornerHz, 0.45 * rate), rate)
                             : Biquad{};
  const std::vector<BandEnergy> energies =
      bandWindowEnergies(signal.samples, factor, highPass, lowPass, windows);
  std::vector<float> share(windows.size(), 0.0f);
  for (std::size_t k = 0; k < share.size(); ++k) {
    const std::ptrdiff_t n = windows.samples(k);
    if (n > 0) {
      share[k] =
          static_cast<float>(windowLevel(energies[k].band, n) - windowLevel(energies[k].whole, n));
    }
  }
  return share;
}

double dipWobble(std::span<const double> v, std::ptrdiff_t i, std::ptrdiff_t near,
                 std::ptrdiff_t far) {
  const auto n = static_cast<std::ptrdiff_t>(v.size());
  double wobble = std::numeric_limits<double>::infinity();
  for (const int side : {-1, 1}) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::ptrdiff_t d = near; d <= far; ++d) {
      const std::ptrdiff_t j = i + side * d;
      if (j < 0 || j >= n) continue;
      low = std::min(low, v[static_cast<std::size_t>(j)]);
      high = std::max(high, v[static_cast<std::size_t>(j)]);
    }
    if (high >= low) wobble = std::min(wobble, high - low);
  }
  return std::isfinite(wobble) ? wobble : 0.0;
}

}  // namespace talvoro
