// The tracker's run: output sizing, parameter checks, length limits, the
// block loop, progress, and independence of trackers on separate threads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "pitch/pitch_tracker.h"
#include "pitch/tracker_settings.h"
#include "reference_kernels.h"
#include "support/notice_text.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

// Drives the whole tracker on generated recordings and checks what a caller sees: success,
// messages, frame count, progress and the contours. The usual path is voice, then firstSamples
// where an exact length matters, makeSignal, and a run on a fresh tracker whose params were set
// beforehand. Expected frame counts come from countFrames with the settings derived from the same
// params and rate. The later tests compare trackers with each other, by kernel set and across
// threads, on a shared list of fixtures.
std::vector<float> voice(int rate, double seconds, F0Contour f0 = steadyF0(230.0)) {
  VoiceRecipe layout;
  layout.sampleRate = rate;
  layout.seconds = seconds;
  layout.f0 = std::move(f0);
  // At 8 kHz the coarse pass works on a narrow band, and the open vowel keeps its peaks clean.
  if (rate == 8000) layout.formants = vowelA();
  return synthVoice(layout);
}

// n must not exceed the length of x, as the iterator would run past the end; callers make the
// voice long enough first.
std::vector<float> firstSamples(const std::vector<float>& x, std::size_t n) {
  return std::vector<float>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
}

void expectGetF0Failure(const TrackerRun& run) {
  EXPECT_FALSE(run.succeeded);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(japaneseText(run.messages[0]), "error: get_f0()");
  EXPECT_EQ(japaneseCaption(run.messages[0]), "Get_F0");
}

TEST(PitchTracker, NewTrackerHoldsTheDefaults) {
  const PitchTracker tracker;
  const F0Params defaults;
  EXPECT_EQ(tracker.params.candidateThreshold, 0.3f);
  EXPECT_EQ(tracker.params.f0FloorHz, 100.0f);
  EXPECT_EQ(tracker.params.f0CeilingHz, 800.0f);
  EXPECT_EQ(tracker.params.frameIntervalSeconds, 0.01f);
  EXPECT_EQ(tracker.params.correlationWindowSeconds, 0.01f);
  EXPECT_EQ(tracker.params.candidateLimit, 20);
  EXPECT_EQ(tracker.params.octaveJumpCost, defaults.octaveJumpCost);
  EXPECT_EQ(tracker.output.count, 0);
  EXPECT_TRUE(tracker.output.f0.empty());
  EXPECT_TRUE(tracker.output.voicing.empty());
}

TEST(PitchTracker, ShortestAcceptedRecordingAtEachRate) {
  // (2 · frameIntervalSeconds + correlationWindowSeconds) · R samples pass, one fewer fails.
  struct Case {
    int rate;
    std::size_t enough;
  };
  // The limit is 0.03 · R with the default parameters. At 22.05 kHz that is 661.5, so 662 is the
  // smallest whole number of samples that passes.
  for (const Case c : {Case{8000, 240}, Case{22050, 662}, Case{44100, 1323}, Case{48000, 1440}}) {
    SCOPED_TRACE(c.rate);
    const std::vector<float> x = voice(c.rate, 0.1);
    {
      PitchTracker tracker;
      const TrackerRun run = tracker.run(makeSignal(firstSamples(x, c.enough), c.rate));
      EXPECT_TRUE(run.succeeded);
      EXPECT_TRUE(run.messages.empty());
      const TrackerSettings s = deriveSettings(tracker.params, c.rate);
      EXPECT_EQ(tracker.output.count,
                countFrames(static_cast<int>(c.enough), s.blockLead, s.stepSamples));
    }
    {
      PitchTracker tracker;
      expectGetF0Failure(tracker.run(makeSignal(firstSamples(x, c.enough - 1), c.rate)));
      // A refused run must leave the output without frames, so a caller never reads a contour from
      // it.
      EXPECT_EQ(tracker.output.count, 0);
    }
  }
}

TEST(PitchTracker, FrameCountRuleOverBlockBoundaries) {
  const int rate = 44100;
  const std::vector<float> x = voice(rate, 2.5);
  // blockLead 1213, blockLength 9151, blockStep 7938.
  for (std::size_t n :
       {1323u, 1654u, 9150u, 9151u, 9152u, 17088u, 17089u, 17090u, 25027u, 44100u, 110000u}) {
    PitchTracker tracker;
    const RecordedRun run = runRecorded(tracker, makeSignal(firstSamples(x, n), rate));
    ASSERT_TRUE(run.succeeded()) << n;
    EXPECT_EQ(tracker.output.count, countFrames(static_cast<int>(n), 1213, 441)) << n;
    EXPECT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.back(), 1.0);
  }
}

