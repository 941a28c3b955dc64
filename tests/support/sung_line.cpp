#include "support/sung_line.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double tied = 1e-9;  // a note starting where the previous ended

// Cents above MIDI note 0, so A4 without detuning is 6900, the value the contour subtracts before
// turning cents into Hz.
double levelCents(const KnownNote& note) { return 100.0 * note.midiNote + note.detuneCents; }

// Slow random pitch wobble: a fresh value every 5 ms, interpolated.
class Jitter {
 public:
  Jitter(double seconds, double cents, std::uint32_t seed) : cents_(cents) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Two spare values let at() read the one after its position: 1 s needs 200 steps and gets 202
    // values, the position is clamped to 200, and index 201 still exists.
    values_.resize(static_cast<std::size_t>(seconds / step) + 2);
    for (double& v : values_) v = uniform(generator);
  }
  double at(double t) const {
    if (cents_ == 0.0) return 0.0;
    const double position = std::clamp(t / step, 0.0, static_cast<double>(values_.size() - 2));
    const auto i = static_cast<std::size_t>(position);
    const double within = position - static_cast<double>(i);
    return cents_ * (values_[i] * (1.0 - within) + values_[i + 1] * within);
  }

 private:
  static constexpr double step = 0.005;
  double cents_;
  std::vector<double> values_;
};

bool tiedToPrevious(const std::vector<KnownNote>& notes, std::size_t i) {
  return i > 0 && std::fabs(notes[i].onsetSeconds - notes[i - 1].offsetSeconds) < tied;
}

bool tiedToNext(const std::vector<KnownNote>& notes, std::size_t i) {
  return i + 1 < notes.size() && tiedToPrevious(notes, i + 1);
}

// The note sounding at t, or notes.size().
std::size_t noteAt(const std::vector<KnownNote>& notes, double t) {
  // Finds the first note that starts after t; the one before it is the last to have started. Where
  // two notes are tied, the shared instant belongs to the later one.
  const auto later =
      std::upper_bound(notes.begin(), notes.end(), t,
                       [](double time, const KnownNote& n) { return time < n.onsetSeconds; });
  if (later == notes.begin()) return notes.size();
  const auto i = static_cast<std::size_t>(later - notes.begin()) - 1;
  return t < notes[i].offsetSeconds ? i : notes.size();
}

}  // namespace

double midiHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

F0Contour sungLineF0(const SungLineRecipe& recipe) {
  struct Line {
    std::vector<KnownNote> notes;
    Jitter jitter;
    double glideSeconds, vibratoCents, vibratoHz;
    bool glideFromOnset;
  };
  const double seconds =
      (recipe.notes.empty() ? 0.0 : recipe.notes.back().offsetSeconds) + recipe.tailSeconds;
  const auto line = std::make_shared<const Line>(
      Line{recipe.notes, Jitter(seconds, recipe.jitterCents, recipe.seed), recipe.glideSeconds,
           recipe.vibratoCents, recipe.vibratoHz, recipe.glideFromOnset});
  return [line](double t) {
    const std::vector<KnownNote>& notes = line->notes;
    const std::size_t i = noteAt(notes, t);
    if (i == notes.size()) return 0.0;
    double cents = levelCents(notes[i]);
    const double into = t - notes[i].onsetSeconds;
    if (line->glideFromOnset) {
      // The glide starts at the onset and reaches the new level after it.
      if (tiedToPrevious(notes, i) && into < line->glideSeconds) {
        const double from = levelCents(notes[i - 1]);
        cents = from + (cents - from) * into / line->glideSeconds;
      }
    } else {
      // Legato glides are centred on the onset: the note begins where the
      // pitch passes the middle between the two levels.
      const double half = 0.5 * line->glideSeconds;
      if (tiedToPrevious(notes, i) && into < half) {
        const double from = levelCents(notes[i - 1]);
        cents = from + (cents - from) * (0.5 + 0.5 * into / half);
      } else if (tiedToNext(notes, i) && notes[i].offsetSeconds - t < half) {
        const double to = levelCents(notes[i + 1]);
        cents += (to - cents) * 0.5 * (1.0 - (notes[i].offsetSeconds - t) / half);
      }
    }
    cents += line->vibratoCents * std::sin(2.0 * pi * line->vibratoHz * t) + line->jitter.at(t);
    return 440.0 * std::pow(2.0, (cents - 6900.0) / 1200.0);
  };
}

