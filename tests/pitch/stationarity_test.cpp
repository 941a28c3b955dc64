// Spectral stationarity, the level ratio and the spectrum memory.

#include <gtest/gtest.h>

#include <vector>

#include "pitch/stationarity.h"
#include "pitch/tracker_messages.h"
#include "support/notice_text.h"
#include "support/synth_voice.h"

namespace talvoro::testing {
namespace {

// Checks the stationarity measure at three levels: one comparison of two windows, the memory of
// earlier spectra, and the track over a block of frames. Each test sizes the memory with reset
// first, because its depth decides what a frame is compared with. At depth 0 the earlier window
// passed in is used. At depth 2 the block tests expect fixed start values until enough frames are
// stored, and the same analyser then carries its memory into the next block.
constexpr int order = 46;
// 30 ms at 44.1 kHz: 0.03 · 44100 = 1323 samples. The order 46 equals 2 + 44100 / 1000 in whole
// numbers, and the 102 expected at 100 kHz in the last test fits the same sum.
constexpr int a30 = 1323;

std::vector<float> voice(double seconds, double hz = 200.0) {
  VoiceRecipe layout;
  layout.seconds = seconds;
  layout.f0 = steadyF0(hz);
  return synthVoice(layout);
}

TEST(CompareSpectra, IdenticalWindowsGiveAboutOne) {
  TrackerMessages messages;
  StationarityAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.memory().reset(0));  // compare with the earlier window itself
  const std::vector<float> x = voice(0.2);
  float level = 0.0f, ratio = 0.0f;
  const float s = analyser.compareSpectra(messages, order, a30, x.data() + 2000, x.data() + 2000,
                                          level, ratio, 0.4f, 30.0f, hanningWindow, false);
  EXPECT_NEAR(s, 1.0f, 1e-3f);
  EXPECT_GT(level, 0.0f);
  // Both windows are the same, so the levels cancel except for the 0.001 added on one side; the
  // ratio lies just above 1.
  EXPECT_NEAR(ratio, (level + 0.001) / level, 1e-6);
  // A different spectrum is less stationary.
  VoiceRecipe other;
  other.seconds = 0.2;
  other.f0 = steadyF0(200.0);
  other.formants = vowelA();
  const std::vector<float> y = synthVoice(other);
  EXPECT_LT(analyser.compareSpectra(messages, order, a30, x.data() + 2000, y.data() + 2000, level,
                                    ratio, 0.4f, 30.0f, hanningWindow, false),
            0.5f);
}

TEST(CompareSpectra, StartFrameAndLevelRatiosAgainstSilence) {
  TrackerMessages messages;
  StationarityAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.memory().reset(0));
  const std::vector<float> x = voice(0.2);
  const std::vector<float> zeros(3000, 0.0f);
  float level = 0.0f, ratio = 0.0f;
  // The last argument marks a start frame. There is nothing to compare with yet, so the earlier
  // window may be null and the result is a fixed low value with a neutral ratio of 1.
  EXPECT_FLOAT_EQ(analyser.compareSpectra(messages, order, a30, nullptr, x.data(), level, ratio,
                                          0.4f, 30.0f, hanningWindow, true),
                  0.02f);
  EXPECT_EQ(ratio, 1.0f);
  analyser.compareSpectra(messages, order, a30, zeros.data(), x.data(), level, ratio, 0.4f, 30.0f,
                          hanningWindow, false);
  // Sound after digital silence would divide by a zero level; the ratio is pinned to 2 instead.
  // With silence on both sides it is 1, as the next call checks.
  EXPECT_EQ(ratio, 2.0f);
  analyser.compareSpectra(messages, order, a30, zeros.data(), zeros.data(), level, ratio, 0.4f,
                          30.0f, hanningWindow, false);
  EXPECT_EQ(level, 0.0f);
  EXPECT_EQ(ratio, 1.0f);
}