TEST(PitchTracker, RecordingOfExactlyOneBlockIsOneLastBlock) {
  const std::vector<float> x = voice(44100, 0.3);
  PitchTracker tracker;
  const RecordedRun run = runRecorded(tracker, makeSignal(firstSamples(x, 9151), 44100));
  ASSERT_TRUE(run.succeeded());
  // (9151 - 1213) / 441 = 18 frames, and no samples are left for a second block, so progress is
  // reported once, as 1.
  EXPECT_EQ(tracker.output.count, 18);
  EXPECT_EQ(run.progress, std::vector<double>{1.0});
  // The first three frames are left out of the pitch check; the tolerance of 2.3 Hz is 1 percent
  // of 230.
  for (int k = 3; k < 18; ++k) EXPECT_NEAR(tracker.output.f0[k], 230.0f, 2.3f) << k;
}

TEST(PitchTracker, ProgressRisesBlockByBlockToOne) {
  const std::vector<float> x = voice(44100, 1.0);
  PitchTracker tracker;
  const RecordedRun run = runRecorded(tracker, makeSignal(x, 44100));
  ASSERT_TRUE(run.succeeded());
  ASSERT_GT(run.progress.size(), 3u);
  for (std::size_t i = 1; i < run.progress.size(); ++i) {
    // The rise is strict: a fraction reported twice, or a final 1 sent again, fails here.
    EXPECT_GT(run.progress[i], run.progress[i - 1]);
  }
  EXPECT_EQ(run.progress.back(), 1.0);
}

