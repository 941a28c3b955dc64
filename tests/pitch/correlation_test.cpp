// crossf, crossfi, peak picking, candidate limiting and findCandidates.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pitch/candidates.h"
#include "pitch/correlation.h"
#include "pitch/decimator.h"
#include "pitch/tracker_messages.h"
#include "pitch/tracker_settings.h"
#include "reference_kernels.h"
#include "support/synth_voice.h"

namespace talvoro::testing {
namespace {

// Vibrato and added noise keep neighbouring periods from being identical, so the comparisons do
// not rest on a perfectly regular signal.
std::vector<float> voiceBlock(double hz, int rate, double seconds) {
  VoiceRecipe layout;
  layout.sampleRate = rate;
  layout.seconds = seconds;
  layout.f0 = vibratoF0(hz, 0.03, 5.0);
  std::vector<float> x = synthVoice(layout);
  addNoise(x, 0, x.size(), 300.0, 17);
  return x;
}

TEST(Crossf, AgreesWithTheStraightforwardForm) {
  TrackerMessages messages;
  Correlator correlator(vectorKernels());
  const std::vector<float> x = voiceBlock(210.0, 2004, 1.0);
  for (int start : {0, 37, 300}) {
    CorrelationResult result;
    // With a window of 21, a first lag of 2 and 18 lags, values[i] belongs to lag 2 + i, up to 19.
    // At 2004 Hz a 210 Hz voice repeats about every 9.5 samples, well inside that range.
    std::vector<float> values(18);
    correlator.crossf(messages, x.data() + start, 21, 2, 18, result, values.data());
    const ReferenceCorrelation expected = referenceCrossf(x.data() + start, 21, 2, 18);
    EXPECT_NEAR(result.energy, expected.energy, 1e-5f * expected.energy);
    EXPECT_EQ(result.bestLag, expected.bestLag);
    EXPECT_NEAR(result.bestValue, expected.bestValue, 1e-5f);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(values[i], expected.values[i], 1e-5f);
  }
}

TEST(Crossfi, AgreesWithTheStraightforwardFormWithOverlappingNeighbourhoods) {
  TrackerMessages messages;
  Correlator correlator(vectorKernels());
  const std::vector<float> x = voiceBlock(230.0, 44100, 0.5);
  // Overlapping, repeated, at the range start and at its end.
  const std::vector<int> lags = {192, 195, 56, 57, 383, 441, 192, 300};
  for (int start : {0, 441, 5000}) {
    CorrelationResult result;
    // A normalized correlation cannot give -9, so a slot left unwritten would differ from the
    // reference. The range runs from lag 55 to 55 + 387 - 1 = 441, and the voice's period is near
    // 44100 / 230 = 192 samples.
    std::vector<float> values(387, -9.0f);
    correlator.crossfi(messages, x.data() + start, 441, 55, 387, 7, result, values.data(),
                       lags.data(), static_cast<int>(lags.size()));
    const ReferenceCorrelation expected = referenceCrossfi(x.data() + start, 441, 55, 387, 7, lags);
    EXPECT_EQ(result.bestLag, expected.bestLag);
    EXPECT_NEAR(result.bestValue, expected.bestValue, 1e-5f);
    for (int i = 0; i < 387; ++i) EXPECT_NEAR(values[i], expected.values[i], 1e-5f) << i;
    // A lag three or less above the first one gets a narrower neighbourhood.
    EXPECT_EQ(values[62 - 55], 0.0f);
    // The lowest lags asked for are 56 and 57. Centred on 57, seven lags would end at 60, but the
    // run begins at the range start 55 and so reaches 61; 62 stays zero because no other requested
    // lag is near.
    EXPECT_NE(values[61 - 55], 0.0f);
  }
}

TEST(Crossfi, SilentOrConstantFrameHasNoCandidates) {
  TrackerMessages messages;
  Correlator correlator(vectorKernels());
  // A constant level has no variation to correlate and must count as silence. The lag 99 and the
  // -9 filling set beforehand show that crossfi writes its results. The lag is 0 here, unlike the
  // -1 for a frame that has signal but no positive value.
  for (float level : {0.0f, 1234.0f}) {
    const std::vector<float> x(1000, level);
    CorrelationResult result;
    result.bestLag = 99;
    std::vector<float> values(387, -9.0f);
    const std::vector<int> lags = {100, 200};
    correlator.crossfi(messages, x.data(), 441, 55, 387, 7, result, values.data(), lags.data(), 2);
    EXPECT_EQ(result.bestLag, 0);
    EXPECT_EQ(result.bestValue, 0.0f);
    for (float v : values) EXPECT_EQ(v, 0.0f);
    std::vector<float> coarse(18, -9.0f);
    correlator.crossf(messages, x.data(), 21, 2, 18, result, coarse.data());
    EXPECT_EQ(result.bestLag, 0);
    for (float v : coarse) EXPECT_EQ(v, 0.0f);
  }
}

TEST(Crossf, NoPositiveValueGivesLagMinusOne) {
  TrackerMessages messages;
  Correlator correlator(vectorKernels());
  // Alternating signs: every odd lag is strongly negative, and the lags
  // examined are odd only (s = 1, m = 1).
  std::vector<float> x(100);
  // Lag 1 multiplies +100 by -100 throughout, so the one value is negative. It cannot become the
  // best value, which stays 0 with lag -1, while values[0] keeps the negative result.
  for (int j = 0; j < 100; ++j) x[j] = j % 2 == 0 ? 100.0f : -100.0f;
  CorrelationResult result;
  std::vector<float> values(1);
  correlator.crossf(messages, x.data(), 20, 1, 1, result, values.data());
  EXPECT_EQ(result.bestLag, -1);
  EXPECT_EQ(result.bestValue, 0.0f);
  EXPECT_LT(values[0], 0.0f);
}

// The arrays are sized up front, and capacity says how many entries may be filled; count is left
// for the picker or the test to set.
PeakList peakList(int capacity) {
  PeakList peaks;
  peaks.values.resize(capacity);
  peaks.lags.resize(capacity);
  peaks.capacity = capacity;
  return peaks;
}

TEST(PickPeaks, PlateauPointsAndShouldersCountEdgesNever) {
  CorrelationRecord record;
  record.bestValue = 1.0f;
  record.lagOrigin = 50;
  record.values = {0.9f, 0.2f, 0.8f, 0.8f, 0.8f, 0.1f, 0.5f, 0.5f, 0.2f, 0.05f, 0.95f, 0.99f};
  PeakList peaks = peakList(10);
  // A point counts when neither neighbour is larger: all three 0.8 at indices 2 to 4 and both 0.5
  // at 6 and 7, each at lag 50 + index. With room for two, picking stops after two.
  pickPeaks(record, peaks, static_cast<int>(record.values.size()), 0.3f);
  // Index 0 and the last two are never peaks; 0.1 and 0.05 are below the clip.
  ASSERT_EQ(peaks.count, 5);
  EXPECT_EQ(peaks.lags[0], 52);
  EXPECT_EQ(peaks.lags[1], 53);
  EXPECT_EQ(peaks.lags[2], 54);
  EXPECT_EQ(peaks.lags[3], 56);
  EXPECT_EQ(peaks.lags[4], 57);
  PeakList small = peakList(2);
  pickPeaks(record, small, static_cast<int>(record.values.size()), 0.3f);
  EXPECT_EQ(small.count, 2);
}

// Every index in turn, as the definition reads.
PeakList plainPeaks(const CorrelationRecord& record, int capacity, int lagCount, float threshold) {
  PeakList peaks = peakList(capacity);
  const float clip = threshold * record.bestValue;
  const float* v = record.values.data();
  for (int i = 1; i < lagCount - 2 && peaks.count < capacity; ++i) {
    if (v[i] > clip && v[i] >= v[i + 1] && v[i] >= v[i - 1]) {
      peaks.values[peaks.count] = v[i];
      peaks.lags[peaks.count] = i + record.lagOrigin;
      ++peaks.count;
    }
  }
  return peaks;
}

TEST(PickPeaks, AgreeWithTheIndexByIndexScan) {
  // Sparse and dense peaks over a lag range like the fine pass's, peaks on
  // either side of every eighth index, values that are not numbers, and a
  // list that fills up.
  std::mt19937 generator(17);
  std::uniform_real_distribution<float> uniform(-0.2f, 1.0f);
  CorrelationRecord record;
  record.lagOrigin = 55;
  record.bestValue = 0.9f;
  for (const float threshold : {0.3f, 0.9f, 1.05f}) {
    for (const int capacity : {3, 195}) {
      for (const int lagCount : {9, 19, 387}) {
        record.values.assign(static_cast<std::size_t>(lagCount) + 1, 0.0f);
        for (float& v : record.values) v = uniform(generator);
        for (int i = 7; i < lagCount; i += 16) record.values[i] = 0.95f;
        for (int i = 9; i < lagCount; i += 40) record.values[i] = std::nanf("");
        const PeakList expected = plainPeaks(record, capacity, lagCount, threshold);
        PeakList got = peakList(capacity);
        pickPeaks(record, got, lagCount, threshold);
        ASSERT_EQ(got.count, expected.count) << threshold << " " << capacity << " " << lagCount;
        for (int k = 0; k < got.count; ++k) {
          EXPECT_EQ(got.lags[k], expected.lags[k]);
          EXPECT_EQ(got.values[k], expected.values[k]);
        }
      }
    }
  }
}

TEST(LimitCandidates, KeepsTheLargestInDecreasingOrderEqualOnesInOrder) {
  PeakList peaks = peakList(10);
  const float values[] = {0.2f, 0.9f, 0.5f, 0.9f, 0.1f, 0.7f};
  for (int i = 0; i < 6; ++i) {
    peaks.values[i] = values[i];
    peaks.lags[i] = 100 + i;
  }
  peaks.count = 6;
  // A limit of 4 keeps 3 entries: 0.9, 0.9 and 0.7. The equal values stay in their original order,
  // 101 before 103. Further down, a list of 2 is already short enough and keeps its count.
  limitCandidates(peaks, 4);
  ASSERT_EQ(peaks.count, 3);
  EXPECT_EQ(peaks.lags[0], 101);
  EXPECT_EQ(peaks.lags[1], 103);
  EXPECT_EQ(peaks.lags[2], 105);
  peaks.count = 2;
  limitCandidates(peaks, 4);
  EXPECT_EQ(peaks.count, 2);
}

TEST(FindCandidates, SteadyVoiceHasItsPeriodAmongTheCandidates) {
  const int rate = 44100;
  TrackerMessages messages;
  F0Params params;
  const TrackerSettings s = deriveSettings(params, rate);
  VoiceRecipe layout;
  layout.f0 = steadyF0(245.0);
  const std::vector<float> x = synthVoice(layout);
  Decimator decimator(vectorKernels());
  // Enough decimated samples for the last frame of the block: its start, framesPerBlock - 1 steps
  // in, plus the span it is correlated over.
  int count = ((s.framesPerBlock - 1) * s.stepSamples + s.correlationSpan) / s.decimation;
  const float* decimated = decimator.downsample(messages, x.data(), s.blockLength, s.blockStep,
                                                rate, count, s.decimation, true, false);
  ASSERT_NE(decimated, nullptr);
  Correlator correlator(vectorKernels());
  CorrelationRecord record;
  record.values.assign(s.lagCount + 1, 0.0f);
  PeakList peaks = peakList(s.maxPeaks);
  const FrameGeometry geometry{s.stepSamples, s.windowSamples, s.decimation, s.minLag, s.lagCount};
  const CorrelationResult result =
      findCandidates(messages, correlator, x.data(), decimated, 5, geometry, record, peaks, params);
  EXPECT_EQ(record.lagOrigin, s.minLag);
  EXPECT_GT(result.bestValue, 0.9f);
  EXPECT_LE(peaks.count, params.candidateLimit - 1);
  bool found = false;
  // The true period is 44100 / 245 = 180 samples; one sample either way is allowed.
  for (int c = 0; c < peaks.count; ++c) found = found || std::abs(peaks.lags[c] - 180) <= 1;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace talvoro::testing
