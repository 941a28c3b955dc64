// Windows, level, autocorrelation, linear prediction, spectral distance,
// low-pass design, the streaming decimator and the parabolic peak.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pitch/decimator.h"
#include "pitch/linear_prediction.h"
#include "pitch/lowpass_design.h"
#include "pitch/parabolic_peak.h"
#include "pitch/signal_windows.h"
#include "pitch/tracker_messages.h"
#include "reference_kernels.h"
#include "support/notice_text.h"

namespace talvoro::testing {
namespace {

// A fixed seed repeats the same samples on each run with a given standard library, so a failing
// case can be reproduced.
std::vector<float> noise(int n, std::uint32_t seed, float peak = 1000.0f) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> uniform(-peak, peak);
  std::vector<float> x(n);
  for (float& v : x) v = uniform(generator);
  return x;
}

TEST(SignalWindows, WeightsUseTheDecimalConstant) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  const int n = 8;
  std::vector<float> w(n);
  struct Case {
    int type;
    double (*weight)(double);
  };
  const Case cases[] = {
      {0, [](double) { return 1.0; }},
      {1, [](double c) { return 0.54 - 0.46 * c; }},
      {2, [](double c) { return std::pow(0.5 * (1.0 - c), 4.0); }},
      {3, [](double c) { return 0.5 - 0.5 * c; }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(windows.xget_window(messages, w.data(), n, c.type));
    for (int i = 0; i < n; ++i) {
      // Angles are taken at sample centres, so the window is symmetric and its ends do not reach
      // zero: for n = 8 the first angle is an eighth of pi and the type 3 weight there is about
      // 0.038.
      const double theta = (i + 0.5) * 6.2831854 / n;
      EXPECT_FLOAT_EQ(w[i], static_cast<float>(c.weight(std::cos(theta)))) << c.type << " " << i;
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST(SignalWindows, PreemphasisReadsOneValueMore) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  const std::vector<float> in = {1, 2, 4, 8, 16};
  std::vector<float> out(4);
  ASSERT_TRUE(windows.window(messages, in.data(), out.data(), 4, 0.5f, rectangularWindow));
  // Each output is in[i + 1] - 0.5 * in[i], from 2 - 0.5 = 1.5 up to 16 - 4 = 12, so four outputs
  // need five inputs.
  EXPECT_EQ(out, (std::vector<float>{1.5f, 3.0f, 6.0f, 12.0f}));
  std::vector<float> w(4);
  ASSERT_TRUE(windows.xget_window(messages, w.data(), 4, hanningWindow));
  ASSERT_TRUE(windows.window(messages, in.data(), out.data(), 4, 0.5f, hanningWindow));
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], w[i] * (in[i + 1] - 0.5f * in[i]));
}

TEST(SignalWindows, UnknownTypeIsRefusedWithItsNumber) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  std::vector<float> x(4, 1.0f), out(4);
  EXPECT_FALSE(windows.window(messages, x.data(), out.data(), 4, 0.0f, 7));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(japaneseText(messages[0]), "Unknown window type (7) requested in window()");
  EXPECT_EQ(japaneseCaption(messages[0]), "");
}

TEST(SignalWindows, EnergyIsWindowedRms) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  const std::vector<float> x = noise(1323, 3);
  std::vector<float> w(x.size());
  windows.xget_window(messages, w.data(), static_cast<int>(x.size()), hanningWindow);
  double sum = 0.0;
  // The weighted sample is formed in single precision and only then squared and summed in double.
  // The sum is divided by the sample count, without compensation for the energy the window
  // removes.
  for (std::size_t i = 0; i < x.size(); ++i) sum += double(w[i] * x[i]) * (w[i] * x[i]);
  EXPECT_NEAR(windows.wind_energy(messages, x.data(), 1323, hanningWindow), std::sqrt(sum / 1323),
              1e-3);
  const std::vector<float> zeros(1323, 0.0f);
  EXPECT_EQ(windows.wind_energy(messages, zeros.data(), 1323, hanningWindow), 0.0f);
}