TEST(SpectrumMemory, OldestEntryIsTheFrameNBack) {
  SpectrumMemory memory;
  ASSERT_TRUE(memory.reset(2));
  float r[3] = {}, error = 0.0f, level = 0.0f;
  ASSERT_TRUE(memory.oldestSpectrum(r, 2, error, level));
  EXPECT_EQ(error, 0.0f);  // all zero when allocated
  // Depth 2 keeps the last two of the four frames, 3 and 4. The oldest is therefore frame 3: error
  // 3, level 10 · 3 = 30 and r[1] = 3.
  for (int frame = 1; frame <= 4; ++frame) {
    const float v = static_cast<float>(frame);
    const float rv[3] = {1.0f, v, v};
    memory.rememberSpectrum(rv, 2, v, 10.0f * v);
  }
  ASSERT_TRUE(memory.oldestSpectrum(r, 2, error, level));
  EXPECT_EQ(error, 3.0f);
  EXPECT_EQ(level, 30.0f);
  EXPECT_EQ(r[1], 3.0f);
  SpectrumMemory none;
  ASSERT_TRUE(none.reset(0));
  // With depth 0 there is no entry to hand out, and false tells the caller so.
  EXPECT_FALSE(none.oldestSpectrum(r, 2, error, level));
}

TEST(ComputeStationarity, FirstBlockStartsWithDefaultsThenStartFrames) {
  TrackerMessages messages;
  StationarityAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.memory().reset(2));
  const std::vector<float> x = voice(0.3);
  const StationarityTrack* track =
      analyser.computeStationarity(messages, x.data(), 44100, 9151, 18, 441, true);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->level[0], 0.0f);
  EXPECT_FLOAT_EQ(track->stationarity[0], 0.002f);
  EXPECT_EQ(track->levelRatio[0], 1.0f);
  // Frame 0 only gets defaults. Frames 1 and 2 are start frames, since the memory of depth 2 is
  // not yet filled; frame 3 is the first with a real comparison.
  EXPECT_FLOAT_EQ(track->stationarity[1], 0.02f);
  EXPECT_FLOAT_EQ(track->stationarity[2], 0.02f);
  for (int l = 3; l < 18; ++l) EXPECT_NEAR(track->stationarity[l], 1.0f, 0.1f) << l;
  for (int l = 1; l < 18; ++l) EXPECT_GT(track->level[l], 0.0f);
  EXPECT_TRUE(messages.empty());
}

TEST(ComputeStationarity, LaterBlocksReachBackThroughTheOverlapMemory) {
  // Two blocks of a steady voice: the second block's first frames read the
  // samples before its start and come out as steady as the rest; and they
  // match what one long first block computes for the same frames.
  TrackerMessages messages;
  const std::vector<float> x = voice(0.6);
  StationarityAnalyser blocks(vectorKernels());
  ASSERT_TRUE(blocks.memory().reset(2));
  blocks.computeStationarity(messages, x.data(), 44100, 9151, 18, 441, true);
  // 7938 = 18 · 441, so this block starts where the first block's 18 frames end. The pointer must
  // point into the same recording, because samples before it are read.
  const StationarityTrack second =
      *blocks.computeStationarity(messages, x.data() + 7938, 44100, 9151, 18, 441, false);
  StationarityAnalyser whole(vectorKernels());
  ASSERT_TRUE(whole.memory().reset(2));
  const StationarityTrack one =
      *whole.computeStationarity(messages, x.data(), 44100, 7938 + 9151, 36, 441, true);
  // Frame l of the second block is frame 18 + l of the long one. The level tolerance is relative,
  // 0.1 percent.
  for (int l = 0; l < 18; ++l) {
    EXPECT_NEAR(second.stationarity[l], one.stationarity[18 + l], 1e-4f) << l;
    EXPECT_NEAR(second.level[l], one.level[18 + l], 1e-3f * one.level[18 + l]) << l;
  }
}

