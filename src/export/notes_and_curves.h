#pragma once
// Turns the syllables and tracks of a project into the score the writers
// emit: one note per used syllable, pitched by the note choice
// (transcription/note_choice.h): a syllable the user marked or moved by the
// most frequent semitone of its frames, an untouched proposal
// (VoiceProject::isUntouchedProposal) by the same vote on its steady part,
// which a wide vibrato does not split between neighbouring semitones;
// the pitch-bend and dynamics curves per segment, and each segment's
// pitch-bend range.
//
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
// The derivation reads the project and changes nothing in it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "transcription/note_choice.h"

namespace talvoro {

class VoiceProject;

// What differs between the VSQ and the other writers.
struct ScoreSettings {
  int histogramBins;         // 70 in the VSQ, 50 in the others
  bool substituteHighNotes;  // VSQ: an index above 65 takes the previous note's
  std::int32_t tickOffset;   // the tick of time 0 of the recording
};

// The settings of every writer but the VSQ (SMF, USTX, MusicXML) and of the
// notes shown before an export.
inline constexpr ScoreSettings commonScoreSettings{50, false, 0};
inline constexpr ScoreSettings vsqScoreSettings{70, true, 7680};
// The score's time base: 480 ticks per quarter note at the tempo the user
// chooses, 150 quarter notes per minute unless told otherwise, so that one
// tick is 1 / 1200 s (12 ticks are exactly one 10 ms frame).
inline constexpr std::int32_t ticksPerQuarter = 480;
inline constexpr double scoreQuartersPerMinute = 150.0;
inline constexpr std::int32_t highestVsqNoteIndex = 65;
inline constexpr std::int32_t bendUnitsPerRange = 8192;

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
  std::int32_t endFrame;              // exclusive; the note's end
  std::size_t note;                   // index into Score::notes
  std::int32_t sensitivitySemitones;  // the pitch bend's range, up and down
  std::vector<CurvePoint> bends;      // thinned bendValues
  std::vector<CurvePoint> dynamics;   // thinned dynamics values, 0..100
};

struct Score {
  std::vector<ScoreNote> notes;                       // in time order
  std::vector<NoteSegment> segments;                  // in time order, one per note
  double secondsPerFrame = 0.01;                      // seconds from one frame to the next
  double quartersPerMinute = scoreQuartersPerMinute;  // the tempo the ticks count at
};

// 100 / the largest volume, 0 when the volume is 0 everywhere.
float dynamicsScale(const VoiceProject& project);

// The regular notes, in time order, without note indices yet.
std::vector<ScoreNote> collectNotes(const VoiceProject& project);

// The notes in time order with the indices the note choice gives them
// (before the VSQ substitution): what an export would sing, for showing
// beforehand.
std::vector<ScoreNote> indexedNotes(const VoiceProject& project, const ScoreSettings& settings);

// The notes with the indices the file is written with: indexedNotes, then
// the VSQ substitution when asked for.
std::vector<ScoreNote> exportedNotes(const VoiceProject& project, const ScoreSettings& settings);

// Every step in order: notes and their indices, the VSQ substitution when
// asked for, then the segments.
Score deriveScore(const VoiceProject& project, const ScoreSettings& settings);

// The tempo meta event both writers start their timing with: delta 0, then
// FF 51 03 and the microseconds per quarter note, 60 000 000 / tempo rounded.
std::array<std::uint8_t, 7> scoreTempoEvent(double quartersPerMinute = scoreQuartersPerMinute);

// The tick nearest to a true time of the recording, in seconds from its
// start, at the tempo; times before the start give the start's tick, times
// past the last tick the last tick.
std::int32_t secondsTick(const ScoreSettings& settings, double seconds,
                         double quartersPerMinute = scoreQuartersPerMinute);

// A frame's tick: the tick nearest to its true time, frame x secondsPerFrame (at
// a period of 0.01 s and 150 BPM, tickOffset + 12 x frame). A note or segment
// lasts from the tick of its first frame to the tick of its end frame.
std::int32_t frameTick(const ScoreSettings& settings, double secondsPerFrame, std::int32_t frame,
                       double quartersPerMinute = scoreQuartersPerMinute);

// A frame's tick in `score`, at its frame period and tempo.
inline std::int32_t frameTick(const ScoreSettings& settings, const Score& score,
                              std::int32_t frame) {
  return frameTick(settings, score.secondsPerFrame, frame, score.quartersPerMinute);
}

}  // namespace talvoro