TEST(Autocorrelation, SilentFrameGivesLevelOneAndUnitImpulse) {
  const std::vector<float> zeros(100, 0.0f);
  // The array starts at 5 so that a lag the function failed to write would show up, instead of
  // passing as zero by chance.
  std::vector<float> r(11, 5.0f);
  float level = 0.0f;
  autocorrelate(vectorKernels(), 100, zeros.data(), 10, r.data(), &level);
  EXPECT_EQ(level, 1.0f);
  EXPECT_EQ(r[0], 1.0f);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(r[k], 0.0f);
}

TEST(Autocorrelation, AgreesWithTheSequentialForm) {
  for (int n : {5, 47, 1322, 1323}) {
    const std::vector<float> x = noise(n, 11 + n);
    // The order is capped at n - 1 so that the highest lag still has one pair: n = 5 gives p = 4.
    const int p = std::min(46, n - 1);
    std::vector<float> r(p + 1);
    float level = 0.0f;
    autocorrelate(vectorKernels(), n, x.data(), p, r.data(), &level);
    float refLevel = 0.0f;
    const std::vector<float> expected = referenceAutocorrelate(x.data(), n, p, refLevel);
    // The level scales with the signal, so its tolerance is relative; the r values are normalised
    // to r[0] = 1 and can use an absolute one.
    EXPECT_NEAR(level, refLevel, 1e-5f * refLevel);
    for (int k = 0; k <= p; ++k) EXPECT_NEAR(r[k], expected[k], 2e-5f) << n << " " << k;
  }
}

TEST(LagProducts, AgreeWithTheSequentialFormAtEveryGroupingOfLags) {
  // Lags in whole groups of eight and sixteen, a partial group the signal
  // is long enough for, one it is not, and as many lags as values; each
  // signal ends where its allocation does, so a read past it shows.
  struct Case {
    int n, lagCount;
  };
  const Case cases[] = {{1322, 47}, {1323, 16}, {441, 32}, {300, 24}, {300, 40}, {200, 45},
                        {20, 9},    {20, 15},   {17, 17},  {16, 16},  {23, 23},  {8, 3}};
  for (const Case& c : cases) {
    const std::vector<float> x = noise(c.n, 21 + c.n + c.lagCount);
    std::vector<float> got(c.lagCount), expected(c.lagCount);
    vectorKernels().lagProducts(x.data(), c.n, c.lagCount, got.data());
    plainKernels().lagProducts(x.data(), c.n, c.lagCount, expected.data());
    for (int k = 0; k < c.lagCount; ++k) {
      // Sums of up to n products of values up to 1000 in single precision.
      EXPECT_NEAR(got[k], expected[k], 1e-5f * 1e6f * static_cast<float>(c.n))
          << c.n << " values, lag " << k << " of " << c.lagCount;
    }
  }
}

TEST(CorrelateLags, AgreeWithTheSequentialFormForEveryRunLength) {
  // Runs of 1 to 17 lags over windows shorter and longer than a vector; the
  // data ends where the kernel may read no further.
  for (const int n : {5, 21, 441}) {
    const std::vector<float> ref = noise(n, 60 + n);
    for (int lagCount = 1; lagCount <= 17; ++lagCount) {
      const std::vector<float> data = noise(n + lagCount - 1, 70 + lagCount);
      std::vector<float> got(lagCount), expected(lagCount);
      vectorKernels().correlateLags(ref.data(), data.data(), n, lagCount, got.data());
      plainKernels().correlateLags(ref.data(), data.data(), n, lagCount, expected.data());
      for (int i = 0; i < lagCount; ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-5f * 1e6f * static_cast<float>(n))
            << n << " values, lag " << i << " of " << lagCount;
      }
    }
  }
}

