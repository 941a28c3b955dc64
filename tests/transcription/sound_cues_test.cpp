// The measures of the sound the proposals read: levels at the frames, their
// rise, the share of the vowel band, and how much a level wobbles around a dip.

#include "transcription/sound_cues.h"

#include "pitch/signal_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace talvoro {
namespace {

constexpr double pi = 3.14159265358979323846;

TEST(FrameLevels, ReadASineAtItsPowerAndSilenceAtZero) {
  const int rate = 16000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate), 0);
  // A sine of amplitude 1000 over the first half second, silence after it.
  for (int j = 0; j < rate / 2; ++j)
    samples[static_cast<std::size_t>(j)] =
        static_cast<std::int16_t>(std::lround(1000.0 * std::sin(2 * pi * 200.0 * j / rate)));
  const ProposalSignal signal{samples, rate, 160.0};
  const std::vector<float> levels = frameLevels(signal, 120);
  ASSERT_EQ(levels.size(), 120u);
  EXPECT_NEAR(levels[20], 10.0 * std::log10(1.0 + 1000.0 * 1000.0 / 2.0), 0.1);
  EXPECT_NEAR(levels[80], 0.0, 1e-6);
  // Frames past the end of the samples read silence, not garbage.
  EXPECT_EQ(levels[110], 0.0f);
  // Half a window into the silence: about half the power, 3 dB down.
  EXPECT_NEAR(levels[50], levels[20] - 3.0, 0.5);
}

TEST(FrameLevels, AreEmptyWithoutAUsableSignal) {
  const std::vector<std::int16_t> samples(1000, 1);
  EXPECT_TRUE(frameLevels({}, 10).empty());
  EXPECT_TRUE(frameLevels({samples, 0, 160.0}, 10).empty());
  EXPECT_TRUE(frameLevels({samples, 16000, 0.0}, 10).empty());
  EXPECT_TRUE(frameLevels({samples, 16000, 160.0}, 0).empty());
}

TEST(SpectralChange, PeaksWhereTheEnvelopeChangesAndNowhereElse) {
  // A tone of 500 Hz that turns into one of 2000 Hz at frame 50, 44.1 kHz.
  const int rate = 44100;
  const int frames = 100;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * 441));
  double phase = 0.0;
  for (std::size_t j = 0; j < samples.size(); ++j) {
    phase += 2 * pi * (j < 50 * 441 ? 500.0 : 2000.0) / rate;
    samples[j] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(phase)));
  }
  const std::vector<float> change = spectralChange({samples, rate, 441.0}, frames);
  ASSERT_EQ(change.size(), static_cast<std::size_t>(frames));
  const auto peak = std::max_element(change.begin(), change.end()) - change.begin();
  EXPECT_NEAR(peak, 50, 2);
  EXPECT_GT(change[static_cast<std::size_t>(peak)], 10.0f);
  for (int k : {10, 30, 70, 90}) EXPECT_LT(change[static_cast<std::size_t>(k)], 1.0f) << k;
  // Frames whose window does not fit the samples read no change.
  EXPECT_EQ(change.front(), 0.0f);
  EXPECT_EQ(change.back(), 0.0f);
  EXPECT_TRUE(spectralChange({}, frames).empty());
}

TEST(VowelBandShare, IsHighForATonInTheBandAndLowBelowIt) {
  // A tone that moves from 250 Hz (a nasal's murmur) to 2000 Hz (a vowel's
  // formants) at frame 50, at two rates: 16 kHz, and 8 kHz, where the band
  // reaches the Nyquist rate and has no upper corner.
  for (const int rate : {16000, 8000}) {
    SCOPED_TRACE(rate);
    const int frames = 100;
    const int hop = rate / 100;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * hop));
    double phase = 0.0;
    for (std::size_t j = 0; j < samples.size(); ++j) {
      phase += 2 * pi * (j < static_cast<std::size_t>(50 * hop) ? 250.0 : 2000.0) / rate;
      samples[j] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(phase)));
    }
    const std::vector<float> share =
        vowelBandShare({samples, rate, static_cast<double>(hop)}, frames);
    ASSERT_EQ(share.size(), static_cast<std::size_t>(frames));
    // Two octaves below the corner a 2nd-order high-pass lets through -24 dB.
    for (int k : {10, 30, 45}) EXPECT_LT(share[static_cast<std::size_t>(k)], -20.0f) << k;
    for (int k : {60, 80, 95}) EXPECT_NEAR(share[static_cast<std::size_t>(k)], 0.0f, 1.0f) << k;
  }
  // Silence holds no share of anything: 0 dB, not a division by zero.
  const std::vector<std::int16_t> silence(16000, 0);
  for (float b : vowelBandShare({silence, 16000, 160.0}, 100)) EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(vowelBandShare({}, 10).empty());
  EXPECT_TRUE(vowelBandShare({silence, 16000, 160.0}, 0).empty());
}

