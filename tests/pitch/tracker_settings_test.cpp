// Settings derived from the parameters and the sample rate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pitch/tracker_settings.h"

namespace talvoro::testing {
namespace {

TEST(TrackerSettings, DefaultsAt44100) {
  const TrackerSettings s = deriveSettings(F0Params{}, 44100);
  EXPECT_EQ(s.stepSamples, 441);
  EXPECT_EQ(s.windowSamples, 441);
  EXPECT_FLOAT_EQ(s.secondsPerFrame, 0.01f);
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
    if (c.rate == 3000) params.f0CeilingHz = 1000.0f;
    const TrackerSettings s = deriveSettings(params, c.rate);
    EXPECT_EQ(s.stepSamples, c.step) << c.rate;
    EXPECT_EQ(s.decimation, c.decimation) << c.rate;
    EXPECT_EQ(s.blockLead, c.lead) << c.rate;
    EXPECT_EQ(s.framesPerBlock, c.framesPerBlock) << c.rate;
  }
}

TEST(TrackerSettings, AVeryLowFloorStillStepsAFrameABlock) {
  F0Params params;
  params.f0FloorHz = 5.0f;  // lags up to 8820: more than 0.2 s of span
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

// The frame period is the whole-sample step over the rate: exactly the
// double 0.01 where 0.01 x R is whole, the true 9.977 ms at 22.05 and
// 11.025 kHz; without a rate, or with an interval no run could step by, the
// interval as its decimal.
TEST(FramePeriod, IsTheStepInWholeSamplesOverTheRate) {
  struct Case {
    float interval;
    int rate;
    int step;
    double period;
  };
  const Case cases[] = {
      {0.01f, 44100, 441, 0.01},
      {0.01f, 48000, 480, 0.01},
      {0.01f, 8000, 80, 0.01},
      {0.01f, 96000, 960, 0.01},
      {0.01f, 22050, 220, 220.0 / 22050},
      {0.01f, 11025, 110, 110.0 / 11025},
      {0.005f, 44100, 220, 220.0 / 44100},
      {0.00001f, 8000, 1, 1.0 / 8000},
      {0.01f, 0, 0, 0.01},
      {0.02f, 0, 0, 0.02},
      {0.0f, 44100, 0, 0.0},
      {-0.01f, 44100, 0, -0.01},
      {1e30f, 44100, 0, 1e30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.interval) + " s at " + std::to_string(c.rate));
    if (c.step > 0) {
      EXPECT_EQ(frameStepSamples(c.interval, c.rate), c.step);
    }
    EXPECT_EQ(secondsPerFrame(c.interval, c.rate), c.period);
  }
  EXPECT_TRUE(std::isnan(secondsPerFrame(std::nanf(""), 44100)));
  F0Params params;
  EXPECT_EQ(deriveSettings(params, 22050).stepSamples, frameStepSamples(0.01f, 22050));
}

}  // namespace
}  // namespace talvoro::testing
