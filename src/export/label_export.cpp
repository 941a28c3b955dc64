#include "export/label_export.h"

#include <cstdint>

#include "export/notes_and_curves.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {

std::vector<Label> syllableLabels(const VoiceProject& project) {
  std::vector<Label> labels;
  for (const ScoreNote& note : collectNotes(project)) {
    Label label;
    // Double precision, as the other exports time their frames; the command
    // line's segment output keeps its single-precision times (see there).
    label.startSeconds = project.secondsPerFrame() * note.startFrame;
    label.endSeconds = project.secondsPerFrame() * note.endFrame;
    label.lyric = cp932ToUtf8Lossy(note.lyric);
    labels.push_back(std::move(label));
  }
  return labels;
}

Outcome exportLabels(const VoiceProject& project, const std::string& path) {
  return writeExportText(path, formatLabelFile(syllableLabels(project)),
                         MessageKind::labelsNotWritten);
}

}  // namespace talvoro
