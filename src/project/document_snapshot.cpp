#include "project/document_snapshot.h"

#include <memory>

namespace talvoro {

std::size_t DocumentSnapshot::bytes() const {
  std::size_t total = sizeof(DocumentSnapshot);
  if (syllables) total += sizeof(SyllableTableState);
  if (f0) total += f0->size() * sizeof(float);
  if (volume) total += volume->size() * sizeof(std::int8_t);
  return total;
}

DocumentSnapshot takeSnapshot(const VoiceProject& project, unsigned parts) {
  DocumentSnapshot snapshot;
  if (parts & syllablePart) snapshot.syllables = {project.syllables, project.selectedSyllable};
  if (parts & f0Part) snapshot.f0 = project.f0Track;
  if (parts & volumePart) snapshot.volume = project.volumeTrack;
  if (parts & analysisPart) {
    AnalysisState state;
    if (project.tracker) {
      state.tracked = true;
      state.settings = project.tracker->params;
      state.frames = project.tracker->output.count;
    }
    snapshot.analysis = state;
  }
  return snapshot;
}

void restoreSnapshot(VoiceProject& project, const DocumentSnapshot& snapshot) {
  if (snapshot.syllables) {
    project.syllables = snapshot.syllables->table;
    project.selectedSyllable = snapshot.syllables->selected;
  }
  if (snapshot.analysis) {
    // As a loaded project holds it: a tracker with the settings and the frame
    // count that has not run; the tracks themselves come from their parts.
    if (snapshot.analysis->tracked) {
      auto tracker = std::make_unique<PitchTracker>();
      tracker->params = snapshot.analysis->settings;
      tracker->output.count = snapshot.analysis->frames;
      project.tracker = std::move(tracker);
    } else {
      project.tracker.reset();
    }
  }
  if (snapshot.f0) project.f0Track = *snapshot.f0;
  if (snapshot.volume) project.volumeTrack = *snapshot.volume;
  if (snapshot.f0 || snapshot.volume || snapshot.analysis) {
    project.updateF0Axis();
    project.buildPixelCaches();
  }
}

}  // namespace talvoro
