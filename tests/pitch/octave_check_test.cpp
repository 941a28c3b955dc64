// The octave check's measures and decisions on generated voices whose F0
// track is the known truth, bent an octave where a case says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "octave_reference.h"
#include "pitch/octave_check.h"
#include "pitch/octave_kernels.h"
#include "pitch/octave_measures.h"
#include "reference_kernels.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

constexpr int rate = 44100;

struct Take {
  SignalBuffer signal;
  OctaveCheckSetup setup;
  std::vector<float> truth;  // F0 per frame at the frame's centre, 0 where silent
};

Take makeTake(const F0Contour& f0, double seconds, std::vector<Formant> formants = vowelI(),
              double sourceCornerHz = 100.0) {
  VoiceRecipe recipe;
  recipe.sampleRate = rate;
  recipe.seconds = seconds;
  recipe.f0 = f0;
  recipe.formants = std::move(formants);
  recipe.sourceCornerHz = sourceCornerHz;
  Take take;
  take.signal = makeSignal(synthVoice(recipe), rate);
  take.setup = octaveCheckSetup(F0Params{}, rate);
  const int frames = static_cast<int>(seconds / 0.01);
  for (int k = 0; k < frames; ++k) {
    const double centre =
        (static_cast<double>(k) * take.setup.stepSamples + 0.5 * take.setup.windowSamples) / rate;
    take.truth.push_back(static_cast<float>(f0(centre)));
  }
  return take;
}

std::vector<OctaveFix> check(const Take& take, const std::vector<float>& track) {
  return findOctaveErrors(take.signal, track, take.setup, 0,
                          static_cast<std::int32_t>(track.size()));
}

// Works on its own copy, so the caller's track stays as it was. The range is half-open, and first
// == end changes nothing.
std::vector<float> bent(std::vector<float> track, int first, int end, float factor) {
  for (int k = first; k < end; ++k) track[k] *= factor;
  return track;
}

