#pragma once
// From notes in ticks to notated 4/4 measures on a grid of 8th, 16th or 32nd
// notes:
//
// 1. Each note's start and end go to the nearest grid line (not its length,
//    so rounding errors do not add up and the total time is kept).
// 2. A note that collapses gets one grid step, taken from the gap after it
//    or from the next note; when that would empty the next note, the shorter
//    of the two (in ticks) is left out.
// 3. Gaps become rests, from bar 1 on; the last measure is filled with rests.
// 4. Notes and rests are cut at bar lines and into lengths that one note
//    value (plain or dotted) can show, the longest first; the pieces of a
//    note are tied, and only the first carries the lyric. An empty measure is
//    one measure rest.

#include <cstdint>
#include <string>
#include <vector>

namespace talvoro {

struct TickNote {
  std::int64_t start;  // ticks, 480 per quarter
  std::int64_t end;
  int midi;
  std::string lyric;  // UTF-8
};

struct NoteValue {
  int steps;
  const char* type;  // "whole", "half", "quarter", "eighth", "16th", "32nd"
  int dots;
};

struct NotatedPiece {
  bool rest = false;
  bool measureRest = false;  // a whole empty measure
  int midi = 0;
  int steps = 0;
  NoteValue value{};      // unset for a measure rest
  bool tieStop = false;   // continues the piece before it
  bool tieStart = false;  // continues in the piece after it
  std::string lyric;      // on a note's first piece only
};

struct NotatedMeasure {
  std::vector<NotatedPiece> pieces;
};

struct NotationGrid {
  int stepsPerQuarter;  // the MusicXML divisions: 2, 4 or 8
  std::int64_t ticksPerStep() const;
  int stepsPerBar() const { return 4 * stepsPerQuarter; }
};

// The grid of `gridNote` 8, 16 or 32 (the note value of one step).
NotationGrid notationGridOf(int gridNote);
bool isNotationGrid(int gridNote);

// The note values one piece can have on `grid`, longest first.
std::vector<NoteValue> noteValues(const NotationGrid& grid);

struct GridNote {
  std::int64_t start;  // grid steps
  std::int64_t end;
  int midi;
  std::string lyric;
};

// Steps 1 and 2 above; `notes` in time order and not overlapping.
std::vector<GridNote> quantizeNotes(const std::vector<TickNote>& notes, const NotationGrid& grid);

// Steps 3 and 4: at least one measure.
std::vector<NotatedMeasure> notateMeasures(const std::vector<GridNote>& notes,
                                           const NotationGrid& grid);

}  // namespace talvoro
