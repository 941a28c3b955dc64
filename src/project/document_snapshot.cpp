#include "project/document_snapshot.h"

namespace talvoro {

std::size_t DocumentSnapshot::bytes() const {
  std::size_t total = sizeof(DocumentSnapshot);
  if (syllables) total += sizeof(SyllableTable);
  // The values live outside the struct, so sizeof does not count them.
  if (f0) total += f0->size() * sizeof(float);
  if (volume) total += volume->size() * sizeof(std::int8_t);
  return total;
}

DocumentSnapshot takeSnapshot(const VoiceProject& project, unsigned parts) {
  DocumentSnapshot snapshot;
  if (parts & syllablePart) snapshot.syllables = project.syllables();
  if (parts & f0Part) snapshot.f0 = project.tracks().f0();
  if (parts & volumePart) snapshot.volume = project.tracks().volume();
  if (parts & analysisPart) {
    AnalysisState state;
    state.tracked = project.tracks().tracker() != nullptr;
    state.settings = project.tracks().settings();
    state.frames = project.tracks().frameCount();
    snapshot.analysis = state;
  }
  return snapshot;
}

bool restoreSnapshot(VoiceProject& project, const DocumentSnapshot& snapshot) {
  if (snapshot.syllables) project.syllables() = *snapshot.syllables;
  Tracks& tracks = project.tracks();
  if (snapshot.analysis) {
    // As a loaded project holds it: a tracker with the settings and the frame
    // count that has not run, with the tracks of the snapshot.
    std::vector<float> f0 = snapshot.f0 ? *snapshot.f0 : tracks.f0();
    std::vector<std::int8_t> volume = snapshot.volume ? *snapshot.volume : tracks.volume();
    if (snapshot.analysis->tracked) {
      tracks.restore(snapshot.analysis->settings, snapshot.analysis->frames, std::move(f0),
                     std::move(volume));
    } else {
      tracks.clear();
    }
  } else {
    if (snapshot.f0) tracks.setF0(*snapshot.f0);
    if (snapshot.volume) tracks.setVolume(*snapshot.volume);
  }
  return snapshot.f0 || snapshot.volume || snapshot.analysis;
}

}  // namespace talvoro
