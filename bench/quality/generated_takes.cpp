#include "quality/generated_takes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/number_text.h"
#include "support/wav_fixture.h"

namespace talvoro::quality {

namespace {

using testing::NotePlan;
using testing::SungLineRecipe;
using testing::Vowel;

// A vowel per note, drawn from `seed`, never the same twice in a row.
std::vector<Vowel> drawnVowels(std::size_t count, std::uint32_t seed) {
  constexpr Vowel all[] = {Vowel::a, Vowel::i, Vowel::u, Vowel::e, Vowel::o};
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> pick(0, 4);
  std::vector<Vowel> vowels;
  while (vowels.size() < count) {
    const Vowel v = all[pick(generator)];
    if (vowels.empty() || vowels.back() != v) vowels.push_back(v);
  }
  return vowels;
}

// Phrases of four legato notes of about 0.4 s.
NotePlan phrasePlan(std::uint32_t seed) {
  NotePlan plan;
  plan.count = 48;
  plan.noteSeconds = 0.4;
  plan.phraseNotes = 4;
  plan.lengthJitterSeconds = 0.02;
  plan.seed = seed;
  return plan;
}

SungLineRecipe recipeOf(const NotePlan& plan) {
  SungLineRecipe recipe;
  recipe.sampleRate = 44100;
  recipe.notes = testing::planNotes(plan);
  recipe.jitterCents = 8.0;
  recipe.seed = plan.seed;
  return recipe;
}

// The widened voice: a vowel per note, glides of 80 ms starting at the
// onset, 3 dB dips at the joins.
SungLineRecipe widened(const NotePlan& plan) {
  SungLineRecipe recipe = recipeOf(plan);
  recipe.noteVowels = drawnVowels(recipe.notes.size(), plan.seed + 11);
  recipe.glideFromOnset = true;
  recipe.glideSeconds = 0.08;
  recipe.joinDipDecibels = 3.0;
  return recipe;
}

}  // namespace

std::vector<GeneratedCondition> generatedConditions() {
  std::vector<GeneratedCondition> conditions;
  const auto add = [&](std::string name, SungLineRecipe recipe, int channels = 1) {
    conditions.push_back({std::move(name), std::move(recipe), channels});
  };

  // The voice the proposals' tests are measured on: one vowel, 40 ms glides
  // centred on the onset, 18 dB dips at repeats.
  add("gen_old_voice", recipeOf(phrasePlan(7)));

  add("gen_glide80_onset_dip3", widened(phrasePlan(21)));
  {
    SungLineRecipe r = widened(phrasePlan(22));
    r.glideSeconds = 0.05;
    r.joinDipDecibels = 0.0;
    add("gen_glide50_onset_dip0", r);
  }
  {
    SungLineRecipe r = widened(phrasePlan(23));
    r.glideSeconds = 0.15;
    r.joinDipDecibels = 6.0;
    add("gen_glide150_onset_dip6", r);
  }
  {
    SungLineRecipe r = widened(phrasePlan(24));
    r.glideFromOnset = false;
    r.glideSeconds = 0.2;
    r.joinDipDecibels = 0.0;
    add("gen_glide200_centred_dip0", r);
  }
  {
    NotePlan plan = phrasePlan(25);
    plan.repeatNotes = true;
    plan.phraseNotes = 6;
    SungLineRecipe r = widened(plan);
    r.repeatDipDecibels = 6.0;
    add("gen_repeats_dip6", r);
  }
  {
    // Held notes of 1.2 s with a slow level wobble: each stays one note.
    NotePlan plan = phrasePlan(26);
    plan.count = 24;
    plan.noteSeconds = 1.2;
    plan.phraseNotes = 3;
    SungLineRecipe r = widened(plan);
    r.wobbleDecibels = 3.0;
    r.wobbleHz = 1.3;
    add("gen_held_wobble3", r);
  }

  // The octave check's hard cases, all on the widened voice.
  {
    SungLineRecipe r = widened(phrasePlan(31));
    r.breathHnrDb = 12.0;
    add("gen_breathy", r);
  }
  {
    SungLineRecipe r = widened(phrasePlan(32));
    r.sourceCornerHz = 400.0;
    add("gen_bright", r);
  }
  {
    NotePlan plan = phrasePlan(33);
    plan.count = 32;
    plan.noteSeconds = 0.7;
    SungLineRecipe r = widened(plan);
    r.vibratoCents = 90.0;
    r.vibratoHz = 5.5;
    add("gen_vibrato90", r);
  }
  {
    SungLineRecipe r = widened(phrasePlan(34));
    r.sampleRate = 22050;
    r.snrDecibels = 20.0;
    add("gen_snr20_22k", r);
  }
  {
    SungLineRecipe r = widened(phrasePlan(35));
    r.sampleRate = 48000;
    add("gen_stereo_48k", r, 2);
  }
  {
    // A three-minute take sung between 150 and 600 Hz (MIDI 51-73), notes
    // of 0.6-1.8 s, by a slightly brighter voice.
    NotePlan plan = phrasePlan(36);
    plan.count = 144;
    plan.noteSeconds = 1.2;
    plan.lengthJitterSeconds = 0.6;
    plan.phraseNotes = 6;
    plan.lowestMidi = 51;
    plan.highestMidi = 73;
    SungLineRecipe r = widened(plan);
    r.sourceCornerHz = 200.0;
    add("gen_range_150_600", r);
  }
  {
    NotePlan plan = phrasePlan(37);
    plan.lowestMidi = 67;
    plan.highestMidi = 81;
    add("gen_high_voice", widened(plan));
  }
  {
    // A dark, breathy high voice (330-880 Hz), its breath 12 dB below it,
    // which the tracker often hears an octave low.
    NotePlan plan = phrasePlan(38);
    plan.lowestMidi = 64;
    plan.highestMidi = 81;
    SungLineRecipe r = widened(plan);
    r.sourceCornerHz = 70.0;
    r.breathHnrDb = 12.0;
    r.breathFollowsVoice = true;
    add("gen_breathy_high", r);
  }
  return conditions;
}

QualityTake writeGeneratedTake(const GeneratedCondition& condition, const std::string& folder) {
  const testing::SungLine line = testing::synthSungLine(condition.recipe);
  const auto toPcm = [](double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
  };
  std::vector<std::int16_t> pcm;
  if (condition.channels == 2) {
    // The right channel: 0.8 of the left, 10 samples later.
    constexpr std::size_t delay = 10;
    pcm.reserve(2 * line.samples.size());
    for (std::size_t i = 0; i < line.samples.size(); ++i) {
      pcm.push_back(toPcm(line.samples[i]));
      pcm.push_back(toPcm(i >= delay ? 0.8 * line.samples[i - delay] : 0.0));
    }
  } else {
    for (const float v : line.samples) pcm.push_back(toPcm(v));
  }
  testing::WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(line.sampleRate);
  layout.channels = static_cast<std::uint16_t>(condition.channels);
  QualityTake take;
  take.name = condition.name;
  take.recordingPath = (std::filesystem::path(folder) / (condition.name + ".wav")).string();
  testing::writeFile(take.recordingPath, testing::makeWav16(layout, pcm));
  for (std::size_t k = 0; k < line.notes.size(); ++k) {
    const testing::KnownNote& note = line.notes[k];
    take.notes.push_back({note.onsetSeconds, note.offsetSeconds,
                          note.midiNote + note.detuneCents / 100.0,
                          testing::sungLineLyric(condition.recipe, k)});
  }
  // The known notes beside it, in the corpus's columns, so that the folder
  // kept with --generated-dir is a corpus folder any scorer reads.
  std::ofstream known(std::filesystem::path(folder) / (condition.name + ".notes.csv"),
                      std::ios::binary | std::ios::trunc);
  known << "onset,offset,midi,kana\n";
  for (const TakeNote& note : take.notes) {
    known << fixedText(note.onsetSeconds, 4) << ',' << fixedText(note.offsetSeconds, 4) << ','
          << fixedText(note.midi, 2) << ',' << note.lyric << '\n';
  }
  const testing::F0Contour truth = testing::sungLineFrameTruth(condition.recipe);
  take.truth = [truth](double seconds) { return static_cast<float>(truth(seconds)); };
  return take;
}

}  // namespace talvoro::quality