// The level L[k] of each frame's window of x, summed afresh for every frame.
std::vector<float> windowLevels(const std::vector<float>& x, int rate, double hop, int frames) {
  const auto count = static_cast<std::ptrdiff_t>(x.size());
  const auto half = std::max<std::ptrdiff_t>(1, std::lround(0.5 * 0.025 * rate));
  std::vector<float> levels(static_cast<std::size_t>(frames), 0.0f);
  for (int k = 0; k < frames; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(k * hop));
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(centre - half, 0, count);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(centre + half, 0, count);
    if (to <= from) continue;
    double energy = 0.0;
    for (std::ptrdiff_t j = from; j < to; ++j) {
      energy +=
          static_cast<double>(x[static_cast<std::size_t>(j)]) * x[static_cast<std::size_t>(j)];
    }
    levels[static_cast<std::size_t>(k)] =
        static_cast<float>(10.0 * std::log10(1.0 + energy / static_cast<double>(to - from)));
  }
  return levels;
}

// The band share the straightforward way: the averaged signal and its
// filtered copy stored whole, the level of each frame's window summed afresh.
std::vector<float> referenceBandShare(const ProposalSignal& signal, std::int32_t frames) {
  const int factor = std::max(1, signal.sampleRate / 10000);
  const double rate = static_cast<double>(signal.sampleRate) / factor;
  std::vector<float> averaged(signal.samples.size() / static_cast<std::size_t>(factor));
  for (std::size_t j = 0; j < averaged.size(); ++j) {
    float sum = 0.0f;
    for (int i = 0; i < factor; ++i)
      sum += signal.samples[j * static_cast<std::size_t>(factor) + i];
    averaged[j] = sum / static_cast<float>(factor);
  }
  // 2nd-order Butterworth sections by the bilinear transform, direct form I.
  const auto filter = [rate](std::vector<float> x, double cornerHz, bool high) {
    const double k = std::tan(pi * cornerHz / rate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    const double b0 = high ? norm : k * k * norm;
    const double b1 = high ? -2.0 * b0 : 2.0 * b0;
    const double a1 = 2.0 * (k * k - 1.0) * norm;
    const double a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : x) {
      const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = static_cast<float>(y);
    }
    return x;
  };
  std::vector<float> band = filter(averaged, 1000.0, true);
  if (4000.0 < 0.5 * rate) band = filter(band, 4000.0, false);
  const auto wholeRate = static_cast<int>(std::lround(rate));
  const double hop = signal.frameSamples / factor;
  std::vector<float> share = windowLevels(band, wholeRate, hop, frames);
  const std::vector<float> levels = windowLevels(averaged, wholeRate, hop, frames);
  for (std::size_t k = 0; k < share.size(); ++k) share[k] -= levels[k];
  return share;
}

TEST(VowelBandShare, AgreesWithTheStraightforwardReading) {
  // A voice-like sum of partials whose upper ones come and go, with noise,
  // at the rates recordings come in; frames run past the end of the samples.
  for (const int rate : {16000, 22050, 44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const double hop = rate / 100.0;
    const int frames = 120;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(100 * hop));
    unsigned noise = 12345;
    for (std::size_t j = 0; j < samples.size(); ++j) {
      const double t = static_cast<double>(j) / rate;
      noise = noise * 1103515245u + 12345u;
      const double upper = 0.5 + 0.5 * std::sin(2 * pi * 3.0 * t);
      samples[j] = static_cast<std::int16_t>(std::lround(
          6000.0 * std::sin(2 * pi * 220.0 * t) + 3000.0 * upper * std::sin(2 * pi * 2200.0 * t) +
          static_cast<double>(noise >> 16) / 65536.0 * 200.0));
    }
    const ProposalSignal signal{samples, rate, hop};
    const std::vector<float> fast = vowelBandShare(signal, frames);
    const std::vector<float> reference = referenceBandShare(signal, frames);
    ASSERT_EQ(fast.size(), reference.size());
    for (std::size_t k = 0; k < fast.size(); ++k) EXPECT_NEAR(fast[k], reference[k], 0.01) << k;
  }
}

