// Settings derived from the parameters and the sample rate.

#include <gtest/gtest.h>

#include "pitch/tracker_settings.h"

namespace talvoro::testing {
namespace {

TEST(TrackerSettings, DefaultsAt44100) {
  const TrackerSettings s = deriveSettings(F0Params{}, 44100);
  EXPECT_EQ(s.stepSamples, 441);
  EXPECT_EQ(s.windowSamples, 441);
  EXPECT_FLOAT_EQ(s.stepSeconds, 0.01f);
  EXPECT_EQ(s.minLag, 55);
  EXPECT_EQ(s.maxLag, 441);
  EXPECT_EQ(s.lagCount, 387);
  EXPECT_EQ(s.correlationSpan, 883);
  EXPECT_EQ(s.maxPeaks, 195);
  EXPECT_EQ(s.minBacktrack, 50);
  EXPECT_EQ(s.maxBacktrack, 100);
  EXPECT_FLOAT_EQ(s.jumpWeight, 2.0f);
  EXPECT_FLOAT_EQ(s.perLagCost, 0.3f / 441.0f);
  EXPECT_EQ(s.framesPerBlock, 18);
  EXPECT_EQ(s.blockLead, 1213);
  EXPECT_EQ(s.blockLength, 9151);
  EXPECT_EQ(s.blockStep, 7938);
  EXPECT_EQ(s.ringSize, 150);
  EXPECT_EQ(s.decimation, 22);
}

TEST(TrackerSettings, OtherRates) {
  struct Case {
    int rate, step, decimation, lead, framesPerBlock;
  };
  // lead = (1 + trunc(0.005 R)) / 2 + max(A30 + (A20 − A30) / 2, span)
  const Case cases[] = {
      {8000, 80, 4, 20 + 200, 18},
      {22050, 220, 11, 55 + 551, 19},
      {48000, 480, 24, 120 + 1200, 18},
      {3000, 30, 1, 8 + 75, 18},
  };
  for (const Case& c : cases) {
    F0Params params;
    if (c.rate == 3000) params.f0Ceiling = 1000.0f;
    const TrackerSettings s = deriveSettings(params, c.rate);
    EXPECT_EQ(s.stepSamples, c.step) << c.rate;
    EXPECT_EQ(s.decimation, c.decimation) << c.rate;
    EXPECT_EQ(s.blockLead, c.lead) << c.rate;
    EXPECT_EQ(s.framesPerBlock, c.framesPerBlock) << c.rate;
  }
}

TEST(TrackerSettings, AVeryLowFloorStillStepsAFrameABlock) {
  F0Params params;
  params.f0Floor = 5.0f;  // lags up to 8820: more than 0.2 s of span
  const TrackerSettings s = deriveSettings(params, 44100);
  EXPECT_EQ(s.framesPerBlock, 1);
  EXPECT_EQ(s.blockStep, 441);
}

TEST(CountFrames, Rule) {
  EXPECT_EQ(countFrames(1212, 1213, 441), 0);
  EXPECT_EQ(countFrames(1213, 1213, 441), 0);
  EXPECT_EQ(countFrames(1654, 1213, 441), 1);
  EXPECT_EQ(countFrames(9151, 1213, 441), 18);
}

}  // namespace
}  // namespace talvoro::testing
