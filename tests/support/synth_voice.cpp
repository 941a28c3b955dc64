#include "support/synth_voice.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace talvoro::testing {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Resonator {
  double a0 = 0, b1 = 0, b2 = 0, y1 = 0, y2 = 0;
  Resonator(double frequency, double bandwidth, double rate) {
    const double r = std::exp(-pi * bandwidth / rate);
    b1 = 2.0 * r * std::cos(2.0 * pi * frequency / rate);
    b2 = -r * r;
    a0 = 1.0 - b1 - b2;  // unit gain at 0 Hz
  }
  double step(double x) {
    const double y = a0 * x + b1 * y1 + b2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace

std::vector<Formant> vowelA() { return {{750, 90}, {1200, 110}, {2600, 160}, {3400, 250}}; }
std::vector<Formant> vowelI() { return {{300, 60}, {2300, 120}, {3000, 170}, {3600, 250}}; }

std::vector<float> synthVoice(const VoiceSpec& spec) {
  const int rate = spec.sampleRate;
  const auto n = static_cast<std::size_t>(std::llround(spec.seconds * rate));
  std::vector<double> pulses(n + 2, 0.0);
  std::vector<bool> voiced(n, false);

  // Pulse train: one impulse each time the phase passes a whole period, split
  // between the two samples around its exact time.
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = spec.f0 ? spec.f0(static_cast<double>(i) / rate) : 0.0;
    if (f <= 0.0) {
      phase = 0.0;
      continue;
    }
    voiced[i] = true;
    const double advance = f / rate;
    const double next = phase + advance;
    if (next >= 1.0) {
      const double fraction = (1.0 - phase) / advance;  // of the way to sample i + 1
      pulses[i] += 1.0 - fraction;
      pulses[i + 1] += fraction;
    }
    phase = next - std::floor(next);
  }

  // Glottal source with the usual −12 dB per octave tilt (two one-pole
  // low-passes), lip radiation (+6 dB per octave) and formants.
  const double pole = std::exp(-2.0 * pi * 100.0 / rate);
  std::vector<Resonator> filters;
  for (const Formant& formant : spec.formants) {
    if (formant.frequencyHz < 0.45 * rate)
      filters.emplace_back(formant.frequencyHz, formant.bandwidthHz, rate);
  }
  std::vector<double> out(n, 0.0);
  double smooth = 0.0;
  double glottal = 0.0;
  double previous = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    smooth = pole * smooth + (1.0 - pole) * pulses[i];
    glottal = pole * glottal + (1.0 - pole) * smooth;
    double x = glottal - previous;  // lip radiation
    previous = glottal;
    for (Resonator& r : filters) x = r.step(x);
    out[i] = voiced[i] ? x : 0.0;
  }

  double largest = 0.0;
  for (double v : out) largest = std::max(largest, std::fabs(v));
  const double scale = largest > 0.0 ? spec.peak / largest : 0.0;
  std::vector<float> samples(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(out[i] * scale);
  return samples;
}

F0Contour steadyF0(double hz) {
  return [hz](double) { return hz; };
}

F0Contour glideF0(double fromHz, double toHz, double startSeconds, double endSeconds) {
  return [=](double t) {
    if (t <= startSeconds) return fromHz;
    if (t >= endSeconds) return toHz;
    return fromHz + (toHz - fromHz) * (t - startSeconds) / (endSeconds - startSeconds);
  };
}

F0Contour vibratoF0(double hz, double depth, double rateHz) {
  return [=](double t) { return hz * (1.0 + depth * std::sin(2.0 * pi * rateHz * t)); };
}

F0Contour stepF0(double beforeHz, double afterHz, double atSeconds) {
  return [=](double t) { return t < atSeconds ? beforeHz : afterHz; };
}

F0Contour gatedF0(F0Contour inner, double startSeconds, double endSeconds) {
  return [=](double t) { return t >= startSeconds && t < endSeconds ? inner(t) : 0.0; };
}

void addNoise(std::vector<float>& samples, std::size_t first, std::size_t last, double peak,
              std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-peak, peak);
  for (std::size_t i = first; i < std::min(last, samples.size()); ++i) {
    samples[i] += static_cast<float>(uniform(generator));
  }
}

}  // namespace talvoro::testing