TEST(FirDecimate, AgreesWithTheSequentialFormForEveryCountOfOutputs) {
  // Outputs in whole groups and with singles left over, long and short
  // filters; the input ends where the last output's taps do.
  struct Case {
    int taps, factor;
  };
  for (const Case c : {Case{221, 22}, Case{7, 3}, Case{17, 8}}) {
    const std::vector<float> taps = noise(c.taps, 100 + c.taps, 0.1f);
    for (const int outputs : {1, 3, 4, 7, 8, 9, 17, 380}) {
      const std::vector<float> ext = noise((outputs - 1) * c.factor + c.taps, 110 + outputs);
      std::vector<float> got(outputs), expected(outputs);
      vectorKernels().firDecimate(ext.data(), taps.data(), c.taps, c.factor, outputs, got.data());
      plainKernels().firDecimate(ext.data(), taps.data(), c.taps, c.factor, outputs,
                                 expected.data());
      for (int m = 0; m < outputs; ++m) {
        EXPECT_NEAR(got[m], expected[m], 1e-4f * static_cast<float>(c.taps))
            << c.taps << " taps, output " << m << " of " << outputs;
      }
    }
  }
}

TEST(ElementwiseKernels, HaveThePlainLoopsBitsAtEveryLength) {
  for (const int n : {1, 7, 8, 9, 31, 46, 1323}) {
    SCOPED_TRACE(n);
    const std::vector<float> x = noise(n + 1, 80 + n);
    const std::vector<float> w = noise(n, 90 + n, 1.0f);
    std::vector<float> got(n), expected(n);
    vectorKernels().preemphasise(x.data(), w.data(), 0.4f, n, got.data());
    plainKernels().preemphasise(x.data(), w.data(), 0.4f, n, expected.data());
    EXPECT_EQ(got, expected);
    vectorKernels().multiply(w.data(), x.data(), n, got.data());
    plainKernels().multiply(w.data(), x.data(), n, expected.data());
    EXPECT_EQ(got, expected);
    std::vector<float> sums(x.begin(), x.begin() + n), plainSums = sums;
    vectorKernels().addScaled(sums.data(), w.data(), -1.7f, n);
    plainKernels().addScaled(plainSums.data(), w.data(), -1.7f, n);
    EXPECT_EQ(sums, plainSums);
  }
}

TEST(LinearPrediction, LevinsonAgreesWithTheSequentialFormAndPredicts) {
  // An AR(2) process: x[t] = 1.3 x[t−1] − 0.6 x[t−2] + e.
  std::mt19937 generator(5);
  std::normal_distribution<float> gauss(0.0f, 100.0f);
  std::vector<float> x(4000, 0.0f);
  for (std::size_t t = 2; t < x.size(); ++t)
    x[t] = 1.3f * x[t - 1] - 0.6f * x[t - 2] + gauss(generator);
  // An order far above the process's own 2 exercises a long recursion, while the first two
  // coefficients should still land near the known ones.
  const int p = 46;
  float level = 0.0f;
  const std::vector<float> r = referenceAutocorrelate(x.data(), 4000, p, level);
  std::vector<float> k(p), a(p), refK(p), refA(p);
  float error = 0.0f, refError = 0.0f;
  // Both recursions start from the same r, so a difference can only come from the recursion itself
  // and not from the autocorrelation.
  levinsonDurbin(vectorKernels(), r.data(), k.data(), a.data(), p, &error);
  referenceLevinson(r.data(), refK.data(), refA.data(), p, refError);
  for (int i = 0; i < p; ++i) {
    EXPECT_NEAR(a[i], refA[i], 1e-4f);
    EXPECT_NEAR(k[i], refK[i], 1e-4f);
  }
  EXPECT_NEAR(error, refError, 1e-5f);
  // The inverse filter 1 + a0 z⁻¹ + a1 z⁻² undoes the process.
  EXPECT_NEAR(a[0], -1.3f, 0.05f);
  EXPECT_NEAR(a[1], 0.6f, 0.05f);
}

