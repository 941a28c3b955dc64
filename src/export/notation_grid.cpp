#include "export/notation_grid.h"

#include <algorithm>
#include <optional>

#include "export/notes_and_curves.h"

namespace talvoro {
namespace {

std::int64_t nearestStep(std::int64_t tick, std::int64_t ticksPerStep) {
  // Ticks are never negative here; halves go up.
  return (tick + ticksPerStep / 2) / ticksPerStep;
}

// The steps the next piece from `position` (steps into the bar) may fill,
// at most `room`: a piece that starts on a beat may fill whole beats (four or
// three from beat 1, two from beat 3, else one; rests never three, so none
// spans the middle of the bar unless it fills it), any other piece ends at the
// next beat.
std::int64_t pieceSpan(std::int64_t position, std::int64_t room, int beat, bool rest) {
  if (position % beat == 0 && room >= beat) {
    const std::int64_t beatIndex = position / beat;
    const std::int64_t longest = beatIndex == 0 ? 4 : beatIndex == 2 ? 2 : 1;
    std::int64_t beats = std::min(longest, room / beat);
    if (rest && beats == 3) beats = 2;
    return beats * beat;
  }
  const std::int64_t nextBeat = (position / beat + 1) * beat;
  return std::min(room, nextBeat - position);
}

// Appends the pieces of one note or rest from `step` for `steps`, cut at bar
// lines, at beats and into note values. `measures` grows as needed.
void appendPieces(std::vector<NotatedMeasure>& measures, const NotationGrid& grid,
                  const std::vector<NoteValue>& values, std::int64_t step, std::int64_t steps,
                  bool rest, int midi, const std::string& lyric) {
  const int bar = grid.stepsPerBar();
  bool first = true;
  while (steps > 0) {
    const auto measure = static_cast<std::size_t>(step / bar);
    if (measures.size() <= measure) measures.resize(measure + 1);
    const std::int64_t position = step % bar;
    const std::int64_t room = std::min<std::int64_t>(steps, bar - position);
    const std::int64_t span = pieceSpan(position, room, grid.stepsPerQuarter, rest);
    const auto fits = std::find_if(values.begin(), values.end(),
                                   [&](const NoteValue& v) { return v.steps <= span; });
    NotatedPiece piece;
    piece.rest = rest;
    piece.midi = midi;
    piece.stepsIntoBar = static_cast<int>(position);
    piece.value = *fits;
    piece.steps = fits->steps;
    piece.tieStop = !rest && !first;
    piece.tieStart = !rest && steps > fits->steps;
    if (first && !rest) piece.lyric = lyric;
    measures[measure].pieces.push_back(std::move(piece));
    step += fits->steps;
    steps -= fits->steps;
    first = false;
  }
}

// Beams join the notes shorter than a quarter that share a beat, each run of
// two or more without a rest between them. Where beats 1 and 2 (or 3 and 4)
// hold nothing but plain eighths, notes and rests, the runs that meet at the
// beat are one beam: eighths are beamed by the half bar, as notation
// programs beam them.
void addBeams(NotatedMeasure& measure, int beat) {
  std::vector<NotatedPiece>& pieces = measure.pieces;
  auto beamable = [beat](const NotatedPiece& piece) { return !piece.rest && piece.steps < beat; };
  auto beatOf = [beat](const NotatedPiece& piece) { return piece.stepsIntoBar / beat; };
  auto onlyEighths = [&](int beatIndex) {
    return std::all_of(pieces.begin(), pieces.end(), [&](const NotatedPiece& piece) {
      return beatOf(piece) != beatIndex || (piece.value.dots == 0 && 2 * piece.steps == beat);
    });
  };
  struct Run {
    std::size_t first, end;  // pieces first..end-1
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < pieces.size();) {
    if (!beamable(pieces[i])) {
      ++i;
      continue;
    }
    Run run{i, i};
    while (run.end < pieces.size() && beamable(pieces[run.end]) &&
           beatOf(pieces[run.end]) == beatOf(pieces[i])) {
      ++run.end;
    }
    const int at = beatOf(pieces[run.first]);
    const bool joins = !runs.empty() && runs.back().end == run.first && at % 2 == 1 &&
                       onlyEighths(at - 1) && onlyEighths(at);
    if (joins) {
      runs.back().end = run.end;
    } else {
      runs.push_back(run);
    }
    i = run.end;
  }
  for (const Run& run : runs) {
    if (run.end - run.first < 2) continue;
    for (std::size_t k = run.first; k < run.end; ++k) {
      pieces[k].beam = k == run.first ? "begin" : k + 1 == run.end ? "end" : "continue";
    }
  }
}

// The grid steps a note would take, first to end.
struct StepSpan {
  std::int64_t startStep;
  std::int64_t endStep;
};

// Gives `note`, whose ends rounded to one grid line, one step: from the gap
// after it (before `next`, the following note as it rounds; none after the
// last note), the gap before it, or its longer neighbour if that keeps a step
// of its own (the last of `placed` gives up its last step). False when none
// can spare a step.
bool giveCollapsedNoteAStep(GridNote& note, std::vector<GridNote>& placed,
                            const std::optional<StepSpan>& next) {
  const std::int64_t previousEnd = placed.empty() ? 0 : placed.back().endStep;
  const std::int64_t nextStart = next ? next->startStep : note.startStep + 1;
  const std::int64_t nextKeeps = next ? next->endStep - note.startStep : 0;
  const std::int64_t previousKeeps =
      placed.empty() ? 0 : placed.back().endStep - placed.back().startStep;
  if (nextStart > note.startStep) {
    note.endStep = note.startStep + 1;
    return true;
  }
  if (note.startStep > previousEnd) {
    note.endStep = note.startStep;
    note.startStep -= 1;
    return true;
  }
  if (std::max(previousKeeps, nextKeeps) < 2) return false;
  if (previousKeeps >= nextKeeps) {
    placed.back().endStep -= 1;
    note.startStep = placed.back().endStep;
  }
  note.endStep = note.startStep + 1;  // the next note then starts a step later
  return true;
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

std::vector<GridNote> quantizeNotes(const std::vector<TickNote>& notes, const NotationGrid& grid,
                                    std::vector<std::int64_t>* mergedTicks) {
  const std::int64_t tps = grid.ticksPerStep();
  auto nearest = [tps](std::int64_t tick) {
    return nearestStep(std::max<std::int64_t>(tick, 0), tps);
  };
  std::vector<GridNote> out;
  std::string carried;  // lyrics merged forward when there is no note before
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const TickNote& note = notes[i];
    const std::int64_t previousEnd = out.empty() ? 0 : out.back().endStep;
    GridNote q{std::max(nearest(note.startTick), previousEnd), nearest(note.endTick), note.midi,
               carried + note.lyric};
    carried.clear();
    if (q.endStep <= q.startStep) {
      std::optional<StepSpan> next;
      if (i + 1 < notes.size()) {
        next = StepSpan{nearest(notes[i + 1].startTick), nearest(notes[i + 1].endTick)};
      }
      if (!giveCollapsedNoteAStep(q, out, next)) {
        // No step to be had: the syllable joins its neighbour's lyric.
        if (mergedTicks != nullptr) mergedTicks->push_back(note.startTick);
        if (out.empty()) {
          carried = std::move(q.lyric);
        } else {
          out.back().lyric += q.lyric;
        }
        continue;
      }
    }
    out.push_back(std::move(q));
  }
  return out;
}

std::vector<NotatedMeasure> notateMeasures(const std::vector<GridNote>& notes,
                                           const NotationGrid& grid) {
  const std::vector<NoteValue> values = noteValues(grid);
  std::vector<NotatedMeasure> measures;
  std::int64_t at = 0;
  for (const GridNote& note : notes) {
    if (note.startStep > at) {
      appendPieces(measures, grid, values, at, note.startStep - at, true, 0, {});
    }
    appendPieces(measures, grid, values, note.startStep, note.endStep - note.startStep, false,
                 note.midi, note.lyric);
    at = note.endStep;
  }
  const int bar = grid.stepsPerBar();
  const std::int64_t end = std::max<std::int64_t>((at + bar - 1) / bar * bar, bar);
  if (end > at) appendPieces(measures, grid, values, at, end - at, true, 0, {});
  for (NotatedMeasure& measure : measures) {
    if (measure.pieces.size() == 1 && measure.pieces[0].rest && measure.pieces[0].steps == bar) {
      measure.pieces[0].measureRest = true;
    }
    addBeams(measure, grid.stepsPerQuarter);
  }
  return measures;
}

}  // namespace talvoro
