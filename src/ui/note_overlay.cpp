#include "ui/note_overlay.h"

#include <algorithm>
#include <cmath>

#include "export/notes_and_curves.h"
#include "view/f0_scale.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::ui {
namespace {

constexpr std::uint32_t noteBlue = rgb(0, 0, 200);
constexpr int viewTopRow = 1;  // inside the F0 view's border
constexpr int viewBottomRow = view::f0View.height - view::outlineRows;
constexpr int barHalfHeight = 1;
constexpr int nameCellHeight = 10;
constexpr int narrowestNamedBar = 14;  // pixels

}  // namespace

std::string noteName(int midiNote) {
  static constexpr const char* names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
  const int octave = midiNote / 12 - 1 - (midiNote < 0 && midiNote % 12 ? 1 : 0);
  const int within = ((midiNote % 12) + 12) % 12;
  return std::string(names[within]) + std::to_string(octave);
}

void drawNoteOverlay(Surface& f0View, const VoiceProject& project, const view::ViewState& view,
                     TextRenderer& textRenderer) {
  const view::TimeAxis axis(project.recording(), view);
  const view::F0Scale scale(view);
  if (!(axis.secondsPerPixel() > 0) || !scale.spansRange()) return;
  const float viewStart = axis.startSeconds();
  const float viewEnd = axis.endSeconds();

  for (const ScoreNote& note : indexedNotes(project, smfScoreSettings)) {
    const float start = project.frameToSeconds(note.startFrame);
    const float end = project.frameToSeconds(note.endFrame);
    if (end <= viewStart || start >= viewEnd) continue;
    const std::int32_t index = note.noteIndex;
    const double hz = 55.0 * std::pow(2.0, index / 12.0);
    const int row = std::clamp(scale.rowOf(static_cast<float>(hz)), viewTopRow + barHalfHeight,
                               viewBottomRow - barHalfHeight);
    const int left = std::max(axis.pixelOf(start), 0) + view::firstCurveX;
    const int right = std::min(axis.pixelOf(end), view::lastViewPixel) + view::firstCurveX;
    f0View.rectangle(left, row - barHalfHeight, std::max(right, left + 1), row + barHalfHeight + 1,
                     noteBlue, noteBlue);
    if (right - left >= narrowestNamedBar) {
      const int nameRow = row - barHalfHeight - nameCellHeight >= viewTopRow
                              ? row - barHalfHeight - nameCellHeight
                              : row + barHalfHeight + 1;
      textRenderer.drawText(f0View, noteName(index + midiNoteOfIndex0), nameCellHeight, left + 1,
                            nameRow, noteBlue);
    }
  }
}

}  // namespace talvoro::ui