TEST(LinearPrediction, LevinsonOverSeveralFramesHasTheBitsOfOneFrameAtATime) {
  // Whole groups of eight frames, short groups, and orders from the
  // smallest to the largest, each frame a different spectrum.
  for (const int p : {1, 2, 9, 46, 100}) {
    for (const int count : {1, 7, 8, 9, 17}) {
      SCOPED_TRACE(::testing::Message() << "order " << p << ", " << count << " frames");
      const int stride = p + 3;
      std::vector<float> r(static_cast<std::size_t>(count * stride), 0.0f);
      for (int f = 0; f < count; ++f) {
        const std::vector<float> x = noise(400, 40 + f, 1000.0f / static_cast<float>(f + 1));
        float level = 0.0f;
        const std::vector<float> frameR = referenceAutocorrelate(x.data(), 400, p, level);
        std::copy(frameR.begin(), frameR.end(), r.begin() + f * stride);
      }
      std::vector<float> k(r.size(), 0.0f), a(r.size(), 0.0f), error(count, 0.0f);
      vectorKernels().levinsonFrames(r.data(), k.data(), a.data(), p, error.data(), count, stride);
      for (int f = 0; f < count; ++f) {
        std::vector<float> oneK(p), oneA(p);
        float oneError = 0.0f;
        vectorKernels().levinson(r.data() + f * stride, oneK.data(), oneA.data(), p, &oneError);
        EXPECT_EQ(std::vector<float>(k.begin() + f * stride, k.begin() + f * stride + p), oneK)
            << "frame " << f;
        EXPECT_EQ(std::vector<float>(a.begin() + f * stride, a.begin() + f * stride + p), oneA)
            << "frame " << f;
        EXPECT_EQ(error[f], oneError) << "frame " << f;
      }
    }
  }
}

TEST(LinearPrediction, OrderLimitAndLevelCorrection) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  LinearPredictor predictor(vectorKernels());
  const std::vector<float> x = noise(2000, 9);
  // Room for order 101 plus the leading 1, so the buffers also fit the order that is refused
  // below.
  std::vector<float> a(102), r(102);
  float error = 0.0f, level = 0.0f;
  EXPECT_TRUE(predictor.lpc(messages, windows, 100, 30.0f, 1500, x.data(), a.data(), r.data(),
                            nullptr, &error, &level, 0.4f, hanningWindow));
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_GT(error, 0.0f);
  // The error is relative to r[0] = 1, so a value strictly between 0 and 1 means that prediction
  // removed part of the energy but not all of it.
  EXPECT_LT(error, 1.0f);
  // Order 100 is the highest accepted. Order 101 is refused by the return value alone, as the
  // message list must stay empty.
  EXPECT_FALSE(predictor.lpc(messages, windows, 101, 30.0f, 1500, x.data(), a.data(), r.data(),
                             nullptr, &error, &level, 0.4f, hanningWindow));
  EXPECT_TRUE(messages.empty());

  // Stability scaling: ρ[k] = r[k] / (1 + 10^(−1.5)), and the level is the
  // autocorrelation level over the window's own level.
  std::vector<float> windowed(1500);
  windows.window(messages, x.data(), windowed.data(), 1500, 0.0f, hammingWindow);
  float autoLevel = 0.0f;
  const std::vector<float> plain = referenceAutocorrelate(windowed.data(), 1500, 10, autoLevel);
  ASSERT_TRUE(predictor.lpc(messages, windows, 10, 30.0f, 1500, x.data(), a.data(), r.data(),
                            nullptr, &error, &level, 0.0f, hammingWindow));
  // 10^(-1.5) is about 0.0316, so the lags above zero shrink to about 0.969 of their plain values
  // while r[0] stays 1.
  const float factor = static_cast<float>(1.0 / (1.0 + std::pow(10.0, -1.5)));
  EXPECT_EQ(r[0], 1.0f);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(r[k], plain[k] * factor, 2e-5f);
  // 0.630397 is the RMS of the Hamming weights: sqrt(0.54² + 0.46² / 2) = sqrt(0.3974).
  EXPECT_NEAR(level, autoLevel / 0.630397f, 1e-3f * level);
}