F0Contour sungLineFrameTruth(const SungLineRecipe& recipe) {
  constexpr double unsureSeconds = 0.030;
  // The phrases: runs of notes each starting where the previous one ends.
  std::vector<std::pair<double, double>> phrases;
  for (std::size_t i = 0; i < recipe.notes.size(); ++i) {
    if (i > 0 && tiedToPrevious(recipe.notes, i)) {
      phrases.back().second = recipe.notes[i].offsetSeconds;
    } else {
      phrases.emplace_back(recipe.notes[i].onsetSeconds, recipe.notes[i].offsetSeconds);
    }
  }
  return [f0 = sungLineF0(recipe), phrases](double t) {
    for (const auto& [start, end] : phrases) {
      if (std::fabs(t - start) < unsureSeconds || std::fabs(t - end) < unsureSeconds) return -1.0;
    }
    return f0(t);
  };
}

const char* sungLineLyric(const SungLineRecipe& recipe, std::size_t note) {
  if (!recipe.noteVowels.empty()) {
    return vowelKana(recipe.noteVowels[note % recipe.noteVowels.size()]);
  }
  return recipe.formants == vowelI() ? vowelKana(Vowel::i) : vowelKana(Vowel::a);
}

namespace {

// The formants of a line with a vowel per note: those of the note begun last,
// moving from the previous note's over the change time after its onset.
FormantContour noteVowelFormants(const SungLineRecipe& recipe) {
  std::vector<double> onsets;
  for (const KnownNote& note : recipe.notes) onsets.push_back(note.onsetSeconds);
  std::vector<std::vector<Formant>> sets;
  for (std::size_t k = 0; k < recipe.notes.size(); ++k) {
    sets.push_back(vowelFormants(recipe.noteVowels[k % recipe.noteVowels.size()]));
  }
  if (sets.empty()) sets.push_back(vowelFormants(recipe.noteVowels.front()));
  const double change = recipe.vowelChangeSeconds;
  return [onsets = std::move(onsets), sets = std::move(sets), change](double t) {
    const auto later = std::upper_bound(onsets.begin(), onsets.end(), t);
    if (later == onsets.begin()) return sets.front();
    const auto k = static_cast<std::size_t>(later - onsets.begin()) - 1;
    const double into = t - onsets[k];
    if (k == 0 || change <= 0.0 || into >= change) return sets[k];
    const double w = into / change;
    std::vector<Formant> moving = sets[k];
    for (std::size_t j = 0; j < moving.size() && j < sets[k - 1].size(); ++j) {
      moving[j].frequencyHz = sets[k - 1][j].frequencyHz * (1.0 - w) + sets[k][j].frequencyHz * w;
      moving[j].bandwidthHz = sets[k - 1][j].bandwidthHz * (1.0 - w) + sets[k][j].bandwidthHz * w;
    }
    return moving;
  };
}

// `gain` at time t of note i, faded in after the onset of its phrase and out
// before the phrase's end.
double fadedAtPhraseEdges(double gain, const SungLineRecipe& recipe,
                          const std::vector<KnownNote>& notes, std::size_t i, double t) {
  if (!(recipe.fadeSeconds > 0)) return gain;
  const KnownNote& note = notes[i];
  if (!tiedToPrevious(notes, i))
    gain *= std::min(1.0, (t - note.onsetSeconds) / recipe.fadeSeconds);
  if (!tiedToNext(notes, i)) gain *= std::min(1.0, (note.offsetSeconds - t) / recipe.fadeSeconds);
  return gain;
}

// `gain` at time t of note i, dipped around its own legato onset and the next
// note's: by the repeat's dip where the pitch stays, the join's where it moves.
double dippedAtLegatoJoins(double gain, const SungLineRecipe& recipe,
                           const std::vector<KnownNote>& notes, std::size_t i, double t) {
  for (std::size_t j : {i, i + 1}) {
    if (j >= notes.size() || !tiedToPrevious(notes, j)) continue;
    const bool repeat = notes[j].midiNote == notes[j - 1].midiNote;
    const double dip = repeat ? recipe.repeatDipDecibels : recipe.joinDipDecibels;
    if (dip == 0.0) continue;
    const double from = std::fabs(t - notes[j].onsetSeconds) / (0.5 * recipe.repeatDipSeconds);
    if (from >= 1.0) continue;
    const double bump = 0.5 * (1.0 + std::cos(pi * from));
    gain *= std::pow(10.0, -dip * bump / 20.0);
  }
  return gain;
}

}  // namespace

