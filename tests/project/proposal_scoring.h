#pragma once
// Scores proposed syllables against the notes of generated singing, note by
// note, with the note scorer of support/note_scoring.h: a proposal matches a
// true note when its onset lies within 50 ms of the note's onset and its pitch
// (the Note# the SMF export writes for it) is the note's nearest semitone;
// each proposal and each note match at most once.

#include <string>
#include <vector>

#include "support/sung_line.h"
#include "transcription/syllable_proposals.h"

namespace talvoro::testing {

struct ProposalScore {
  int trueNotes = 0;
  int proposed = 0;
  int matched = 0;
  // Matches when the pitch is not compared: how much of the shortfall is the
  // segmentation and how much the note the export chooses.
  int matchedByOnset = 0;
  double medianOnsetErrorMs = 0.0;  // over the matched pairs
  double precision() const { return proposed ? static_cast<double>(matched) / proposed : 0.0; }
  double recall() const { return trueNotes ? static_cast<double>(matched) / trueNotes : 0.0; }
  double fMeasure() const { return fOf(matched); }
  double onsetFMeasure() const { return fOf(matchedByOnset); }
  double fOf(int hits) const {
    return proposed + trueNotes > 0 ? 2.0 * hits / (proposed + trueNotes) : 0.0;
  }
};

// One proposal as the score sees it.
struct ScoredProposal {
  double onsetSeconds;
  int midiNote;
};

ProposalScore scoreProposals(const std::vector<ScoredProposal>& proposals,
                             const std::vector<KnownNote>& truth);

// The whole path: the line written as a 16-bit WAV, imported and tracked as
// the window does it, proposals over the whole recording, each given the
// Note# of the SMF export, scored against the line's notes. With
// `checkOctaves` the octave check corrects the F0 track first, as
// --fix-octaves does.
ProposalScore scoreSungLine(const SungLine& line, bool checkOctaves = false,
                            const ProposalSettings& settings = {});

}  // namespace talvoro::testing
