#include "export/label_export.h"

#include <cstdint>

#include "export/notes_and_curves.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {

double labelSeconds(const VoiceProject& project, std::int32_t frame) {
  return project.secondsPerFrame() * frame;
}

std::vector<Label> syllableLabels(const VoiceProject& project) {
  std::vector<Label> labels;
  for (const ScoreNote& note : collectNotes(project)) {
    Label label;
    label.startSeconds = labelSeconds(project, note.startFrame);
    label.endSeconds = labelSeconds(project, note.endFrame);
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