TEST(SpectralDistance, EqualFiltersGiveOne) {
  TrackerMessages messages;
  SignalWindows windows(vectorKernels());
  LinearPredictor predictor(vectorKernels());
  const std::vector<float> x = noise(1400, 21);
  const int p = 20;
  std::vector<float> a(p + 1), r(p + 1), b(p);
  float error = 0.0f, b0 = 0.0f;
  ASSERT_TRUE(predictor.lpc(messages, windows, p, 30.0f, 1322, x.data(), a.data(), r.data(),
                            nullptr, &error, nullptr, 0.4f, hanningWindow));
  inverseFilterAutocorrelation(vectorKernels(), a.data(), b.data(), &b0, p);
  // The filter is measured against the autocorrelation it was derived from, so the ratio should be
  // 1 up to rounding and the scaling applied to r.
  EXPECT_NEAR(spectralDistance(p, b.data(), b0, r.data(), error), 1.0f, 1e-3f);
  float sum = 1.0f;
  for (int i = 1; i <= p; ++i) sum += a[i] * a[i];
  // b0 is the zero-lag term of the filter's own autocorrelation, the sum of its squared
  // coefficients. It starts at 1 for the leading coefficient and is kept apart from b, which has p
  // entries.
  EXPECT_NEAR(b0, sum, 1e-5f);
}

TEST(LowpassDesign, EvenLengthIsRaisedAndCentreTapIsTwiceTheCutoff) {
  int length = 220;
  std::vector<float> h;
  ASSERT_TRUE(designLowpass(0.5f / 22.0f, length, h));
  EXPECT_EQ(length, 221);
  // Only the centre tap and one side are stored, as the filter is symmetric: (221 + 1) / 2 = 111
  // values, with h[0] the centre.
  ASSERT_EQ(h.size(), 111u);
  EXPECT_NEAR(h[0], 2.0f * (0.5f / 22.0f), 1e-7f);
  // The taper reaches nearly zero at the outermost tap.
  EXPECT_LT(std::fabs(h[110]), 1e-4f);
  // Unit gain at 0 Hz for the full filter.
  float dc = h[0];
  // Each stored tap except the centre occurs twice in the full filter and therefore counts double.
  for (std::size_t i = 1; i < h.size(); ++i) dc += 2.0f * h[i];
  EXPECT_NEAR(dc, 1.0f, 0.01f);
}

TEST(ParabolicPeak, VertexAndFlatCase) {
  // Three equal values have no curvature to divide by, so the centre itself must come back as the
  // peak.
  const ParabolicPeak flat = parabolicPeak(2.0f, 2.0f, 2.0f);
  EXPECT_EQ(flat.offset, 0.0f);
  EXPECT_EQ(flat.value, 2.0f);
  // y = 1 − (t − 0.25)² at t = −1, 0, 1.
  const auto y = [](float t) { return 1.0f - (t - 0.25f) * (t - 0.25f); };
  // The samples are -0.5625, 0.9375 and 0.4375. The highest one sits at 0, but the vertex lies a
  // quarter step to the right with value 1.
  const ParabolicPeak p = parabolicPeak(y(-1), y(0), y(1));
  EXPECT_NEAR(p.offset, 0.25f, 1e-6f);
  EXPECT_NEAR(p.value, 1.0f, 1e-6f);
}

// Gives each test a new decimator with no carried state and a filter designed in SetUp. The length
// of 221 is already odd, so the design keeps it and yields the 111 half-coefficients passed to
// each do_fir call.
class DoFir : public ::testing::Test {
 protected:
  TrackerMessages messages;
  Decimator decimator{vectorKernels()};
  std::vector<float> half;
  int length = 221;
  void SetUp() override { designLowpass(0.5f / 22.0f, length, half); }
};

TEST_F(DoFir, FactorOneProducesNothing) {
  const std::vector<float> in = noise(2000, 1);
  std::vector<float> out(100, -7.0f);
  int count = 50;
  decimator.do_fir(messages, in.data(), 2000, out.data(), count, 1000, 111, half.data(), false, 1,
                   firStartsSignal);
  // The buffer was filled with -7, so finding it there shows that nothing was written.
  EXPECT_EQ(out[0], -7.0f);
}

