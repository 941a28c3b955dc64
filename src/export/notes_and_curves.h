#pragma once
// Turns the syllables and tracks of a project into the score both writers
// emit: one note per used syllable, the pitch-bend and dynamics curves per
// segment, and each segment's pitch-bend range.
//
//   semitones(f) = 12 * ln(f / 55) * invLn2      (single precision throughout)
//   noteIndex    = most frequent rounded semitones(F0) inside the syllable,
//                  over bins 1 .. B-1, ties to the higher bin; a note without
//                  a vote takes the previous note's, a leading one the first
//                  voted note's, and 27 (MIDI note 60) when no note has a vote
//   sensitivity  = trunc(max(up, down)) + 1, up/down the segment's largest
//                  deviation above/below the note, 1 with no voiced frame
//   bendValue    = round((semitones(F0) - noteIndex) * 8192 / sensitivity)
//   dynamics     = trunc(volume * 100 / largest volume)
//
// A segment runs from the previous note's end (frame 0 for the first) to its
// own note's end. Curve values are thinned per segment: a value is kept for
// the segment's first frame and whenever it differs from the last one kept.
//
// Syllable tables that edge drags left irregular are made regular first:
// start and end are clamped to 0 .. N-1, a note overlapping an earlier one
// starts at that one's end, and notes left empty are dropped.
//
// The derivation writes each used syllable's `note` field and nothing else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace talvoro {

class VoiceProject;

// What differs between the two writers.
struct ScoreSettings {
  int histogramBins;         // 50 in the SMF, 70 in the VSQ
  bool substituteHighNotes;  // VSQ: an index above 65 takes the previous note's
  std::int32_t tickOffset;   // the tick of time 0 of the recording
};

inline constexpr ScoreSettings smfScoreSettings{50, false, 0};
inline constexpr ScoreSettings vsqScoreSettings{70, true, 7680};
// The score's time base: 480 ticks per quarter note at the tempo the user
// chooses, 150 quarter notes per minute unless told otherwise, so that one
// tick is 1 / 1200 s (12 ticks are exactly one 10 ms frame).
inline constexpr std::int32_t ticksPerQuarter = 480;
inline constexpr double scoreQuartersPerMinute = 150.0;
inline constexpr std::int32_t highestVsqNoteIndex = 65;
inline constexpr std::int32_t bendUnitsPerRange = 8192;
inline constexpr std::int32_t midiNoteOfIndex0 = 33;  // 55 Hz
inline constexpr std::int32_t unsungNoteIndex = 27;   // MIDI note 60, when nothing was sung

struct ScoreNote {
  int slot;  // syllable slot, 0 .. the table's slot count - 1
  std::int32_t startFrame;
  std::int32_t endFrame;   // exclusive
  std::string_view lyric;  // CP932 bytes of the slot's lyric, without the NUL
  std::int32_t noteIndex;  // semitones above 55 Hz; MIDI note = noteIndex + 33
};

struct CurvePoint {
  std::int32_t frame;
  std::int32_t value;
};

struct NoteSegment {
  std::int32_t firstFrame;
  std::int32_t endFrame;             // exclusive; the note's end
  std::size_t note;                  // index into Score::notes
  std::int32_t sensitivity;          // semitones
  std::vector<CurvePoint> bends;     // thinned bendValues
  std::vector<CurvePoint> dynamics;  // thinned dynamics values, 0..100
};

struct Score {
  std::vector<ScoreNote> notes;                       // in time order
  std::vector<NoteSegment> segments;                  // in time order, one per note
  double framePeriod = 0.01;                          // seconds from one frame to the next
  double quartersPerMinute = scoreQuartersPerMinute;  // the tempo the ticks count at
};

// 12 * log2(hz / 55) the way every step computes it.
float semitonesAbove55(float hz, float invLn2);

// 100 / the largest volume, 0 when the volume is 0 everywhere.
float dynamicsScale(const VoiceProject& project);

// The regular notes, in time order, without note indices yet.
std::vector<ScoreNote> collectNotes(const VoiceProject& project);

// The histogram vote over the frames start..end-1; nothing when no frame votes
// for a bin that can be chosen (no voiced frame, or only F0 below 55 Hz).
std::optional<std::int32_t> chooseNoteIndex(const VoiceProject& project, std::int32_t startFrame,
                                            std::int32_t endFrame, int histogramBins);

// The notes in time order with the indices the histogram vote and the rule
// for unsung notes give them (before the VSQ substitution), without writing
// them to the syllables: what an export would sing, for showing beforehand.
std::vector<ScoreNote> indexedNotes(const VoiceProject& project, const ScoreSettings& settings);

// Every step in order: notes and their indices (written to the syllables),
// the VSQ substitution when asked for, then the segments.
Score deriveScore(VoiceProject& project, const ScoreSettings& settings);

// The tempo meta event both writers start their timing with: delta 0, then
// FF 51 03 and the microseconds per quarter note, 60 000 000 / tempo rounded.
std::array<std::uint8_t, 7> scoreTempoEvent(double quartersPerMinute = scoreQuartersPerMinute);

// The tick nearest to a true time of the recording, in seconds from its
// start, at the tempo; times before the start give the start's tick, times
// past the last tick the last tick.
std::int32_t secondsTick(const ScoreSettings& settings, double seconds,
                         double quartersPerMinute = scoreQuartersPerMinute);

// A frame's tick: the tick nearest to its true time, frame x framePeriod (at
// a period of 0.01 s and 150 BPM, tickOffset + 12 x frame). A note or segment
// lasts from the tick of its first frame to the tick of its end frame.
std::int32_t frameTick(const ScoreSettings& settings, double framePeriod, std::int32_t frame,
                       double quartersPerMinute = scoreQuartersPerMinute);

// A frame's tick in `score`, at its frame period and tempo.
inline std::int32_t frameTick(const ScoreSettings& settings, const Score& score,
                              std::int32_t frame) {
  return frameTick(settings, score.framePeriod, frame, score.quartersPerMinute);
}

}  // namespace talvoro