// A voice-like take at `rate`: a sum of partials whose upper ones come and
// go, a little noise, a pause in digital silence and one at full scale.
std::vector<std::int16_t> voiceLike(int rate, double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  unsigned noise = 12345;
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const double t = static_cast<double>(j) / rate;
    noise = noise * 1103515245u + 12345u;
    const double upper = 0.5 + 0.5 * std::sin(2 * pi * 3.0 * t);
    const double v = 6000.0 * std::sin(2 * pi * 220.0 * t) +
                     3000.0 * upper * std::sin(2 * pi * 2200.0 * t) +
                     static_cast<double>(noise >> 16) / 65536.0 * 200.0;
    const double phase = std::fmod(t, 1.0);
    samples[j] = phase > 0.8    ? 0
                 : phase > 0.75 ? -32768
                                : static_cast<std::int16_t>(std::lround(v));
  }
  return samples;
}

TEST(FrameLevels, AgreeToTheBitWithTheStraightforwardReading) {
  for (const int rate : {8000, 16000, 44100, 96000}) {
    SCOPED_TRACE(rate);
    const double hop = rate / 100.0;
    const std::vector<std::int16_t> samples = voiceLike(rate, 3.0);
    const int frames = 310;  // past the end of the samples
    const std::vector<float> x(samples.begin(), samples.end());
    EXPECT_EQ(frameLevels({samples, rate, hop}, frames), windowLevels(x, rate, hop, frames));
  }
}

// The spectral change frame by frame, each frame's envelope solved on its own.
std::vector<float> referenceSpectralChange(const ProposalSignal& signal, std::int32_t frames) {
  const int factor = std::max(1, signal.sampleRate / 8000);
  std::vector<float> decimated(signal.samples.size() / static_cast<std::size_t>(factor));
  for (std::size_t j = 0; j < decimated.size(); ++j) {
    float sum = 0.0f;
    for (int i = 0; i < factor; ++i)
      sum += signal.samples[j * static_cast<std::size_t>(factor) + i];
    decimated[j] = sum / static_cast<float>(factor);
  }
  const int length =
      std::max(14, static_cast<int>(std::lround(0.025 * signal.sampleRate / factor)));
  const SignalKernels& kernels = vectorKernels();
  std::vector<std::array<float, 12>> cepstra(static_cast<std::size_t>(frames));
  for (std::int32_t k = 0; k < frames; ++k) {
    const auto from = std::lround(k * signal.frameSamples / factor) - length / 2;
    if (from < 1 || from + length > static_cast<long>(decimated.size())) continue;
    std::vector<float> frame(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
      const float w = static_cast<float>(0.54 - 0.46 * std::cos(2 * pi * (i + 0.5) / length));
      const float* x = decimated.data() + from + i;
      frame[static_cast<std::size_t>(i)] = w * (x[0] - 0.97f * x[-1]);
    }
    std::array<float, 13> r{};
    kernels.lagProducts(frame.data(), length, 13, r.data());
    if (!(r[0] > 1e-3f)) continue;
    r[0] *= 1.0001f;
    std::array<float, 12> reflection{}, alpha{};
    float error = 0.0f;
    kernels.levinson(r.data(), reflection.data(), alpha.data(), 12, &error);
    std::array<float, 12>& c = cepstra[static_cast<std::size_t>(k)];
    for (int n = 1; n <= 12; ++n) {
      double sum = -alpha[static_cast<std::size_t>(n - 1)];
      for (int m = 1; m < n; ++m)
        sum -= (static_cast<double>(m) / n) * c[static_cast<std::size_t>(m - 1)] *
               alpha[static_cast<std::size_t>(n - m - 1)];
      c[static_cast<std::size_t>(n - 1)] = static_cast<float>(sum);
    }
  }
  std::vector<float> change(static_cast<std::size_t>(frames), 0.0f);
  for (std::size_t k = 1; k + 1 < change.size(); ++k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 12; ++i) {
      const double d = cepstra[k + 1][i] - cepstra[k - 1][i];
      sum += d * d;
    }
    change[k] = static_cast<float>(10.0 / std::log(10.0) * std::sqrt(2.0 * sum));
  }
  return change;
}