TEST(PitchTracker, RefusedParametersFailWithGetF0AndStayAsSet) {
  const int rate = 44100;
  const SignalBuffer signal = makeSignal(voice(rate, 0.3), rate);
  struct Case {
    const char* name;
    void (*set)(F0Params&);
  };
  const Case cases[] = {
      {"floor 0", [](F0Params& p) { p.f0FloorHz = 0.0f; }},
      {"floor below R / 10000", [](F0Params& p) { p.f0FloorHz = 4.0f; }},
      {"ceiling at R / 2", [](F0Params& p) { p.f0CeilingHz = 22050.0f; }},
      {"ceiling above R / 2", [](F0Params& p) { p.f0CeilingHz = 30000.0f; }},
      {"floor at ceiling", [](F0Params& p) { p.f0FloorHz = 800.0f; }},
      {"floor above ceiling", [](F0Params& p) { p.f0FloorHz = 900.0f; }},
      {"floor not a number",
       [](F0Params& p) { p.f0FloorHz = std::numeric_limits<float>::quiet_NaN(); }},
      {"threshold too small", [](F0Params& p) { p.candidateThreshold = 0.005f; }},
      {"threshold too large", [](F0Params& p) { p.candidateThreshold = 0.995f; }},
      {"window too long", [](F0Params& p) { p.correlationWindowSeconds = 0.2f; }},
      {"too few candidates", [](F0Params& p) { p.candidateLimit = 2; }},
      {"too many candidates", [](F0Params& p) { p.candidateLimit = 101; }},
      {"interval too long", [](F0Params& p) { p.frameIntervalSeconds = 0.2f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PitchTracker tracker;
    c.set(tracker.params);
    const F0Params before = tracker.params;
    expectGetF0Failure(tracker.run(signal));
    EXPECT_EQ(tracker.output.count, 0);
    EXPECT_EQ(tracker.params.candidateLimit, before.candidateLimit);
    EXPECT_EQ(tracker.params.f0CeilingHz, before.f0CeilingHz);
  }
}

TEST(PitchTracker, ParametersReadBackAfterARun) {
  PitchTracker tracker;
  tracker.params.f0FloorHz = 80.0f;
  tracker.params.f0CeilingHz = 600.0f;
  ASSERT_TRUE(tracker.run(makeSignal(voice(44100, 0.5), 44100)).succeeded);
  EXPECT_EQ(tracker.params.f0FloorHz, 80.0f);
  EXPECT_EQ(tracker.params.f0CeilingHz, 600.0f);
  EXPECT_EQ(tracker.params.frameIntervalSeconds, 0.01f);
}

TEST(PitchTracker, EndBeforeStartSucceedsWithoutFrames) {
  SignalBuffer signal = makeSignal(voice(44100, 0.5), 44100);
  // The samples are there, but the chosen range is empty. This counts as a success with no frames,
  // unlike a recording that is too short, which is refused.
  signal.firstSample = 100;
  signal.endSample = 50;
  PitchTracker tracker;
  const TrackerRun run = tracker.run(signal);
  EXPECT_TRUE(run.succeeded);
  EXPECT_EQ(tracker.output.count, 0);
  EXPECT_TRUE(run.messages.empty());
}

TEST(PitchTracker, EmptyRecordingFailsInOutputSizing) {
  PitchTracker tracker;
  const TrackerRun run = tracker.run(makeSignal({}, 44100));
  EXPECT_FALSE(run.succeeded);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(japaneseText(run.messages[0]), "error: init_out_params()");
  EXPECT_EQ(japaneseCaption(run.messages[0]), "Get_F0");
}

TEST(PitchTracker, OutputGrowsWhenTheRoundedStepYieldsMoreFrames) {
  // At 22.05 kHz the interval is 220.5 samples but the step 220: the capacity
  // computed from the interval is short by a frame every 441 frames.
  const int rate = 22050;
  const std::vector<float> x = voice(rate, 40.0);
  PitchTracker tracker;
  ASSERT_TRUE(tracker.run(makeSignal(x, rate)).succeeded);
  // 40 s are 882000 samples, which gives 4000 planned frames. At the real step of 220 there are
  // about 4009 steps, and the lead takes off only a few of them.
  const int planned = static_cast<int>(x.size() / 220.5 + 0.5);
  const TrackerSettings s = deriveSettings(tracker.params, rate);
  EXPECT_EQ(tracker.output.count, countFrames(static_cast<int>(x.size()), s.blockLead, 220));
  EXPECT_GT(tracker.output.count, planned);
  // The arrays may be longer than count but never shorter; peakValue has to grow along with f0.
  EXPECT_GE(static_cast<int>(tracker.output.f0.size()), tracker.output.count);
  EXPECT_GE(static_cast<int>(tracker.output.peakValue.size()), tracker.output.count);
  // Near the end of the take the pitch must still be right after the arrays have grown.
  EXPECT_NEAR(tracker.output.f0[tracker.output.count - 20], 230.0f, 2.3f);
}

TEST(PitchTracker, VeryLowFloorWalksThroughTheRecording) {
  // Lags up to 8820 samples leave no whole frame in a fifth of a second; the
  // blocks still step a frame at a time.
  const int rate = 44100;
  const std::vector<float> x = voice(rate, 1.0);
  PitchTracker tracker;
  tracker.params.f0FloorHz = 5.0f;
  ASSERT_TRUE(tracker.run(makeSignal(x, rate)).succeeded);
  const TrackerSettings s = deriveSettings(tracker.params, rate);
  EXPECT_EQ(tracker.output.count, countFrames(static_cast<int>(x.size()), s.blockLead, 441));
}

TEST(PitchTracker, FramelessLastBlockWithAShortLagRangeSucceeds) {
  // Lags of at most 18 samples: a last block without frames would ask the
  // decimator for no output at all; such a block is simply not decimated.
  const int rate = 44100;
  const std::vector<float> x = voice(rate, 0.3, steadyF0(3000.0));
  PitchTracker tracker;
  tracker.params.f0FloorHz = 2500.0f;
  tracker.params.f0CeilingHz = 5000.0f;
  const TrackerSettings s = deriveSettings(tracker.params, rate);
  // The second block holds blockLead + 100 samples: no frame.
  const int total = s.blockLength + 100;
  const TrackerRun run = tracker.run(makeSignal(firstSamples(x, total), rate));
  ASSERT_TRUE(run.succeeded);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(tracker.output.count, s.framesPerBlock);
  EXPECT_EQ(tracker.output.count, countFrames(total, s.blockLead, s.stepSamples));
}

TEST(PitchTracker, LowRateRunsTheCoarsePassAtTheFullRate) {
  // Below 4 kHz nothing is decimated; the coarse pass then fills one value
  // more than the lag range.
  const int rate = 3000;
  VoiceRecipe layout;
  layout.sampleRate = rate;
  layout.seconds = 1.0;
  layout.f0 = steadyF0(200.0);
  layout.formants = {{500, 80}};
  PitchTracker tracker;
  tracker.params.f0CeilingHz = 1000.0f;
  ASSERT_TRUE(tracker.run(makeSignal(synthVoice(layout), rate)).succeeded);
  ASSERT_GT(tracker.output.count, 60);
  EXPECT_NEAR(tracker.output.f0[50], 200.0f, 4.0f);
}

TEST(PitchTracker, HighRateRunsWithTheOrderCap) {
  const int rate = 100000;
  PitchTracker tracker;
  const TrackerRun run = tracker.run(makeSignal(voice(rate, 0.5), rate));
  ASSERT_TRUE(run.succeeded);
  ASSERT_FALSE(run.messages.empty());
  for (const TrackerMessage& m : run.messages) {
    EXPECT_EQ(japaneseText(m), "Optimim order (102) exceeds that allowable (100); reduce Fs");
  }
  EXPECT_NEAR(tracker.output.f0[30], 230.0f, 2.3f);
}

struct Fixture {
  const char* name;
  int rate;
  std::vector<float> samples;
};

// The order matters: the thread test picks entries 0 and 3 by position. Add new fixtures at the
// end.
std::vector<Fixture> fixtures() {
  std::vector<Fixture> all;
  all.push_back({"melody 44.1 kHz", 44100, voice(44100, 6.0, melodyF0())});
  all.push_back({"glide 22.05 kHz", 22050, voice(22050, 2.0, glideF0(120.0, 500.0, 0.2, 1.8))});
  all.push_back({"vibrato 8 kHz", 8000, voice(8000, 2.0, vibratoF0(260.0, 0.04, 5.5))});
  std::vector<float> gaps = voice(48000, 3.0, gatedF0(melodyF0(150.0), 0.4, 2.2));
  // The noise covers samples 110000 to 130000, about 2.29 to 2.71 s at 48 kHz, so frames without a
  // clear pitch are compared as well.
  addNoise(gaps, 110000, 130000, 2000.0, 3);
  all.push_back({"gaps 48 kHz", 48000, std::move(gaps)});
  return all;
}

TEST(PitchTracker, VectorKernelsAgreeWithThePlainLoopsOnEveryFrame) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    const SignalBuffer signal = makeSignal(f.samples, f.rate);
    PitchTracker fast;
    PitchTracker plain(plainKernels());
    ASSERT_TRUE(fast.run(signal).succeeded);
    ASSERT_TRUE(plain.run(signal).succeeded);
    // Equal counts come first, because the loop indexes both outputs with one k. ASSERT then stops
    // at the first differing frame instead of reporting all that follow.
    ASSERT_EQ(fast.output.count, plain.output.count);
    for (int k = 0; k < fast.output.count; ++k) {
      ASSERT_EQ(fast.output.voicing[k], plain.output.voicing[k]) << "frame " << k;
      ASSERT_NEAR(fast.output.f0[k], plain.output.f0[k], 0.01f) << "frame " << k;
      // The level tolerance is 0.1 percent plus a fixed 0.001; without the fixed part a frame of
      // level 0 would leave no room at all.
      ASSERT_NEAR(fast.output.level[k], plain.output.level[k],
                  1e-3f * plain.output.level[k] + 1e-3f)
          << "frame " << k;
    }
  }
}