TEST_F(DoFir, ZeroSumIsStoredAsOneHalf) {
  const std::vector<float> zeros(3000, 0.0f);
  std::vector<float> out(200, -7.0f);
  int count = 100;
  decimator.do_fir(messages, zeros.data(), 3000, out.data(), count, 2000, 111, half.data(), false,
                   22, firStartsSignal);
  EXPECT_EQ(count, 100);
  // Half is added to sums of zero or more and subtracted from negative ones, so silence comes out
  // as exactly 0.5 and not 0.
  for (int m = 0; m < 100; ++m) EXPECT_EQ(out[m], 0.5f);
}

TEST_F(DoFir, BlocksWithCarriedStateAndFlushAgreeWithTheShiftingForm) {
  // Three blocks stepping by 7938 like the tracker at 44.1 kHz, the last one
  // short and flushed.
  const std::vector<float> signal = noise(30000, 2, 20000.0f);
  // Carried through all three blocks just as the decimator carries its own state, so the blocks
  // must run in order, with the first one clearing the state.
  ReferenceFirState carried;
  const int step = 7938;
  const int blocks[][3] = {
      {0, 9151, firStartsSignal}, {7938, 9151, 0}, {15876, 9000, firEndsSignal}};
  for (const auto& block : blocks) {
    const int start = block[0], size = block[1], flags = block[2];
    const int requested = 380;
    std::vector<float> out(1000);
    // count goes in as the number of outputs wanted and comes back as the number produced, which
    // the flush makes larger.
    int count = requested;
    decimator.do_fir(messages, signal.data() + start, size, out.data(), count, step, 111,
                     half.data(), false, 22, flags);
    const std::vector<float> expected = referenceDoFir(
        carried, signal.data() + start, size, requested, step, 111, half.data(), 22, flags);
    // A fatal check, because the loop below indexes expected up to count.
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    if ((flags & firEndsSignal) != 0) {
      // The flush adds one output for each whole factor of input left over: (9000 - 8360) / 22 =
      // 29, giving 409 in all.
      EXPECT_EQ(count, requested + (size - requested * 22) / 22);
    }
    for (int m = 0; m < count; ++m) EXPECT_NEAR(out[m], expected[m], 0.05f) << start << " " << m;
  }
}

TEST_F(DoFir, BlockOutputContinuesTheFilterWhereTheStepPutsIt) {
  // Filtering in blocks equals filtering the whole signal at once.
  const std::vector<float> signal = noise(20000, 4, 10000.0f);
  std::vector<float> whole(1000), first(1000), second(1000);
  int wholeCount = 700, firstCount = 300, secondCount = 300;
  // The whole-signal run needs its own decimator, since sharing one would overwrite the state
  // carried between the two blocks.
  Decimator other(vectorKernels());
  other.do_fir(messages, signal.data(), 20000, whole.data(), wholeCount, 6600, 111, half.data(),
               false, 22, firStartsSignal);
  decimator.do_fir(messages, signal.data(), 8000, first.data(), firstCount, 6600, 111, half.data(),
                   false, 22, firStartsSignal);
  decimator.do_fir(messages, signal.data() + 6600, 8000, second.data(), secondCount, 6600, 111,
                   half.data(), false, 22, 0);
  // The step of 6600 is exactly 300 * 22 inputs, so output 0 of the second block must match output
  // 300 of the whole run. A step that is no multiple of 22 would shift the two sampling grids
  // apart.
  for (int m = 0; m < 300; ++m) {
    EXPECT_NEAR(first[m], whole[m], 0.01f);
    EXPECT_NEAR(second[m], whole[300 + m], 0.01f);
  }
}