TEST(SpectralChange, AgreesToTheBitWithEveryFrameSolvedOnItsOwn) {
  for (const int rate : {8000, 22050, 44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const std::vector<std::int16_t> samples = voiceLike(rate, 3.0);
    const ProposalSignal signal{samples, rate, rate / 100.0};
    EXPECT_EQ(spectralChange(signal, 310), referenceSpectralChange(signal, 310));
  }
}

TEST(LevelRise, IsTheDifferenceAcrossEachFrame) {
  const std::vector<float> levels{0, 1, 3, 6, 6};
  EXPECT_EQ(levelRise(levels), (std::vector<float>{0, 3, 5, 3, 0}));
  EXPECT_TRUE(levelRise({}).empty());
}

TEST(DipWobble, IsTheNarrowerSwingOfTheTwoSides) {
  // A dip at frame 5 with a livelier level on its left than on its right.
  const std::vector<double> v{0, 4, 1, 3, 3, -20, 3, 5, 4, 3, 3};
  const struct {
    std::ptrdiff_t i, near, far;
    double wobble;
  } cases[] = {
      {5, 1, 4, 2.0},   // left frames 1..4 swing 3, right frames 6..9 swing 2
      {5, 2, 5, 2.0},   // left 0..3 swing 4, right 7..10 swing 2
      {5, 6, 9, 0.0},   // no frame on either side
      {0, 1, 3, 3.0},   // only the right side: 4, 1, 3
      {10, 1, 2, 1.0},  // only the left side: 3, 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_DOUBLE_EQ(dipWobble(v, c.i, c.near, c.far), c.wobble);
  }
}

TEST(NoiseFloor, IsHeardInThePausesAndMeasuredAgainstTheVoice) {
  // 40 frames: a pause of 10, 20 sung at 60 dB, a pause of 10; `pause` and
  // `pauseChange` are the pauses' level and spectral change. Frames 14 and 15
  // are an unvoiced consonant, loud and changing: no pause.
  const auto take = [](float pause, float pauseChange) {
    struct {
      std::vector<float> levels, change, f0;
    } t;
    for (int k = 0; k < 40; ++k) {
      const bool sung = k >= 10 && k < 30;
      const bool consonant = k == 14 || k == 15;
      t.levels.push_back(sung ? (consonant ? 50.0f : 60.0f) : pause);
      t.change.push_back(sung ? (consonant ? 9.0f : 1.0f) : pauseChange);
      t.f0.push_back(sung && !consonant ? 220.0f : 0.0f);
    }
    return t;
  };
  struct Case {
    const char* name;
    float pause, pauseChange;
    double change, belowVoice;
  };
  const Case cases[] = {
      {"digital silence moves nothing", 0.0f, 0.0f, 0.0, 60.0},
      {"noise 20 dB down moves the envelope", 40.0f, 2.5f, 2.5, 20.0},
      {"noise 45 dB down", 15.0f, 3.0f, 3.0, 45.0},
  };
  for (const Case& c : cases) {
    const auto t = take(c.pause, c.pauseChange);
    const NoiseFloor noise = noiseFloor(t.levels, t.change, t.f0);
    EXPECT_DOUBLE_EQ(noise.change, c.change) << c.name;
    EXPECT_DOUBLE_EQ(noise.belowVoice, c.belowVoice) << c.name;
  }
  // Without a pause the quietest frames are sung ones: no noise is heard.
  const std::vector<float> levels(20, 60.0f), change(20, 1.5f), f0(20, 220.0f);
  EXPECT_EQ(noiseFloor(levels, change, f0).change, 0.0);
  // Nothing sung, or nothing at all, measures nothing.
  const std::vector<float> unvoiced(20, 0.0f);
  EXPECT_EQ(noiseFloor(levels, change, unvoiced).belowVoice, 0.0);
  EXPECT_EQ(noiseFloor({}, {}, {}).change, 0.0);
}

}  // namespace
}  // namespace talvoro
