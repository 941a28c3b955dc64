#pragma once
// Generated singing with known notes: a line of notes (onset, offset, MIDI
// pitch) sung with the voice of synth_voice.h, with vibrato, glides between
// legato notes (centred on the onset or starting at it), pitch jitter, a
// volume dip where a syllable is repeated legato (and, if asked, at every
// legato join), a vowel per note, a slow level wobble, short fades at the
// edges of every phrase and optional noise. The notes come back with the
// samples, and the F0 with them (sungLineF0, sungLineFrameTruth), so a
// transcription and an F0 track can be scored against them.

#include <cstdint>
#include <vector>

#include "support/synth_voice.h"

namespace talvoro::testing {

struct KnownNote {
  double onsetSeconds = 0;
  double offsetSeconds = 0;
  int midiNote = 69;         // the sung pitch's nearest semitone
  double detuneCents = 0.0;  // how far the sung level lies from it
};

struct SungLineRecipe {
  int sampleRate = 22050;
  std::vector<KnownNote> notes;  // in time order, not overlapping
  double vibratoCents = 30.0;    // depth, ± cents
  double vibratoHz = 5.5;
  // Between legato notes (one starting where the previous ends), centred on
  // the onset.
  double glideSeconds = 0.04;
  double jitterCents = 0.0;  // per-period random pitch deviation, ± cents
  // Where a note starts where the previous one ends on the same pitch (a
  // repeated syllable), the volume dips this much over this time around the
  // onset.
  double repeatDipDecibels = 18.0;
  double repeatDipSeconds = 0.06;
  // A legato glide that starts at the onset and reaches the new level
  // `glideSeconds` later, instead of being centred on the onset.
  bool glideFromOnset = false;
  // At every legato join to a new pitch the volume dips this much over
  // `repeatDipSeconds` around the onset (a new syllable sung legato).
  double joinDipDecibels = 0.0;
  // A vowel per note: note k is sung on noteVowels[k % size]; the formants
  // move to the new vowel over `vowelChangeSeconds` from the onset. Empty:
  // every note on `formants`.
  std::vector<Vowel> noteVowels;
  double vowelChangeSeconds = 0.03;
  // A slow wobble of the level on held notes: ± this many dB at wobbleHz.
  double wobbleDecibels = 0.0;
  double wobbleHz = 1.3;
  // The source (synth_voice.h): its brightness and its breathiness.
  double sourceCornerHz = 100.0;
  double breathHnrDb = 0.0;
  bool breathFollowsVoice = false;
  double fadeSeconds = 0.015;  // at the edges of every phrase
  double tailSeconds = 0.3;    // silence after the last note
  double snrDecibels = 200.0;  // white noise relative to the sung parts' power
  std::uint32_t seed = 1;
  std::vector<Formant> formants = vowelA();
  double peak = 12000.0;
};

struct SungLine {
  int sampleRate = 0;
  std::vector<float> samples;
  std::vector<KnownNote> notes;
};

SungLine synthSungLine(const SungLineRecipe& recipe);

// synthSungLine rounded to 16-bit samples, as a mono PCM WAV file at its rate.
std::vector<std::uint8_t> sungLineWav(const SungLineRecipe& recipe);

// The F0 the line is sung at (0 in silence), as synthSungLine sings it.
F0Contour sungLineF0(const SungLineRecipe& recipe);

// The frame truth of the line: sungLineF0, except -1 (not scored) within
// 30 ms of the start and the end of every phrase, where the voice fades.
F0Contour sungLineFrameTruth(const SungLineRecipe& recipe);

// The lyric of note k: the kana of its vowel (あ without a vowel per note,
// unless the line is sung on vowelI()).
const char* sungLineLyric(const SungLineRecipe& recipe, std::size_t note);

// Hz of a MIDI note (A4 = 69 = 440 Hz).
double midiHz(double midiNote);

// Note lists for the usual test lines. Each starts at 0.2 s.
struct NotePlan {
  int count = 40;
  double noteSeconds = 0.4;
  // Each note up to this much longer or shorter at random, so that onsets
  // fall anywhere between frames.
  double lengthJitterSeconds = 0.0;
  double gapSeconds = 0.0;      // silence between notes; 0: legato
  int phraseNotes = 0;          // notes of a phrase; 0: one phrase
  double breathSeconds = 0.25;  // silence between phrases
  int lowestMidi = 55;
  int highestMidi = 74;
  double largestDetuneCents = 15.0;
  bool repeatNotes = false;  // every other note repeats the one before
  bool octaveLeaps = false;  // every other note leaps an octave
  std::uint32_t seed = 7;
};
std::vector<KnownNote> planNotes(const NotePlan& plan);

}  // namespace talvoro::testing
