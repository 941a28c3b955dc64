// The energies of the frames' windows: exact for the samples, and for the
// filtered signal the same as one filter run over the whole signal.

#include "transcription/window_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace talvoro {
namespace {

constexpr double pi = 3.14159265358979323846;

TEST(FrameWindows, AreCentredOnTheFramesAndCutToTheSignal) {
  // 10 samples, a hop of 2.5 and 3 samples either side of the centre.
  const FrameWindows w(6, 2.5, 3, 10);
  ASSERT_EQ(w.size(), 6u);
  const std::vector<std::ptrdiff_t> from{0, 0, 2, 5, 7, 10};  // centres 0, 3, 5, 8, 10, 13
  const std::vector<std::ptrdiff_t> to{3, 6, 8, 10, 10, 10};
  EXPECT_EQ(w.from, from);
  EXPECT_EQ(w.to, to);
  EXPECT_EQ(w.samples(5), 0);
  EXPECT_EQ(FrameWindows(0, 2.5, 3, 10).size(), 0u);
}

// Σ x[j]² over each window, summed afresh for every one.
std::vector<std::int64_t> directEnergies(const std::vector<std::int16_t>& x,
                                         const FrameWindows& w) {
  std::vector<std::int64_t> energies;
  for (std::size_t k = 0; k < w.size(); ++k) {
    std::int64_t sum = 0;
    for (std::ptrdiff_t j = w.from[k]; j < w.to[k]; ++j)
      sum += std::int64_t{x[static_cast<std::size_t>(j)]} * x[static_cast<std::size_t>(j)];
    energies.push_back(sum);
  }
  return energies;
}

TEST(WindowEnergies, AreTheExactSumsOfEverySamplesSquares) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> samples;
  };
  std::vector<std::int16_t> loudest(3000, -32768);  // the largest square, everywhere
  std::vector<std::int16_t> mixed(3000);
  unsigned noise = 7;
  for (std::int16_t& v : mixed) {
    noise = noise * 1103515245u + 12345u;
    v = static_cast<std::int16_t>(noise >> 16);
  }
  const Case cases[] = {{"full scale", loudest}, {"noise", mixed}, {"no samples", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows of 551 samples either side, every 441, running past the end.
    const FrameWindows w(9, 441.0, 551, static_cast<std::ptrdiff_t>(c.samples.size()));
    EXPECT_EQ(windowEnergies(c.samples, w), directEnergies(c.samples, w));
  }
  const FrameWindows w(3, 441.0, 551, 3000);
  EXPECT_EQ(windowEnergies(loudest, w)[2], std::int64_t{1102} << 30);  // a whole window
}

// The band's and the whole's energies the straightforward way: the samples
// averaged down and filtered over the whole signal, stored, and each window
// summed afresh.
std::vector<BandEnergy> referenceEnergies(const std::vector<std::int16_t>& samples, int factor,
                                          const Biquad& first, const Biquad& second,
                                          const FrameWindows& w) {
  std::vector<double> x(samples.size() / static_cast<std::size_t>(factor));
  for (std::size_t j = 0; j < x.size(); ++j) {
    float sum = 0.0f;
    for (int i = 0; i < factor; ++i) sum += samples[j * static_cast<std::size_t>(factor) + i];
    x[j] = sum / static_cast<float>(factor);
  }
  const auto filter = [](std::vector<double> v, const Biquad& c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& s : v) {
      const double y = c.b0 * s + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
      x2 = x1;
      x1 = s;
      y2 = y1;
      y1 = y;
      s = y;
    }
    return v;
  };
  const std::vector<double> band = filter(filter(x, first), second);
  std::vector<BandEnergy> energies(w.size());
  for (std::size_t k = 0; k < w.size(); ++k) {
    for (std::ptrdiff_t j = w.from[k]; j < w.to[k]; ++j) {
      const auto i = static_cast<std::size_t>(j);
      energies[k].band += band[i] * band[i];
      energies[k].whole += x[i] * x[i];
    }
  }
  return energies;
}

