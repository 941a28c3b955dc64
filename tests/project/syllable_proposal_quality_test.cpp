// How well the proposals find the notes of generated singing. The table of
// every condition is printed by
//   build/release/tests/project/project_tests --gtest_filter='SyllableProposalQuality.*'
// and the main figures are held at margins that catch a real regression.

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "proposal_scoring.h"

namespace talvoro::testing {
namespace {

struct QualityCase {
  std::string name;
  NotePlan plan;
  double vibratoCents = 30.0;
  double vibratoHz = 5.5;
  double jitterCents = 8.0;
  double snrDecibels = 200.0;
  bool checkOctaves = false;  // the octave check before the proposals
  // Glides of this long that start at the onset, a dip of this much at every
  // join and a new vowel on every note; 0: glides of 40 ms centred on the
  // onset, all on one vowel.
  double glideFromOnsetSeconds = 0.0;
  double joinDipDecibels = 0.0;
};

std::vector<QualityCase> qualityCases() {
  std::vector<QualityCase> cases;
  NotePlan phrases;
  phrases.count = 48;
  phrases.noteSeconds = 0.4;
  phrases.phraseNotes = 4;
  phrases.lengthJitterSeconds = 0.02;
  cases.push_back({"clean", phrases});
  cases.push_back({"20 dB SNR", phrases, 30.0, 5.5, 8.0, 20.0});
  NotePlan slow = phrases;
  slow.noteSeconds = 0.7;
  slow.count = 32;
  cases.push_back({"vibrato +-90 c 4 Hz", slow, 90.0, 4.0});
  cases.push_back({"vibrato +-90 c 7 Hz", slow, 90.0, 7.0});
  NotePlan fast = phrases;
  fast.noteSeconds = 0.15;
  fast.phraseNotes = 8;
  fast.count = 64;
  cases.push_back({"fast 150 ms notes", fast, 15.0, 6.0});
  NotePlan leaps = phrases;
  leaps.octaveLeaps = true;
  leaps.lowestMidi = 50;
  leaps.highestMidi = 62;
  cases.push_back({"octave leaps", leaps});
  NotePlan repeats = phrases;
  repeats.repeatNotes = true;
  repeats.phraseNotes = 6;
  cases.push_back({"legato repeats", repeats});
  NotePlan high = phrases;
  high.lowestMidi = 67;
  high.highestMidi = 79;
  cases.push_back({"high voice", high});
  cases.push_back({"high voice, octave check", high, 30.0, 5.5, 8.0, 200.0, true});
  cases.push_back(
      {"150 ms glides from the onset", phrases, 30.0, 5.5, 8.0, 200.0, false, 0.15, 6.0});
  return cases;
}

// The rates the table is measured at: the frame period is 10 ms at 44.1 kHz
// and 220 / 22050 s at 22.05 kHz.
constexpr int rates[] = {44100, 22050};

ProposalScore runCase(const QualityCase& c, int rate) {
  SungLineRecipe recipe;
  recipe.notes = planNotes(c.plan);
  recipe.vibratoCents = c.vibratoCents;
  recipe.vibratoHz = c.vibratoHz;
  recipe.jitterCents = c.jitterCents;
  recipe.snrDecibels = c.snrDecibels;
  recipe.seed = c.plan.seed;
  if (c.glideFromOnsetSeconds > 0.0) {
    recipe.glideFromOnset = true;
    recipe.glideSeconds = c.glideFromOnsetSeconds;
    recipe.joinDipDecibels = c.joinDipDecibels;
    recipe.noteVowels = {Vowel::a, Vowel::i, Vowel::u, Vowel::e, Vowel::o};
  }
  recipe.sampleRate = rate;
  return scoreSungLine(synthSungLine(recipe), c.checkOctaves);
}

using CaseAtRate = std::pair<std::string, int>;

// Every case at every rate, once per test program run.
const std::map<CaseAtRate, ProposalScore>& scores() {
  static const std::map<CaseAtRate, ProposalScore> all = [] {
    std::map<CaseAtRate, ProposalScore> computed;
    for (const QualityCase& c : qualityCases()) {
      for (int rate : rates) computed[{c.name, rate}] = runCase(c, rate);
    }
    return computed;
  }();
  return all;
}

TEST(SyllableProposalQuality, PrintsTheTable) {
  std::printf("%-26s %6s %6s %6s %7s %7s %7s %7s %10s %9s\n", "condition", "Hz", "notes", "found",
              "matched", "prec", "recall", "F", "onset ms", "F onset");
  for (const QualityCase& c : qualityCases()) {
    for (int rate : rates) {
      const ProposalScore& s = scores().at({c.name, rate});
      std::printf("%-26s %6d %6d %6d %7d %7.3f %7.3f %7.3f %10.1f %9.3f\n", c.name.c_str(), rate,
                  s.trueNotes, s.proposed, s.matched, s.precision(), s.recall(), s.fMeasure(),
                  s.medianOnsetErrorMs, s.onsetFMeasure());
    }
  }
  EXPECT_EQ(scores().size(), qualityCases().size() * std::size(rates));
}

TEST(SyllableProposalQuality, CleanVoicesAreTranscribedNoteForNote) {
  for (int rate : rates) {
    SCOPED_TRACE(rate);
    const ProposalScore& s = scores().at({"clean", rate});
    EXPECT_GE(s.fMeasure(), 0.95);
    EXPECT_LE(s.medianOnsetErrorMs, 20.0);
  }
}

TEST(SyllableProposalQuality, NoiseAt20DbCostsLittle) {
  for (int rate : rates) {
    SCOPED_TRACE(rate);
    const ProposalScore& s = scores().at({"20 dB SNR", rate});
    EXPECT_GE(s.fMeasure(), 0.90);
    EXPECT_LE(s.medianOnsetErrorMs, 20.0);
  }
}

// A long glide that starts at the onset reaches its note late, through the
// formants of the new vowel: each note stays one, however its level was read
// on the way.
TEST(SyllableProposalQuality, LongGlidesFromTheOnsetAreOneNoteEach) {
  for (int rate : rates) {
    SCOPED_TRACE(rate);
    const ProposalScore& s = scores().at({"150 ms glides from the onset", rate});
    EXPECT_GE(s.precision(), 0.85);
    EXPECT_LE(s.medianOnsetErrorMs, 20.0);
  }
}

// Vibrato, glides, octave leaps and legato repeats must not cost the
// segmentation much; the onsets are held here, the pitch is the export's
// choice (see the table's last column).
TEST(SyllableProposalQuality, HardConditionsKeepTheirOnsets) {
  for (const QualityCase& c : qualityCases()) {
    for (int rate : rates) {
      SCOPED_TRACE(c.name + " at " + std::to_string(rate));
      EXPECT_GE(scores().at({c.name, rate}).onsetFMeasure(), 0.80);
    }
  }
}

}  // namespace
}  // namespace talvoro::testing
