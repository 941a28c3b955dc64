#pragma once
// Generated singing with known notes: a line of notes (onset, offset, MIDI
// pitch) sung with the voice of synth_voice.h, with vibrato, glides between
// legato notes, pitch jitter, a volume dip where a syllable is repeated
// legato, short fades at the edges of every phrase and optional noise. The
// notes come back with the samples, so a transcription can be scored against
// them.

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
