#pragma once
// What an edit changes in a document, kept aside so that the edit can be
// taken back and done again exactly: the syllable table with its selection,
// the F0 track, the volume track, and the analysis settings with the frame
// count they belong to. A snapshot holds only the parts it was asked for;
// restoring puts back those parts and rebuilds what the views derive from
// them (the F0 axis and the pixel caches).
//
// Thread affinity: the thread that owns the document.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pitch/f0_params.h"
#include "project/syllable_table.h"
#include "project/voice_project.h"

namespace talvoro {

// Parts of a document, combined with |.
enum DocumentPart : unsigned {
  syllablePart = 1u << 0,
  f0Part = 1u << 1,
  volumePart = 1u << 2,
  // The tracker's settings and frame count; a re-analysis changes all tracks with them.
  analysisPart = 1u << 3,
  trackParts = f0Part | volumePart | analysisPart,
};

struct AnalysisState {
  bool tracked = false;  // a tracker (run or loaded) exists
  F0Params settings;
  std::int32_t frames = 0;
  bool operator==(const AnalysisState&) const = default;
};

struct DocumentSnapshot {
  std::optional<SyllableTable> syllables;
  std::optional<std::vector<float>> f0;
  std::optional<std::vector<std::int8_t>> volume;
  std::optional<AnalysisState> analysis;

  // Bytes of document data held, for the undo history's budget.
  std::size_t bytes() const;
  bool operator==(const DocumentSnapshot&) const = default;
};

DocumentSnapshot takeSnapshot(const VoiceProject& project, unsigned parts);
// Puts the snapshot's parts back; true when it held a track or the analysis,
// after which the views need a refresh.
bool restoreSnapshot(VoiceProject& project, const DocumentSnapshot& snapshot);

}  // namespace talvoro