TEST(BandWindowEnergies, AgreeWithOneFilterOverTheWholeSignal) {
  // The band share's filters at 11025 Hz, the high-pass alone, and a slow
  // high-pass that takes thousands of samples to forget its start; over
  // signals shorter than the filter's lanes, shorter than their warm-up, and
  // long: a voice-like tone whose upper partial comes and goes, with silences,
  // as it is and averaged down from 44.1 kHz.
  const double rate = 11025.0;
  const struct {
    const char* name;
    Biquad first, second;
  } filters[] = {
      {"band", Biquad::highPass(1000.0, rate), Biquad::lowPass(4000.0, rate)},
      {"high-pass", Biquad::highPass(1000.0, rate), Biquad{}},
      {"slow high-pass", Biquad::highPass(20.0, rate), Biquad::lowPass(4000.0, rate)},
  };
  for (const int factor : {1, 4}) {
    for (const std::size_t count : {0u, 5u, 57u, 3000u, 200000u}) {
      SCOPED_TRACE(testing::Message() << count << " runs of " << factor);
      std::vector<std::int16_t> samples(count * static_cast<std::size_t>(factor) + 3);
      for (std::size_t j = 0; j < samples.size(); ++j) {
        const double t = static_cast<double>(j) / (rate * factor);
        const bool silent = j % (9000u * static_cast<std::size_t>(factor)) >
                            7000u * static_cast<std::size_t>(factor);
        samples[j] =
            silent
                ? 0
                : static_cast<std::int16_t>(std::lround(1500.0 * std::sin(2 * pi * 220.0 * t) +
                                                        (0.5 + 0.5 * std::sin(2 * pi * 3.0 * t)) *
                                                            800.0 * std::sin(2 * pi * 2200.0 * t)));
      }
      double total = 0.0;
      for (std::int16_t v : samples) total += static_cast<double>(v) * v;
      // 10 ms frames of 25 ms windows, the last ones past the end.
      const auto frames = static_cast<std::int32_t>(count / 110 + 3);
      const FrameWindows w(frames, 110.25, 138, static_cast<std::ptrdiff_t>(count));
      for (const auto& filter : filters) {
        SCOPED_TRACE(filter.name);
        const std::vector<BandEnergy> fast =
            bandWindowEnergies(samples, factor, filter.first, filter.second, w);
        const std::vector<BandEnergy> reference =
            referenceEnergies(samples, factor, filter.first, filter.second, w);
        ASSERT_EQ(fast.size(), reference.size());
        for (std::size_t k = 0; k < fast.size(); ++k) {
          // The running sums' rounding grows with what they have summed.
          const double tolerance = 1e-9 * reference[k].whole + 1e-14 * total;
          EXPECT_NEAR(fast[k].band, reference[k].band, tolerance) << k;
          EXPECT_NEAR(fast[k].whole, reference[k].whole, tolerance) << k;
        }
      }
    }
  }
}

TEST(Biquad, PassesItsBandAndHoldsBackTheRest) {
  // The response of a section at a frequency, read off a long sine.
  const auto gain = [](const Biquad& c, double hz, double rate) {
    std::vector<std::int16_t> x(20000);
    for (std::size_t j = 0; j < x.size(); ++j) {
      x[j] = static_cast<std::int16_t>(
          std::lround(10000.0 * std::sin(2 * pi * hz * static_cast<double>(j) / rate)));
    }
    const FrameWindows tail(1, 15000.0, 4000, 20000);
    const BandEnergy e = bandWindowEnergies(x, 1, c, Biquad{}, tail).front();
    return 10.0 * std::log10(e.band / e.whole);
  };
  const double rate = 11025.0;
  EXPECT_NEAR(gain(Biquad::highPass(1000.0, rate), 1000.0, rate), -3.01, 0.05);
  EXPECT_NEAR(gain(Biquad::highPass(1000.0, rate), 3000.0, rate), 0.0, 0.2);
  EXPECT_LT(gain(Biquad::highPass(1000.0, rate), 250.0, rate), -23.0);
  EXPECT_NEAR(gain(Biquad::lowPass(4000.0, rate), 4000.0, rate), -3.01, 0.05);
  EXPECT_NEAR(gain(Biquad::lowPass(4000.0, rate), 500.0, rate), 0.0, 0.05);
  EXPECT_NEAR(gain(Biquad{}, 2000.0, rate), 0.0, 1e-12);
}

}  // namespace
}  // namespace talvoro