SungLine synthSungLine(const SungLineRecipe& recipe) {
  SungLine line;
  line.sampleRate = recipe.sampleRate;
  line.notes = recipe.notes;
  const std::vector<KnownNote>& notes = line.notes;
  const double seconds = (notes.empty() ? 0.0 : notes.back().offsetSeconds) + recipe.tailSeconds;

  VoiceRecipe voice;
  voice.sampleRate = recipe.sampleRate;
  voice.seconds = seconds;
  voice.formants = recipe.formants;
  if (!recipe.noteVowels.empty()) voice.formantsAt = noteVowelFormants(recipe);
  voice.peak = recipe.peak;
  voice.sourceCornerHz = recipe.sourceCornerHz;
  voice.breathHnrDb = recipe.breathHnrDb;
  voice.breathFollowsVoice = recipe.breathFollowsVoice;
  voice.breathSeed = recipe.seed + 2;
  voice.f0 = sungLineF0(recipe);
  line.samples = synthVoice(voice);

  // Volume: fades at the phrase edges, dips at legato repeats (and joins),
  // the slow wobble.
  const double rate = recipe.sampleRate;
  for (std::size_t s = 0; s < line.samples.size(); ++s) {
    const double t = static_cast<double>(s) / rate;
    const std::size_t i = noteAt(notes, t);
    if (i == notes.size()) continue;
    double gain = fadedAtPhraseEdges(1.0, recipe, notes, i, t);
    gain = dippedAtLegatoJoins(gain, recipe, notes, i, t);
    if (recipe.wobbleDecibels != 0.0) {
      gain *=
          std::pow(10.0, recipe.wobbleDecibels * std::sin(2.0 * pi * recipe.wobbleHz * t) / 20.0);
    }
    line.samples[s] = static_cast<float>(line.samples[s] * gain);
  }

  if (recipe.snrDecibels < 150.0) addNoiseAtSnr(line.samples, recipe.snrDecibels, recipe.seed + 1);
  return line;
}

std::vector<std::uint8_t> sungLineWav(const SungLineRecipe& recipe) {
  const SungLine line = synthSungLine(recipe);
  WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(line.sampleRate);
  return makeWav16(layout, pcm16(line.samples));
}

std::vector<KnownNote> planNotes(const NotePlan& plan) {
  std::mt19937 generator(plan.seed);
  std::uniform_int_distribution<int> pitch(plan.lowestMidi, plan.highestMidi);
  std::uniform_real_distribution<double> detune(-plan.largestDetuneCents, plan.largestDetuneCents);
  // Lengths have their own generator, so changing the length jitter leaves the pitches and
  // detunings of a seed as they were.
  std::mt19937 lengthGenerator(plan.seed + 1);
  std::uniform_real_distribution<double> lengthJitter(-plan.lengthJitterSeconds,
                                                      plan.lengthJitterSeconds);
  std::vector<KnownNote> notes;
  double t = 0.2;
  for (int i = 0; i < plan.count; ++i) {
    KnownNote note;
    note.onsetSeconds = t;
    note.offsetSeconds = t + plan.noteSeconds + lengthJitter(lengthGenerator);
    note.detuneCents = detune(generator);
    const bool phraseStart = plan.phraseNotes > 0 && i > 0 && i % plan.phraseNotes == 0;
    if (phraseStart) {
      // t already includes the gap, so the silence between phrases is gapSeconds plus
      // breathSeconds.
      note.onsetSeconds += plan.breathSeconds;
      note.offsetSeconds += plan.breathSeconds;
    }
    const bool second = i % 2 == 1 && !phraseStart;
    if (second && plan.repeatNotes) {
      note.midiNote = notes.back().midiNote;
    } else if (second && plan.octaveLeaps) {
      const int previous = notes.back().midiNote;
      // Leaps up unless the previous note is within five semitones of the top. With 74 as the
      // highest, 68 goes up to 80, beyond the drawn range, and 69 goes down to 57.
      note.midiNote = previous + 6 <= plan.highestMidi ? previous + 12 : previous - 12;
    } else {
      // Draws again on the previous pitch, so that no repeat arises by chance. The range must hold
      // at least two pitches, or the loop cannot end.
      do {
        note.midiNote = pitch(generator);
      } while (!notes.empty() && note.midiNote == notes.back().midiNote);
    }
    notes.push_back(note);
    t = note.offsetSeconds + plan.gapSeconds;
  }
  return notes;
}

}  // namespace talvoro::testing
