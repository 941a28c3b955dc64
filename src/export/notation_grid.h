#pragma once
// From notes in ticks to notated 4/4 measures on a grid of 8th, 16th or 32nd
// notes:
//
// 1. Each note's start and end go to the nearest grid line (not its length,
//    so rounding errors do not add up and the total time is kept).
// 2. A note that collapses gets one grid step: from the gap after it, else
//    the gap before it, else its longer neighbour (the previous one when both
//    are as long) if that keeps a step of its own. When none can spare a step
//    the syllable is merged into the note before it (the first into the one
//    after it): its lyric joins that note's lyric, so no syllable is lost.
// 3. Gaps become rests, from bar 1 on; the last measure is filled with rests.
// 4. Notes and rests are cut at bar lines and at the beat: a piece that
//    starts on a beat may fill whole beats (a whole, dotted half or half from
//    beat 1, a half from beat 3, else a quarter; rests no dotted half, so no
//    rest spans the middle of the bar unless it fills the bar), any other
//    ends at the next beat. Each piece is then cut into lengths one note
//    value (plain or dotted) can show, the longest first. The pieces of a
//    note are tied, and only the first carries the lyric. An empty measure is
//    one measure rest.
// 5. Notes shorter than a quarter that share a beat, two or more without a
//    rest between them, are beamed together; where beats 1 and 2 (or 3 and
//    4) hold only plain eighths (notes and rests), the notes that meet at the
//    beat share one beam, as notation programs beam eighths by the half bar.

#include <cstdint>
#include <string>
#include <vector>

namespace talvoro {

struct TickNote {
  std::int64_t startTick;  // 480 per quarter
  std::int64_t endTick;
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
  int stepsIntoBar = 0;   // from the bar's start
  const char* beam = "";  // "begin", "continue", "end" or "" (no beam)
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
  std::int64_t startStep;  // grid steps from the start of bar 1
  std::int64_t endStep;
  int midi;
  std::string lyric;
};

// Steps 1 and 2 above; `notes` in time order and not overlapping. The start
// tick of every syllable merged into a neighbour goes to `mergedTicks`.
std::vector<GridNote> quantizeNotes(const std::vector<TickNote>& notes, const NotationGrid& grid,
                                    std::vector<std::int64_t>* mergedTicks = nullptr);

// Steps 3 to 5: at least one measure.
std::vector<NotatedMeasure> notateMeasures(const std::vector<GridNote>& notes,
                                           const NotationGrid& grid);

}  // namespace talvoro
