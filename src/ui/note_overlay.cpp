#include "ui/note_overlay.h"

#include <algorithm>
#include <cmath>

#include "export/notes_and_curves.h"
#include "view/view_arithmetic.h"

namespace talvoro::ui {
namespace {

constexpr std::uint32_t noteBlue = rgb(0, 0, 200);
constexpr int viewTopRow = 1;  // inside the F0 view's border
constexpr int viewBottomRow = 100;
constexpr int barHalfHeight = 1;
constexpr int nameCellHeight = 10;
constexpr int narrowestNamedBar = 14;  // pixels

}  // namespace

std::string noteName(int midiNote) {
  static constexpr const char* names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
  // Integer division rounds toward zero, so negative numbers between octaves need one more step
  // down: -1 gives 0 - 1 - 1 = -2 and, with within = 11, "B-2".
  const int octave = midiNote / 12 - 1 - (midiNote < 0 && midiNote % 12 ? 1 : 0);
  const int within = ((midiNote % 12) + 12) % 12;
  return std::string(names[within]) + std::to_string(octave);
}

std::string noteLabel(int midiNote, bool limited) {
  return limited ? noteName(midiNote) + "↑" : noteName(midiNote);
}

void drawNoteOverlay(Surface& f0View, const VoiceProject& project, const view::ViewState& view,
                     TextRenderer& textRenderer) {
  const float secondsPerPixel =
      static_cast<float>(view.columnsPerPixel()) * project.recording().secondsPerColumn();
  if (!(secondsPerPixel > 0) || view.f0AxisTop() <= view.f0AxisBottom()) return;
  const float viewStart = static_cast<float>(static_cast<std::int64_t>(view.scrollPos()) * 64) *
                          project.recording().secondsPerColumn();
  const float viewEnd = 753.0f * secondsPerPixel + viewStart;
  const float rowsPerHz = 102.0f / static_cast<float>(view.f0AxisTop() - view.f0AxisBottom());

  const std::vector<ScoreNote> voted = indexedNotes(project, vsqScoreSettings);
  const std::vector<ScoreNote> exported = exportedNotes(project, vsqScoreSettings);
  for (std::size_t i = 0; i < exported.size(); ++i) {
    const ScoreNote& note = exported[i];
    const float start = project.frameToSeconds(note.startFrame);
    const float end = project.frameToSeconds(note.endFrame);
    if (end <= viewStart || start >= viewEnd) continue;
    const std::int32_t index = note.noteIndex;
    const bool limited = voted[i].noteIndex > highestVsqNoteIndex;
    const double hz = 55.0 * std::pow(2.0, index / 12.0);
    const int row = std::clamp(
        102 - view::truncateToInt(rowsPerHz * (static_cast<float>(hz) - view.f0AxisBottom())),
        viewTopRow + barHalfHeight, viewBottomRow - barHalfHeight);
    const int left = std::max(view::truncateToInt((start - viewStart) / secondsPerPixel), 0) + 1;
    const int right = std::min(view::truncateToInt((end - viewStart) / secondsPerPixel), 753) + 1;
    f0View.rectangle(left, row - barHalfHeight, std::max(right, left + 1), row + barHalfHeight + 1,
                     noteBlue, noteBlue);
    if (right - left >= narrowestNamedBar) {
      const int nameRow = row - barHalfHeight - nameCellHeight >= viewTopRow
                              ? row - barHalfHeight - nameCellHeight
                              : row + barHalfHeight + 1;
      textRenderer.drawText(f0View, noteLabel(index + midiNoteOfIndex0, limited), nameCellHeight,
                            left + 1, nameRow, noteBlue);
    }
  }
}

}  // namespace talvoro::ui
