#pragma once
// Scores a note transcription against known notes. A true note and an
// estimated note may match when their onsets lie at most 50 ms apart and, when
// the pitch is compared, their pitches at most 50 cents apart. Matching is one
// to one and greedy: every admissible pair is taken in order of onset distance
// (then pitch distance), and kept when neither of its notes is matched yet.
//
//   precision = matched / estimated,  recall = matched / true,
//   F         = 2 · matched / (estimated + true)
//
// Offsets are not compared.

#include <vector>

namespace talvoro::testing {

inline constexpr double noteOnsetToleranceSeconds = 0.050;
inline constexpr double notePitchToleranceCents = 50.0;

// A note as the score sees it: where it starts and its pitch as a MIDI number
// (fractional for a detuned true note).
struct ScoredNote {
  double onsetSeconds = 0.0;
  double midi = 0.0;
};

struct NoteMatch {
  int trueNotes = 0;
  int estimated = 0;
  int matched = 0;
  // Estimated minus true onset of each matched pair, in seconds, in the
  // order of the true notes.
  std::vector<double> onsetErrorsSeconds;

  double precision() const { return estimated ? static_cast<double>(matched) / estimated : 0.0; }
  double recall() const { return trueNotes ? static_cast<double>(matched) / trueNotes : 0.0; }
  double fMeasure() const {
    return estimated + trueNotes > 0 ? 2.0 * matched / (estimated + trueNotes) : 0.0;
  }
  // The median of the signed onset errors in milliseconds; 0 without a match.
  double medianOnsetErrorMs() const;
};

// `comparePitch` false matches by onset alone.
NoteMatch matchNotes(const std::vector<ScoredNote>& truth, const std::vector<ScoredNote>& estimate,
                     bool comparePitch);

}  // namespace talvoro::testing
