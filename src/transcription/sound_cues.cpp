#include "transcription/sound_cues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pitch/signal_kernels.h"

namespace talvoro {

std::vector<float> frameLevels(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  constexpr double windowSeconds = 0.025;
  const auto total = static_cast<std::ptrdiff_t>(signal.samples.size());
  const auto half = std::max<std::ptrdiff_t>(
      1, std::lround(0.5 * windowSeconds * static_cast<double>(signal.sampleRate)));
  std::vector<float> levels(static_cast<std::size_t>(frameCount), 0.0f);
  // Successive windows overlap; each is summed where it does not overlap the
  // one before (a running sum of squares in double, one pass over the samples).
  double energy = 0.0;
  std::ptrdiff_t summedFrom = 0;
  std::ptrdiff_t summedTo = 0;
  for (std::int32_t k = 0; k < frameCount; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(k * signal.frameSamples));
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(centre - half, 0, total);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(centre + half, 0, total);
    if (from >= summedTo) {
      energy = 0.0;
      summedFrom = summedTo = from;
    }
    for (; summedTo < to; ++summedTo) {
      const double x = signal.samples[static_cast<std::size_t>(summedTo)];
      energy += x * x;
    }
    for (; summedFrom < from; ++summedFrom) {
      const double x = signal.samples[static_cast<std::size_t>(summedFrom)];
      energy -= x * x;
    }
    if (to <= from) continue;
    levels[static_cast<std::size_t>(k)] = static_cast<float>(
        10.0 * std::log10(1.0 + std::max(0.0, energy) / static_cast<double>(to - from)));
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
  Cepstrum c{};
  for (int n = 1; n <= cepstrumCount; ++n) {
    double sum = n <= envelopeOrder ? -alpha[n - 1] : 0.0;
    for (int m = 1; m < n; ++m) {
      if (n - m <= envelopeOrder) sum -= (static_cast<double>(m) / n) * c[m - 1] * alpha[n - m - 1];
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
  const std::size_t decimatedCount = signal.samples.size() / static_cast<std::size_t>(factor);
  std::vector<float> decimated(decimatedCount);
  for (std::size_t j = 0; j < decimatedCount; ++j) {
    float sum = 0.0f;
    for (int i = 0; i < factor; ++i)
      sum += signal.samples[j * static_cast<std::size_t>(factor) + i];
    decimated[j] = sum / static_cast<float>(factor);
  }
  const int length = std::max(envelopeOrder + 2, static_cast<int>(std::lround(0.025 * rate)));
  std::vector<float> weights(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    weights[static_cast<std::size_t>(i)] =
        static_cast<float>(0.54 - 0.46 * std::cos(6.283185307179586 * (i + 0.5) / length));
  }
  const SignalKernels& kernels = vectorKernels();
  std::vector<float> frame(static_cast<std::size_t>(length));
  std::vector<Cepstrum> cepstra(static_cast<std::size_t>(frameCount), Cepstrum{});
  const auto total = static_cast<std::ptrdiff_t>(decimatedCount);
  for (std::int32_t k = 0; k < frameCount; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(k * signal.frameSamples / factor));
    const std::ptrdiff_t from = centre - length / 2;
    if (from < 1 || from + length > total) continue;
    for (int i = 0; i < length; ++i) {
      const float* x = decimated.data() + from + i;
      frame[static_cast<std::size_t>(i)] =
          weights[static_cast<std::size_t>(i)] * (x[0] - 0.97f * x[-1]);
    }
    std::array<float, envelopeOrder + 1> r{};
    kernels.lagProducts(frame.data(), length, envelopeOrder + 1, r.data());
    if (!(r[0] > 1e-3f)) continue;  // silence: no envelope to compare
    // A little white noise (−40 dB) keeps the recursion stable on pure tones.
    r[0] *= 1.0001f;
    std::array<float, envelopeOrder> reflection{};
    std::array<float, envelopeOrder> alpha{};
    float error = 0.0f;
    kernels.levinson(r.data(), reflection.data(), alpha.data(), envelopeOrder, &error);
    cepstra[static_cast<std::size_t>(k)] = envelopeCepstrum(alpha.data());
  }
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

namespace {

// One 2nd-order Butterworth section (bilinear transform), direct form I in double.
class Biquad {
 public:
  static Biquad highPass(double cornerHz, double rate) { return Biquad(cornerHz, rate, true); }
  static Biquad lowPass(double cornerHz, double rate) { return Biquad(cornerHz, rate, false); }

  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  Biquad(double cornerHz, double rate, bool high) {
    const double k = std::tan(3.141592653589793 * cornerHz / rate);
    const double q = 1.0 / std::sqrt(2.0);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    b0_ = high ? norm : k * k * norm;
    b1_ = high ? -2.0 * b0_ : 2.0 * b0_;
    b2_ = b0_;
    a1_ = 2.0 * (k * k - 1.0) * norm;
    a2_ = (1.0 - k / q + k * k) * norm;
  }
  double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

}  // namespace

std::vector<float> vowelBandShare(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  constexpr double lowCornerHz = 1000.0;
  constexpr double highCornerHz = 4000.0;
  constexpr double windowSeconds = 0.025;
  // The band needs no more than 10 kHz: averaging `factor` samples and
  // keeping one of them costs the band's top at most 2 dB and the filters
  // three quarters of their work at 44.1 kHz.
  const int factor = std::max(1, static_cast<int>(signal.sampleRate / 10000));
  const auto count = static_cast<std::ptrdiff_t>(signal.samples.size()) / factor;
  const double rate = static_cast<double>(signal.sampleRate) / factor;
  const double hop = signal.frameSamples / factor;
  const auto half =
      std::max<std::ptrdiff_t>(1, std::lround(0.5 * windowSeconds * std::lround(rate)));
  // Each frame's window of averaged samples [from, to).
  const auto frames = static_cast<std::size_t>(frameCount);
  std::vector<std::ptrdiff_t> from(frames);
  std::vector<std::ptrdiff_t> to(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(static_cast<double>(k) * hop));
    from[k] = std::clamp<std::ptrdiff_t>(centre - half, 0, count);
    to[k] = std::clamp<std::ptrdiff_t>(centre + half, 0, count);
  }
  // One pass: average, filter, and note the running sums of squares (of the
  // band and of the whole) where windows begin and end; no signal is stored.
  Biquad highPass = Biquad::highPass(lowCornerHz, rate);
  Biquad lowPass = Biquad::lowPass(std::min(highCornerHz, 0.45 * rate), rate);
  const bool bandLimited = highCornerHz < 0.5 * rate;
  struct Sums {
    double band = 0.0;
    double whole = 0.0;
  };
  std::vector<Sums> atFrom(frames);
  std::vector<Sums> atTo(frames);
  Sums running;
  std::size_t nextFrom = 0;
  std::size_t nextTo = 0;
  for (std::ptrdiff_t j = 0;; ++j) {
    while (nextFrom < frames && from[nextFrom] == j) atFrom[nextFrom++] = running;
    while (nextTo < frames && to[nextTo] == j) atTo[nextTo++] = running;
    if (j == count) break;
    float sum = 0.0f;
    const float* x = signal.samples.data() + j * factor;
    for (int i = 0; i < factor; ++i) sum += x[i];
    const double averaged = sum / static_cast<float>(factor);
    const double high = highPass(averaged);
    const double band = bandLimited ? lowPass(high) : high;
    running.band += band * band;
    running.whole += averaged * averaged;
  }
  std::vector<float> share(frames, 0.0f);
  const auto level = [](double energy, std::ptrdiff_t samples) {
    return 10.0 * std::log10(1.0 + std::max(0.0, energy) / static_cast<double>(samples));
  };
  for (std::size_t k = 0; k < frames; ++k) {
    if (to[k] <= from[k]) continue;
    const std::ptrdiff_t n = to[k] - from[k];
    share[k] = static_cast<float>(level(atTo[k].band - atFrom[k].band, n) -
                                  level(atTo[k].whole - atFrom[k].whole, n));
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