TEST(ComputeStationarity, AllFramesAtOnceGiveTheBitsOfOneFrameAtATime) {
  // The first block measured frame by frame with compareSpectra, as the
  // definition reads, with and without a spectrum memory.
  const std::vector<float> x = voice(0.3, 180.0);
  for (const int remembered : {0, 2}) {
    SCOPED_TRACE(remembered);
    TrackerMessages messages;
    StationarityAnalyser block(vectorKernels());
    ASSERT_TRUE(block.memory().reset(remembered));
    const StationarityTrack got =
        *block.computeStationarity(messages, x.data(), 44100, 9151, 18, 441, true);
    StationarityAnalyser single(vectorKernels());
    ASSERT_TRUE(single.memory().reset(remembered));
    for (int l = 0; l < 18; ++l) {
      const int cur = (882 - 1323) / 2 + l * 441;
      const int prev = cur - 882;
      if (cur < 0) continue;  // before the first whole window: fixed values
      float level = 0.0f, ratio = 0.0f;
      const float s =
          single.compareSpectra(messages, order, a30, prev >= 0 ? x.data() + prev : nullptr,
                                x.data() + cur, level, ratio, 0.4f, 30.0f, hanningWindow, prev < 0);
      EXPECT_EQ(got.stationarity[l], s) << l;
      EXPECT_EQ(got.level[l], level) << l;
      EXPECT_EQ(got.levelRatio[l], ratio) << l;
    }
    EXPECT_TRUE(messages.empty());
  }
}

TEST(CarryOver, TakesUpABlockWithTheSameBitsAsWalkingEveryBlock) {
  // An analyser that carries over block 1 the short way measures block 2 as
  // one that measured blocks 0 and 1; at a rate and step that remember one
  // frame and at ones that remember several.
  struct Case {
    int rate, blockLength, frames, step, remembered;
  };
  const Case cases[] = {
      {44100, 9151, 18, 441, 2},
      {8000, 1660, 18, 80, 2},
      {44100, 9151, 36, 220, 4},
      {22050, 4575, 9, 441, 1},
  };
  const std::vector<float> x = voice(1.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const int blockStep = c.frames * c.step;
    TrackerMessages messages;
    StationarityAnalyser walked(vectorKernels());
    ASSERT_TRUE(walked.memory().reset(c.remembered));
    walked.computeStationarity(messages, x.data(), c.rate, c.blockLength, c.frames, c.step, true);
    walked.computeStationarity(messages, x.data() + blockStep, c.rate, c.blockLength, c.frames,
                               c.step, false);
    const StationarityTrack expected = *walked.computeStationarity(
        messages, x.data() + 2 * blockStep, c.rate, c.blockLength, c.frames, c.step, false);

    StationarityAnalyser carried(vectorKernels());
    ASSERT_TRUE(carried.memory().reset(c.remembered));
    ASSERT_TRUE(
        carried.carryOver(messages, x.data() + blockStep, c.rate, c.blockLength, c.frames, c.step));
    const StationarityTrack got = *carried.computeStationarity(
        messages, x.data() + 2 * blockStep, c.rate, c.blockLength, c.frames, c.step, false);
    for (int l = 0; l < c.frames; ++l) {
      EXPECT_EQ(got.stationarity[l], expected.stationarity[l]) << l;
      EXPECT_EQ(got.level[l], expected.level[l]) << l;
      EXPECT_EQ(got.levelRatio[l], expected.levelRatio[l]) << l;
    }
    EXPECT_TRUE(messages.empty());
  }
}

TEST(CarryOver, RefusesBlocksWhoseRememberedFramesReachPastThem) {
  // Fewer frames than the memory holds, and a last frame whose window runs
  // past the block: the caller measures such blocks in full.
  TrackerMessages messages;
  const std::vector<float> x = voice(0.5);
  StationarityAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.memory().reset(2));
  EXPECT_FALSE(analyser.carryOver(messages, x.data(), 44100, 9151, 1, 441));
  EXPECT_FALSE(analyser.carryOver(messages, x.data(), 44100, 8000, 18, 441));
  EXPECT_TRUE(analyser.carryOver(messages, x.data(), 44100, 9151, 18, 441));
}

TEST(ComputeStationarity, HighRatesCapTheOrderWithOneMessageABlock) {
  TrackerMessages messages;
  StationarityAnalyser analyser(vectorKernels());
  ASSERT_TRUE(analyser.memory().reset(2));
  VoiceRecipe layout;
  layout.sampleRate = 100000;
  layout.seconds = 0.3;
  layout.f0 = steadyF0(200.0);
  const std::vector<float> x = synthVoice(layout);
  ASSERT_NE(analyser.computeStationarity(messages, x.data(), 100000, 20000, 10, 1000, true),
            nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(japaneseText(messages[0]),
            "Optimim order (102) exceeds that allowable (100); reduce Fs");
  EXPECT_EQ(japaneseCaption(messages[0]), "");
}

}  // namespace
}  // namespace talvoro::testing