TEST(PitchTracker, TrackersOnTwoThreadsAnalyseAtTheSameTime) {
  const std::vector<Fixture> all = fixtures();
  const Fixture& a = all[0];
  const Fixture& b = all[3];
  const SignalBuffer signalA = makeSignal(a.samples, a.rate);
  const SignalBuffer signalB = makeSignal(b.samples, b.rate);
  const auto analyse = [](const SignalBuffer& signal) {
    PitchTracker tracker;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns nothing. Each call has
    // its own tracker; only the signal is shared, and it is only read.
    EXPECT_TRUE(tracker.run(signal).succeeded);
    // Only the first count values are copied, as the array can be longer than the number of
    // frames.
    return std::vector<float>(tracker.output.f0.begin(),
                              tracker.output.f0.begin() + tracker.output.count);
  };
  const std::vector<float> aloneA = analyse(signalA);
  const std::vector<float> aloneB = analyse(signalB);
  // Repeated because the overlap of the two threads differs from round to round. Each thread
  // writes its own vector, which is read only after both joins, and the result must equal the lone
  // run exactly.
  for (int round = 0; round < 3; ++round) {
    std::vector<float> togetherA, togetherB;
    std::thread first([&] { togetherA = analyse(signalA); });
    std::thread second([&] { togetherB = analyse(signalB); });
    first.join();
    second.join();
    EXPECT_EQ(togetherA, aloneA);
    EXPECT_EQ(togetherB, aloneB);
  }
}

}  // namespace
}  // namespace talvoro::testing
