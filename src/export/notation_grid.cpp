/*
 * Turns notes timed in ticks into 4/4 measures of tied note and rest pieces. A grid fixes how many
 * steps a quarter has; quantizeNotes moves the notes onto those steps and settles collisions, and
 * its result goes to notateMeasures. That walks the notes in order, and appendPieces cuts each
 * note and gap with the lengths from noteValues. Both stages need the same grid, since the steps
 * of one are read as steps by the other.
 */
#include "export/notation_grid.h"

#include <algorithm>

#include "export/notes_and_curves.h"

namespace talvoro {
namespace {

std::int64_t nearestStep(std::int64_t tick, std::int64_t ticksPerStep) {
  // Ticks are never negative here; halves go up.
  return (tick + ticksPerStep / 2) / ticksPerStep;
}

// Appends the pieces of one note or rest from `step` for `steps`, cut at bar
// lines and into note values. `measures` grows as needed.
void appendPieces(std::vector<NotatedMeasure>& measures, const NotationGrid& grid,
                  const std::vector<NoteValue>& values, std::int64_t step, std::int64_t steps,
                  bool rest, int midi, const std::string& lyric) {
  const int bar = grid.stepsPerBar();
  bool first = true;
  while (steps > 0) {
    const auto measure = static_cast<std::size_t>(step / bar);
    if (measures.size() <= measure) measures.resize(measure + 1);
    const std::int64_t room = std::min<std::int64_t>(steps, bar - step % bar);
    // The longest value that fits before the bar line. On a 16th grid, 7 steps from step 14 become
    // 2, then 4 and 1 in the next bar. A one-step value must be in the list, or nothing fits the
    // last step.
    const auto fits = std::find_if(values.begin(), values.end(),
                                   [&](const NoteValue& v) { return v.steps <= room; });
    NotatedPiece piece;
    piece.rest = rest;
    piece.midi = midi;
    piece.value = *fits;
    piece.steps = fits->steps;
    piece.tieStop = !rest && !first;
    // Compared before `steps` is reduced, so the last piece starts no tie.
    piece.tieStart = !rest && steps > fits->steps;
    if (first && !rest) piece.lyric = lyric;
    measures[measure].pieces.push_back(std::move(piece));
    step += fits->steps;
    steps -= fits->steps;
    first = false;
  }
}

}  // namespace

std::int64_t NotationGrid::ticksPerStep() const { return ticksPerQuarter / stepsPerQuarter; }

bool isNotationGrid(int gridNote) { return gridNote == 8 || gridNote == 16 || gridNote == 32; }

// The floor of 4 keeps at least one step per quarter, so ticksPerStep never divides by zero.
NotationGrid notationGridOf(int gridNote) { return {std::max(gridNote, 4) / 4}; }

std::vector<NoteValue> noteValues(const NotationGrid& grid) {
  const std::pair<int, const char*> types[] = {{4, "whole"},   {2, "half"},  {1, "quarter"},
                                               {-2, "eighth"}, {-4, "16th"}, {-8, "32nd"}};
  std::vector<NoteValue> values;
  for (const auto& [factor, type] : types) {
    const int steps = factor > 0 ? grid.stepsPerQuarter * factor : grid.stepsPerQuarter / -factor;
    const bool whole = factor > 0 || grid.stepsPerQuarter % -factor == 0;
    if (!whole || steps < 1) continue;
    // A dot adds half the length, so only even step counts can take one; a dotted whole would
    // overrun the bar. Four steps per quarter give 16, 12, 8, 6, 4, 3, 2, 1.
    if (factor != 4 && steps % 2 == 0) values.push_back({steps + steps / 2, type, 1});
    values.push_back({steps, type, 0});
  }
  std::stable_sort(values.begin(), values.end(),
                   [](const NoteValue& a, const NoteValue& b) { return a.steps > b.steps; });
  return values;
}

std::vector<GridNote> quantizeNotes(const std::vector<TickNote>& notes, const NotationGrid& grid) {
  const std::int64_t tps = grid.ticksPerStep();
  std::vector<GridNote> out;
  std::vector<std::int64_t> tickLengths;  // of the notes kept, to compare lengths
  for (const TickNote& note : notes) {
    const std::int64_t previousEnd = out.empty() ? 0 : out.back().end;
    GridNote q{std::max(nearestStep(std::max<std::int64_t>(note.start, 0), tps), previousEnd),
               nearestStep(std::max<std::int64_t>(note.end, 0), tps), note.midi, note.lyric};
    const std::int64_t length = note.end - note.start;
    if (q.end <= q.start) {
      // Tells a note too short for the grid from one squeezed out by its predecessor. At 120 ticks
      // per step, ticks 0-50 become step 0-1; a following 50-170 is then emptied, but being longer
      // it replaces the first.
      const bool collapsedItself = nearestStep(note.end, tps) <= nearestStep(note.start, tps);
      if (!collapsedItself && !out.empty()) {
        // Emptied by the step the previous note was given: keep the longer.
        if (length <= tickLengths.back()) continue;
        q.start = out.back().start;
        out.pop_back();
        tickLengths.pop_back();
      }
      q.end = std::max(q.end, q.start + 1);
    }
    out.push_back(std::move(q));
    tickLengths.push_back(length);
  }
  return out;
}

std::vector<NotatedMeasure> notateMeasures(const std::vector<GridNote>& notes,
                                           const NotationGrid& grid) {
  const std::vector<NoteValue> values = noteValues(grid);
  std::vector<NotatedMeasure> measures;
  std::int64_t at = 0;
  for (const GridNote& note : notes) {
    if (note.start > at) appendPieces(measures, grid, values, at, note.start - at, true, 0, {});
    appendPieces(measures, grid, values, note.start, note.end - note.start, false, note.midi,
                 note.lyric);
    at = note.end;
  }
  const int bar = grid.stepsPerBar();
  // Rounds up to a full bar: with 16 steps per bar, 20 gives 32, and no notes at all still give
  // 16.
  const std::int64_t end = std::max<std::int64_t>((at + bar - 1) / bar * bar, bar);
  if (end > at) appendPieces(measures, grid, values, at, end - at, true, 0, {});
  for (NotatedMeasure& measure : measures) {
    if (measure.pieces.size() == 1 && measure.pieces[0].rest && measure.pieces[0].steps == bar) {
      measure.pieces[0].measureRest = true;
    }
  }
  return measures;
}

}  // namespace talvoro