TEST(OctaveMeasures, OddShareFollowsItsFormula) {
  struct Case {
    float atPeriod, atHalf, share;
  };
  // The cases follow (atPeriod - atHalf) / (2 * atPeriod), with 0 as the lowest result and 0
  // whenever atPeriod is not positive. For 0.5 and 0.25 that is 0.25 / 1.0 = 0.25.
  const Case cases[] = {
      {1.0f, -1.0f, 1.0f},                        // only odd harmonics (a sine)
      {1.0f, 1.0f, 0.0f},                         // only even harmonics: the period is half as long
      {1.0f, 0.0f, 0.5f},  {0.5f, 0.25f, 0.25f},  // noise lowers both alike
      {0.5f, 0.7f, 0.0f},                         // clipped at 0
      {0.0f, -0.5f, 0.0f},                        // no periodicity at all
      {-0.3f, 0.2f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(oddShare(c.atPeriod, c.atHalf), c.share) << c.atPeriod << " " << c.atHalf;
  }
}

TEST(OctaveMeasures, RepeatRatioFollowsItsFormula) {
  struct Case {
    float atShorter, atLonger, ratio;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f},             // a clean voice repeats after both
      {0.97f, 1.0f, 2.0f},            // 0.03 aperiodic after the shorter only
      {0.5f, 0.8f, 0.53f / 0.23f},    // noise after both
      {1.2f, 1.0f, 1.0f},             // periodicity above 1 counts as 1
      {-1.0f, 0.97f, 2.03f / 0.06f},  // no repetition at all after the shorter
      {0.97f, -1.0f, 0.06f / 2.03f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(repeatRatio(c.atShorter, c.atLonger), c.ratio, 1e-5f * c.ratio)
        << c.atShorter << " " << c.atLonger;
  }
}

// The failure the repeat ratio is there for: a bright /e/ at 225 Hz has its
// first formant on the second harmonic, and its odd share reads like a voice
// at 450 Hz; the ratio says it is not, and says so of a true 450 Hz voice.
TEST(OctaveMeasures, AFormantOnAnEvenHarmonicFoolsTheOddShareButNotTheRepeatRatio) {
  struct Case {
    const char* name;
    double trueHz;
    float reportedHz;
    bool shareReadsDouble;
    bool ratioReadsDouble;
  };
  const Case cases[] = {
      {"a correct note whose even harmonics carry the energy", 225.0, 225.0f, true, false},
      {"a 450 Hz note reported at 225 Hz", 450.0, 225.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take = makeTake(steadyF0(c.trueHz), 0.5, vowelFormants(Vowel::e), 400.0);
    for (int frame = 10; frame < 40; frame += 6) {
      const OctaveEvidence e = measureOctaveEvidence(take.signal, take.setup, frame, c.reportedHz);
      ASSERT_TRUE(e.measured);
      EXPECT_EQ(oddShare(e.atPeriod, e.atHalfPeriod) < 0.08f, c.shareReadsDouble) << frame;
      const float ratio = repeatRatio(e.atHalfPeriod, e.atPeriod);
      EXPECT_EQ(ratio < 1.5f, c.ratioReadsDouble) << frame << " " << ratio;
      EXPECT_EQ(ratio > 2.5f, !c.ratioReadsDouble) << frame << " " << ratio;
    }
  }
}

TEST(OctaveMeasures, PeriodicityOfAVoiceAtItsPeriodHalfAndDouble) {
  const Take take = makeTake(steadyF0(200.0), 0.5);
  const double period = rate / 200.0;
  const int w = static_cast<int>(std::lround(4 * period));
  const int a = rate / 4 - static_cast<int>((w + period) / 2);
  const std::vector<float> x(take.signal.samples.begin(), take.signal.samples.end());
  const float* ref = x.data() + a;
  const OctavePeriodicities p = octavePeriodicities(ref, w, period);
  EXPECT_GT(p.atPeriod, 0.99f);
  EXPECT_GT(p.atDoublePeriod, 0.99f);
  // A voice at 200 Hz has its odd harmonics; one reported at 100 Hz has none.
  EXPECT_GT(oddShare(p.atPeriod, p.atHalfPeriod), 0.1f);
  EXPECT_LT(oddShare(p.atDoublePeriod, p.atPeriod), 0.01f);
  // An off-by-some-samples period climbs to the same peak, from above and
  // from below.
  EXPECT_NEAR(octavePeriodicities(ref, w, period + 2.4).atPeriod, p.atPeriod, 1e-6f);
  EXPECT_NEAR(octavePeriodicities(ref, w, period - 2.4).atPeriod, p.atPeriod, 1e-6f);
}

// The sums of one pass are those of the tracker's vectorised kernels, taken
// one at a time, to the bit: for windows of whole vectors, whole blocks of
// 32 and neither, and every count of lags a pass takes.
TEST(OctaveMeasures, OnePassSumsHaveTheBitsOfTheKernelsSumsOneByOne) {
  const SignalKernels& kernels = vectorKernels();
  std::mt19937 generator(3);
  std::uniform_real_distribution<float> value(-3000.0f, 3000.0f);
  std::vector<float> x(4000);
  for (float& v : x) v = value(generator);
  for (const int n : {5, 8, 13, 32, 45, 64, 71, 662, 900}) {
    SCOPED_TRACE(n);
    const int lags[3] = {1, 37, 150};
    const OctaveFrameSums sums = octaveFrameSums(x.data(), n, lags);
    EXPECT_EQ(sums.referenceEnergy, kernels.dotProduct(x.data(), x.data(), n));
    for (int g = 0; g < 3; ++g) {
      const float* lagged = x.data() + lags[g];
      float products[3];
      kernels.correlateLags(x.data(), lagged, n, 3, products);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(sums.products[g][i], products[i]) << g << " " << i;
      EXPECT_EQ(sums.firstEnergy[g], kernels.dotProduct(lagged, lagged, n)) << g;
    }
    for (int count = 1; count <= octaveLagSumsMost; ++count) {
      constexpr int lag = 211;
      float products[octaveLagSumsMost];
      float energies[octaveLagSumsMost];
      octaveLagSums(x.data(), n, lag, count, products, energies);
      for (int i = 0; i < count; ++i) {
        const float* lagged = x.data() + lag + i;
        float product = 0.0f;
        kernels.correlateLags(x.data(), lagged, n, 1, &product);
        EXPECT_EQ(products[i], product) << count << " " << i;
        EXPECT_EQ(energies[i], kernels.dotProduct(lagged, lagged, n)) << count << " " << i;
      }
    }
  }
}

// The one-pass periodicities against the straightforward climb: the same
// bits with the vectorised kernels, the same figures within rounding with
// the plain loops. Voices at their period, an octave off it and a few
// samples off, and noise, so that the climbs run up and down, through
// several passes of lags, and stop where nothing correlates.
TEST(OctaveMeasures, OnePassPeriodicitiesAreTheStraightforwardOnes) {
  struct Case {
    const char* name;
    Take take;
  };
  std::vector<Case> cases;
  cases.push_back({"vibrato 330 Hz /i/", makeTake(vibratoF0(330.0, 0.03, 5.5), 0.6)});
  cases.push_back({"low /a/ 98 Hz", makeTake(steadyF0(98.0), 0.6, vowelA())});
  cases.push_back(
      {"bright /e/ 225 Hz", makeTake(steadyF0(225.0), 0.6, vowelFormants(Vowel::e), 400.0)});
  Take noisy = makeTake(steadyF0(180.0), 0.6);
  std::mt19937 generator(17);
  std::normal_distribution<float> noise(0.0f, 3000.0f);
  for (std::size_t i = noisy.signal.samples.size() / 2; i < noisy.signal.samples.size(); ++i) {
    noisy.signal.samples[i] = static_cast<std::int16_t>(std::lround(noise(generator)));
  }
  cases.push_back({"a note running into noise", std::move(noisy)});
  int compared = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> samples(c.take.signal.samples.begin(), c.take.signal.samples.end());
    for (int frame = 3; frame < 55; frame += 4) {
      const float truth = c.take.truth[static_cast<std::size_t>(frame)];
      for (const double factor : {1.0, 0.5, 2.0, 1.013, 0.987}) {
        const double period = rate / (truth * factor);
        const int w =
            static_cast<int>(std::lround(std::max(2.0, std::ceil(0.015 * rate / period)) * period));
        const int a = frame * c.take.setup.stepSamples;
        const float* ref = samples.data() + a;
        ASSERT_LT(static_cast<std::size_t>(a + w) + 2 * static_cast<std::size_t>(period) + 40,
                  samples.size());
        const OctavePeriodicities p = octavePeriodicities(ref, w, period);
        const float vector[3] = {referencePeriodicity(vectorKernels(), ref, w, 0.5 * period),
                                 referencePeriodicity(vectorKernels(), ref, w, period),
                                 referencePeriodicity(vectorKernels(), ref, w, 2.0 * period)};
        const float plain[3] = {referencePeriodicity(plainKernels(), ref, w, 0.5 * period),
                                referencePeriodicity(plainKernels(), ref, w, period),
                                referencePeriodicity(plainKernels(), ref, w, 2.0 * period)};
        const float got[3] = {p.atHalfPeriod, p.atPeriod, p.atDoublePeriod};
        for (int g = 0; g < 3; ++g) {
          EXPECT_EQ(got[g], vector[g]) << frame << " x" << factor << " lag group " << g;
          EXPECT_NEAR(got[g], plain[g], 1e-4f) << frame << " x" << factor << " lag group " << g;
        }
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 200);
}

struct DecisionCase {
  std::string name;
  F0Contour f0;
  double seconds;
  int first;  // frames bent by `bend` (none when first = end)
  int end;
  float bend;
  std::vector<OctaveFix> expected;
  float floor = 100.0f;
  float ceiling = 800.0f;
  std::vector<Formant> formants = vowelI();
  double sourceCornerHz = 100.0;
};

TEST(OctaveCheck, FixesTheRunsAnOctaveOffAndLeavesSungOctavesAlone) {
  const DecisionCase cases[] = {
      {"a run of a high note reported an octave low",
       steadyF0(600.0),
       1.0,
       40,
       70,
       0.5f,
       {{40, 70, 2.0f}}},
      {"a whole note reported an octave low", steadyF0(600.0), 1.0, 0, 100, 0.5f, {{0, 100, 2.0f}}},
      {"a low note reported an octave high", steadyF0(150.0), 1.0, 30, 60, 2.0f, {{30, 60, 0.5f}}},
      {"no halving below the floor", steadyF0(150.0), 1.0, 30, 60, 2.0f, {}, 160.0f},
      {"raised above the ceiling when the odd harmonics are missing",
       steadyF0(850.0),
       1.0,
       0,
       100,
       0.5f,
       {{0, 100, 2.0f}}},
      {"a correct track", steadyF0(600.0), 1.0, 0, 0, 1.0f, {}},
      {"a sung octave leap up", stepF0(300.0, 600.0, 0.5), 1.0, 0, 0, 1.0f, {}},
      {"a sung octave leap down", stepF0(440.0, 220.0, 0.5), 1.0, 0, 0, 1.0f, {}},
      // A short note an octave above the notes on both sides of it, after
      // and before a consonant: its own frames say where it is.
      {"a short note an octave up between two rests",
       [](double t) { return t < 0.4 || t >= 0.7   ? 220.0
                             : t >= 0.5 && t < 0.6 ? 440.0
                                                   : 0.0; },
       1.0,
       0,
       0,
       1.0f,
       {}},
      {"a low voice whose second harmonic sits on the first formant",
       steadyF0(150.0),
       1.0,
       0,
       0,
       1.0f,
       {}},
      {"an open vowel with vibrato",
       vibratoF0(500.0, 0.04, 5.5),
       1.0,
       0,
       0,
       1.0f,
       {},
       100.0f,
       800.0f,
       vowelA()},
      // A bright /e/ at 225 Hz: the first formant on the second harmonic
      // leaves the odd harmonics about 5 % of the energy, which alone reads as
      // a voice at 450 Hz; the signal repeats after 4.4 ms far worse than
      // after 2.2 ms would allow, and the note stays.
      {"a steady note whose even harmonics carry the energy",
       steadyF0(225.0),
       1.0,
       0,
       0,
       1.0f,
       {},
       100.0f,
       800.0f,
       vowelFormants(Vowel::e),
       400.0},
      {"the same voice reported an octave high is halved",
       steadyF0(225.0),
       1.0,
       30,
       60,
       2.0f,
       {{30, 60, 0.5f}},
       100.0f,
       800.0f,
       vowelFormants(Vowel::e),
       400.0},
      {"a note on the first formant of /o/ reported an octave low is raised",
       steadyF0(450.0),
       1.0,
       20,
       80,
       0.5f,
       {{20, 80, 2.0f}},
       100.0f,
       800.0f,
       vowelFormants(Vowel::o),
       400.0},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Take take = makeTake(c.f0, c.seconds, c.formants, c.sourceCornerHz);
    take.setup.f0FloorHz = c.floor;
    take.setup.f0CeilingHz = c.ceiling;
    const std::vector<float> track = bent(take.truth, c.first, c.end, c.bend);
    const std::vector<OctaveFix> fixes = check(take, track);
    ASSERT_EQ(fixes.size(), c.expected.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
      EXPECT_EQ(fixes[i].factor, c.expected[i].factor);
      // The frames at a note's very edge may lack the span to be measured.
      EXPECT_NEAR(fixes[i].firstFrame, c.expected[i].firstFrame,
                  c.expected[i].firstFrame == 0 ? 3 : 0);
      EXPECT_NEAR(fixes[i].endFrame, c.expected[i].endFrame, c.expected[i].endFrame == 100 ? 3 : 0);
    }
  }
}

// A few frames an octave off both neighbours, where a burst of noise (a
// consonant, a glottal irregularity) leaves the measures nothing to say:
// the neighbours, which do not leap an octave and back, decide.
// A stretch an octave high that runs into noise is fixed to its end: its
// last frames, whose windows reach into the noise, still follow their
// neighbours' octave, and the frames of noise reported at an unrelated pitch
// after them are left as reported.
TEST(OctaveCheck, AStretchRunningIntoNoiseIsFixedToItsEnd) {
  Take take = makeTake(steadyF0(110.0), 1.0, vowelA());
  constexpr int noiseFrom = 60;
  double power = 0.0;
  for (const float v : take.signal.samples) power += static_cast<double>(v) * v;
  const double rms = std::sqrt(power / static_cast<double>(take.signal.samples.size()));
  std::mt19937 generator(11);
  std::normal_distribution<double> noise(0.0, rms);
  const int from = noiseFrom * take.setup.stepSamples + take.setup.windowSamples / 2 -
                   3 * take.setup.stepSamples / 2;
  for (std::size_t i = static_cast<std::size_t>(from); i < take.signal.samples.size(); ++i) {
    take.signal.samples[i] = static_cast<std::int16_t>(std::lround(noise(generator)));
  }
  std::vector<float> track = bent(take.truth, 20, noiseFrom, 2.0f);
  for (int k = noiseFrom; k < noiseFrom + 10; ++k) track[static_cast<std::size_t>(k)] = 165.0f;
  track.resize(noiseFrom + 10);
  EXPECT_EQ(check(take, track), (std::vector<OctaveFix>{{20, noiseFrom, 0.5f}}));
}

TEST(OctaveCheck, MovesAGlitchOfAFewFramesToItsNeighbours) {
  struct Case {
    const char* name;
    F0Contour f0;
    int first;  // frames bent, with the noise under them
    int end;
    float bend;
    std::vector<OctaveFix> expected;
  };
  const Case cases[] = {
      {"one frame an octave high in a low note", steadyF0(200.0), 50, 51, 2.0f, {{50, 51, 0.5f}}},
      {"two frames an octave low in a high note", steadyF0(400.0), 50, 52, 0.5f, {{50, 52, 2.0f}}},
      {"three frames an octave high", steadyF0(250.0), 50, 53, 2.0f, {{50, 53, 0.5f}}},
      // Longer is not a glitch: without the measures' agreement it stays.
      {"five frames an octave high", steadyF0(250.0), 50, 55, 2.0f, {}},
      // Neighbours a fifth apart do not say which octave the frame belongs to.
      {"one frame an octave high where the note steps up a fifth",
       stepF0(200.0, 300.0, 0.505),
       50,
       51,
       2.0f,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take take = makeTake(c.f0, 1.0);
    // Noise as loud as the voice from 2.5 ms before the first bent frame's
    // centre to 2.5 ms after the last one's.
    double power = 0.0;
    for (const std::int16_t v : take.signal.samples) power += static_cast<double>(v) * v;
    const double rms = std::sqrt(power / static_cast<double>(take.signal.samples.size()));
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0.0, rms);
    const auto centre = [&](int frame) {
      return frame * take.setup.stepSamples + take.setup.windowSamples / 2;
    };
    for (int i = centre(c.first) - rate / 400; i < centre(c.end - 1) + rate / 400; ++i) {
      take.signal.samples[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(std::lround(noise(generator)));
    }
    const std::vector<float> track = bent(take.truth, c.first, c.end, c.bend);
    EXPECT_EQ(check(take, track), c.expected);
    // A selection of the glitch alone has its neighbours as context.
    EXPECT_EQ(findOctaveErrors(take.signal, track, take.setup, c.first, c.end), c.expected);
  }
}

TEST(OctaveCheck, JudgesOnlyTheFramesAskedForAndCountsWhatItFixes) {
  const Take take = makeTake(steadyF0(600.0), 1.0);
  std::vector<float> track = bent(take.truth, 40, 70, 0.5f);
  for (int k = 20; k < 25; ++k) track[k] = 0.0f;  // an unvoiced gap splits the runs
  track = bent(track, 10, 18, 0.5f);

  const std::vector<OctaveFix> all = check(take, track);
  EXPECT_EQ(all, (std::vector<OctaveFix>{{10, 18, 2.0f}, {40, 70, 2.0f}}));
  // The runs 10 to 18 and 40 to 70 have 8 + 30 = 38 frames.
  const OctaveFixCount count = countOctaveFixes(all);
  EXPECT_EQ(count.frames, 38);
  EXPECT_EQ(count.runs, 2);

  // A range cuts the run it crosses: 30 to 55 leaves 40 to 55 of the run 40 to 70. A negative
  // first frame acts like the start of the track, and a range that ends before it begins gives
  // nothing.
  EXPECT_EQ(findOctaveErrors(take.signal, track, take.setup, 30, 55),
            (std::vector<OctaveFix>{{40, 55, 2.0f}}));
  EXPECT_EQ(findOctaveErrors(take.signal, track, take.setup, -10, 19),
            (std::vector<OctaveFix>{{10, 18, 2.0f}}));
  EXPECT_TRUE(findOctaveErrors(take.signal, track, take.setup, 60, 40).empty());
}

// A range judges each voiced run it touches whole, the frames outside it as
// context, and changes only its own frames: the fixes of a range are those of
// the whole track cut to it.
TEST(OctaveCheck, ARangeGetsTheWholeTracksFixesCutToIt) {
  const Take take = makeTake(steadyF0(225.0), 1.5, vowelFormants(Vowel::e), 400.0);
  std::vector<float> track = bent(take.truth, 20, 50, 2.0f);  // as if doubled by hand
  for (int k = 70; k < 75; ++k) track[k] = 0.0f;
  track = bent(track, 90, 130, 2.0f);
  const std::vector<OctaveFix> all = check(take, track);
  ASSERT_EQ(all, (std::vector<OctaveFix>{{20, 50, 0.5f}, {90, 130, 0.5f}}));
  const std::pair<int, int> ranges[] = {{25, 45}, {0, 30}, {45, 100}, {60, 72}, {100, 150}};
  for (const auto& [first, end] : ranges) {
    std::vector<OctaveFix> expected;
    for (const OctaveFix& fix : all) {
      const int from = std::max(fix.firstFrame, first);
      const int to = std::min(fix.endFrame, end);
      if (from < to) expected.push_back({from, to, fix.factor});
    }
    EXPECT_EQ(findOctaveErrors(take.signal, track, take.setup, first, end), expected)
        << first << ".." << end;
  }
}

TEST(OctaveCheck, FindsNothingWhereThereIsNothingToJudge) {
  const Take take = makeTake(steadyF0(600.0), 1.0);
  const std::vector<float> halved = bent(take.truth, 0, 100, 0.5f);
  // Silence, an empty track, a track far longer than the signal, an unusable
  // frame interval and a signal without samples.
  EXPECT_TRUE(check(take, std::vector<float>(100, 0.0f)).empty());
  EXPECT_TRUE(check(take, {}).empty());
  std::vector<float> beyond(100000, 0.0f);
  for (std::size_t k = 500; k < beyond.size(); ++k) beyond[k] = 300.0f;
  EXPECT_TRUE(check(take, beyond).empty());
  F0Params unusable;
  unusable.frameIntervalSeconds = 0.0f;
  Take broken = take;
  broken.setup = octaveCheckSetup(unusable, rate);
  EXPECT_EQ(broken.setup.stepSamples, 0);
  EXPECT_TRUE(check(broken, halved).empty());
  Take empty = take;
  empty.signal = SignalBuffer{};
  EXPECT_TRUE(check(empty, halved).empty());
}

}  // namespace
}  // namespace talvoro::testing
