// The widened generator: what each new part of a recipe makes, and that the
// recipes made before it still make the same samples.

#include "support/sung_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace talvoro::testing {
namespace {

// Two legato notes, A3 then C4, then a rest and a third note.
SungLineRecipe twoNotesAndOne() {
  SungLineRecipe recipe;
  recipe.notes = {{0.2, 0.7, 57}, {0.7, 1.2, 60}, {1.5, 2.0, 62}};
  recipe.vibratoCents = 0.0;
  return recipe;
}

double centsOf(double hz) { return 1200.0 * std::log2(hz / 440.0) + 6900.0; }

TEST(SungLine, GlidesAreCentredOnTheOnsetOrStartAtIt) {
  SungLineRecipe centred = twoNotesAndOne();
  centred.glideSeconds = 0.1;
  const F0Contour f0 = sungLineF0(centred);
  EXPECT_NEAR(centsOf(f0(0.6499)), 5700.0, 0.1);
  EXPECT_NEAR(centsOf(f0(0.7)), 5850.0, 0.1);  // half way at the onset
  EXPECT_NEAR(centsOf(f0(0.75)), 6000.0, 0.1);

  SungLineRecipe fromOnset = centred;
  fromOnset.glideFromOnset = true;
  const F0Contour late = sungLineF0(fromOnset);
  EXPECT_NEAR(centsOf(late(0.69)), 5700.0, 0.1);
  EXPECT_NEAR(centsOf(late(0.7)), 5700.0, 0.1);  // the glide starts at the onset
  EXPECT_NEAR(centsOf(late(0.75)), 5850.0, 0.1);
  EXPECT_NEAR(centsOf(late(0.8)), 6000.0, 0.1);
  EXPECT_EQ(late(1.3), 0.0);  // the rest
}

// The truth leaves the fading edges of each phrase unscored and the join
// inside a phrase scored.
TEST(SungLine, FrameTruthLeavesThePhraseEdgesUnscored) {
  const SungLineRecipe recipe = twoNotesAndOne();
  const F0Contour truth = sungLineFrameTruth(recipe);
  const F0Contour f0 = sungLineF0(recipe);
  EXPECT_EQ(truth(0.1), 0.0);
  EXPECT_EQ(truth(0.21), -1.0);
  EXPECT_EQ(truth(0.235), f0(0.235));
  EXPECT_EQ(truth(0.7), f0(0.7));
  EXPECT_EQ(truth(1.18), -1.0);
  EXPECT_EQ(truth(1.49), -1.0);
  EXPECT_EQ(truth(1.6), f0(1.6));
}

double rmsOver(const SungLine& line, double from, double to) {
  const auto first = static_cast<std::size_t>(from * line.sampleRate);
  const auto last = static_cast<std::size_t>(to * line.sampleRate);
  double sum = 0.0;
  for (std::size_t i = first; i < last; ++i)
    sum += static_cast<double>(line.samples[i]) * line.samples[i];
  return std::sqrt(sum / static_cast<double>(last - first));
}

// A join dip lowers the level around the onset by about its depth; a wobble
// moves the level of a held note slowly.
TEST(SungLine, DipsAtJoinsAndTheWobbleShapeTheLevel) {
  const SungLineRecipe plain = twoNotesAndOne();
  SungLineRecipe dipped = plain;
  dipped.joinDipDecibels = 6.0;
  const double ratioDb = 20.0 * std::log10(rmsOver(synthSungLine(dipped), 0.695, 0.705) /
                                           rmsOver(synthSungLine(plain), 0.695, 0.705));
  EXPECT_NEAR(ratioDb, -6.0, 0.5);

  SungLineRecipe held;
  held.notes = {{0.2, 2.2, 57}};
  held.vibratoCents = 0.0;
  held.wobbleDecibels = 3.0;
  held.wobbleHz = 0.5;  // crest at 0.5 s, trough at 1.5 s
  const SungLine line = synthSungLine(held);
  EXPECT_NEAR(20.0 * std::log10(rmsOver(line, 0.45, 0.55) / rmsOver(line, 1.45, 1.55)), 6.0, 0.5);
}

TEST(SungLine, EachNoteIsSungOnItsVowelWithItsLyric) {
  SungLineRecipe recipe = twoNotesAndOne();
  EXPECT_STREQ(sungLineLyric(recipe, 0), "あ");
  recipe.formants = vowelI();
  EXPECT_STREQ(sungLineLyric(recipe, 2), "い");
  recipe.noteVowels = {Vowel::o, Vowel::e};
  EXPECT_STREQ(sungLineLyric(recipe, 0), "お");
  EXPECT_STREQ(sungLineLyric(recipe, 1), "え");
  EXPECT_STREQ(sungLineLyric(recipe, 2), "お");
  // A note on /o/ and one on /a/ sound different at the same pitch.
  recipe.notes[1].midiNote = 57;
  recipe.noteVowels = {Vowel::a, Vowel::o};
  const SungLine vowels = synthSungLine(recipe);
  recipe.noteVowels = {Vowel::a, Vowel::a};
  const SungLine one = synthSungLine(recipe);
  const auto secondToFirst = [](const SungLine& line) {
    return rmsOver(line, 0.8, 1.1) / rmsOver(line, 0.3, 0.6);
  };
  EXPECT_NEAR(secondToFirst(one), 1.0, 0.01);
  EXPECT_GT(std::fabs(secondToFirst(vowels) - 1.0), 0.05);
}

// The recipes of the tests written before the generator grew make the same
// samples bit for bit: a checksum of lines and voices of every older kind.
// How much of a dark source passes the formants changes from note to note
// (a high /i/ keeps little of it), while breath set against the whole take
// does not follow: it drowns such a note. Breath that follows the voice stays
// the same distance below it on every note.
TEST(SungLine, BreathCanFollowTheVoiceFromNoteToNote) {
  SungLineRecipe recipe;
  recipe.sampleRate = 44100;
  recipe.notes = {{0.2, 1.2, 52}, {1.5, 2.5, 81}};
  recipe.noteVowels = {Vowel::a, Vowel::i};
  recipe.sourceCornerHz = 70.0;
  recipe.breathHnrDb = 12.0;
  SungLineRecipe clean = recipe;
  clean.breathHnrDb = 0.0;
  const std::vector<float> voice = synthSungLine(clean).samples;
  // The voice's part of each note and the breath beside it, in dB.
  const auto noteHnr = [&](const std::vector<float>& breathy) {
    double shared = 0.0;
    double own = 0.0;
    for (std::size_t i = 0; i < voice.size(); ++i) {
      shared += static_cast<double>(breathy[i]) * voice[i];
      own += static_cast<double>(voice[i]) * voice[i];
    }
    const double scale = shared / own;  // both are scaled to the same peak
    std::vector<double> hnr;
    for (const KnownNote& note : recipe.notes) {
      double voicePower = 0.0;
      double breathPower = 0.0;
      for (auto i = static_cast<std::size_t>(note.onsetSeconds * recipe.sampleRate);
           i < static_cast<std::size_t>(note.offsetSeconds * recipe.sampleRate); ++i) {
        const double v = scale * voice[i];
        voicePower += v * v;
        breathPower += (breathy[i] - v) * (breathy[i] - v);
      }
      hnr.push_back(10.0 * std::log10(voicePower / breathPower));
    }
    return hnr;
  };
  const std::vector<double> held = noteHnr(synthSungLine(recipe).samples);
  EXPECT_LT(held[1], held[0] - 6.0);  // the high note drowns
  recipe.breathFollowsVoice = true;
  for (const double hnr : noteHnr(synthSungLine(recipe).samples)) EXPECT_NEAR(hnr, 12.0, 2.0);
}

TEST(SungLine, OlderRecipesMakeTheSameSamples) {
  std::uint64_t hash = 1469598103934665603ull;
  const auto mix = [&](const std::vector<float>& samples) {
    for (const float v : samples) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  };
  for (const int rate : {44100, 22050}) {
    NotePlan plan;
    plan.count = 20;
    plan.phraseNotes = 4;
    plan.lengthJitterSeconds = 0.02;
    SungLineRecipe line;
    line.notes = planNotes(plan);
    line.sampleRate = rate;
    line.jitterCents = 8;
    mix(synthSungLine(line).samples);
    plan.repeatNotes = true;
    line.notes = planNotes(plan);
    line.snrDecibels = 20;
    mix(synthSungLine(line).samples);
    VoiceRecipe voice;
    voice.sampleRate = rate;
    voice.f0 = melodyF0();
    voice.seconds = 3;
    voice.breathHnrDb = 12;
    mix(synthVoice(voice));
    voice.formants = vowelA();
    voice.sourceCornerHz = 300;
    mix(synthVoice(voice));
  }
  EXPECT_EQ(hash, 0xc2d7f6c995746004ull);
}

}  // namespace
}  // namespace talvoro::testing
