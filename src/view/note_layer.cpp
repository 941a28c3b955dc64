#include "view/note_layer.h"

#include <algorithm>
#include <cmath>

#include "export/notes_and_curves.h"
#include "project/voice_project.h"
#include "view/f0_scale.h"
#include "view/view_layout.h"
#include "view/view_state.h"
#include "view/view_time_axis.h"

namespace talvoro::view {
std::string noteName(int midiNote) {
  static constexpr const char* names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
  const int octave = midiNote / 12 - 1 - (midiNote < 0 && midiNote % 12 ? 1 : 0);
  const int within = ((midiNote % 12) + 12) % 12;
  return std::string(names[within]) + std::to_string(octave);
}

std::string noteLabel(int midiNote, bool limited) {
  return limited ? noteName(midiNote) + "↑" : noteName(midiNote);
}

void drawNoteLayer(const VoiceProject& project, const ViewState& view, Surface& f0Surface) {
  const TimeAxis axis(project.recording(), view);
  const F0Scale scale(view);
  if (!(axis.secondsPerPixel() > 0) || !scale.spansRange()) return;
  const float viewStart = axis.startSeconds();
  const float viewEnd = axis.endSeconds();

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
    const int row =
        std::clamp(scale.rowOf(static_cast<float>(hz)), f0InsideTopRow + noteBarHalfHeight,
                   f0InsideBottomRow - noteBarHalfHeight);
    const int left = std::max(axis.pixelOf(start), 0) + firstCurveX;
    const int right = std::min(axis.pixelOf(end), lastViewPixel) + firstCurveX;
    f0Surface.rectangle(left, row - noteBarHalfHeight, std::max(right, left + 1),
                        row + noteBarHalfHeight + 1, noteBlue, noteBlue);
    if (right - left >= narrowestNamedNoteBar) {
      const int nameRow = row - noteBarHalfHeight - labelCellHeight >= f0InsideTopRow
                              ? row - noteBarHalfHeight - labelCellHeight
                              : row + noteBarHalfHeight + 1;
      if (view.textRenderer() != nullptr) {
        view.textRenderer()->drawText(f0Surface, noteLabel(index + midiNoteOfIndex0, limited),
                                      labelCellHeight, left + noteNameInsetX, nameRow, noteBlue);
      }
    }
  }
}

}  // namespace talvoro::view