TEST(Downsample, RefusesBadArgumentsAndReturnsTheInputForFactorOne) {
  TrackerMessages messages;
  Decimator decimator(vectorKernels());
  const std::vector<float> in(1000, 1.0f);
  int count = 0;
  EXPECT_EQ(decimator.downsample(messages, in.data(), 1000, 500, 44100, count, 22, true, false),
            nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(japaneseText(messages[0]), "Bad parameters passed to downsample()");
  count = 10;
  EXPECT_EQ(decimator.downsample(messages, in.data(), 1000, 500, 44100, count, 1, true, false),
            in.data());
}

TEST(Downsample, CarriedStateGivesTheNextBlockTheSameBits) {
  // Taking up the signal at block 1 without filtering it leaves block 2 as
  // filtering blocks 0 and 1 does, at rates with short and long filters.
  struct Case {
    int rate, factor, blockLength, blockStep, outputs;
  };
  const Case cases[] = {
      {44100, 22, 9151, 7938, 380},
      {96000, 48, 19900, 17280, 380},
      {16000, 8, 3320, 2880, 380},
  };
  const std::vector<float> in = noise(6 * 17280 + 19900, 9);  // six blocks at 96 kHz
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TrackerMessages messages;
    Decimator walked(vectorKernels());
    std::vector<int> counts(3, c.outputs);
    for (int b = 0; b < 2; ++b) {
      ASSERT_NE(walked.downsample(messages, in.data() + b * c.blockStep, c.blockLength, c.blockStep,
                                  c.rate, counts[b], c.factor, b == 0, false),
                nullptr);
    }
    const float* expected =
        walked.downsample(messages, in.data() + 2 * c.blockStep, c.blockLength, c.blockStep, c.rate,
                          counts[2], c.factor, false, false);
    ASSERT_NE(expected, nullptr);
    const std::vector<float> wanted(expected, expected + c.outputs);

    Decimator carried(vectorKernels());
    ASSERT_TRUE(carried.carryState(messages, in.data() + c.blockStep, c.blockLength, c.blockStep,
                                   c.rate, c.factor));
    int count = c.outputs;
    const float* got = carried.downsample(messages, in.data() + 2 * c.blockStep, c.blockLength,
                                          c.blockStep, c.rate, count, c.factor, false, false);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::vector<float>(got, got + c.outputs), wanted);

    // A decimator that has filtered blocks takes up the signal again later on.
    for (int b = 3; b < 5; ++b) {
      count = c.outputs;
      ASSERT_NE(walked.downsample(messages, in.data() + b * c.blockStep, c.blockLength, c.blockStep,
                                  c.rate, count, c.factor, false, false),
                nullptr);
    }
    count = c.outputs;
    expected = walked.downsample(messages, in.data() + 5 * c.blockStep, c.blockLength, c.blockStep,
                                 c.rate, count, c.factor, false, false);
    ASSERT_NE(expected, nullptr);
    const std::vector<float> later(expected, expected + c.outputs);
    ASSERT_TRUE(carried.carryState(messages, in.data() + 4 * c.blockStep, c.blockLength,
                                   c.blockStep, c.rate, c.factor));
    count = c.outputs;
    got = carried.downsample(messages, in.data() + 5 * c.blockStep, c.blockLength, c.blockStep,
                             c.rate, count, c.factor, false, false);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::vector<float>(got, got + c.outputs), later);
    EXPECT_TRUE(messages.empty());
  }
}

TEST(Downsample, SizesItsFilterFromTheRateAtAnyRate) {
  // 480 kHz needs H − 1 = 1200 carried values and 1201 half-coefficients.
  TrackerMessages messages;
  Decimator decimator(vectorKernels());
  const std::vector<float> in = noise(100000, 8);
  int count = 300;
  const float* out =
      decimator.downsample(messages, in.data(), 100000, 50000, 480000, count, 240, true, false);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(count, 300);
  count = 300;
  out = decimator.downsample(messages, in.data(), 100000, 50000, 480000, count, 240, false, true);
  ASSERT_NE(out, nullptr);
  // The last block returns the 300 requested outputs plus (100000 - 72000) / 240 = 116 flushed
  // ones, 416 in all.
  EXPECT_EQ(count, 100000 / 240);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace talvoro::testing
