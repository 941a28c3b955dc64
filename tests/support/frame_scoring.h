#pragma once
// Scores an F0 track, and a correction of it, against the frame truth of a
// take: per frame the true F0 in Hz, 0 where the voice is silent or unvoiced
// and a negative value where the frame is not scored (edges of notes, where
// the truth is unsure).
//
// A frame is scored when its truth is voiced (> 0) and the track is voiced
// there (> 0); the octave check never changes voicing, so the same frames
// are scored before and after it. Among them
//
//   gross error   |f / truth - 1| > 20 %
//   octave error  a gross error within 20 % of 2 · truth or truth / 2
//   gross pitch error (GPE) = gross errors / scored frames, in percent
//
// and a correction is judged by the frames it changed: those that were right
// before (correct frames changed, the harm) and the octave errors it made
// right (fixed, the good).

#include <span>
#include <vector>

namespace talvoro::testing {

inline constexpr double grossErrorFraction = 0.20;

struct FrameCheckScore {
  int scoredFrames = 0;
  int grossBefore = 0;
  int grossAfter = 0;
  int correctBefore = 0;  // scored frames within 20 % before the check
  int correctChanged = 0;
  int octaveErrorsBefore = 0;
  int octaveErrorsFixed = 0;

  double gpeBeforePercent() const { return percentOf(grossBefore, scoredFrames); }
  double gpeAfterPercent() const { return percentOf(grossAfter, scoredFrames); }
  double correctChangedPercent() const { return percentOf(correctChanged, correctBefore); }
  static double percentOf(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }
};

// `truth`, `before` and `after` per frame; frames past the end of any of them
// are not scored.
FrameCheckScore scoreFrames(std::span<const float> truth, std::span<const float> before,
                            std::span<const float> after);

// A note of the truth for counting whole notes off: its span and pitch.
struct SpannedNote {
  double onsetSeconds = 0.0;
  double offsetSeconds = 0.0;
  double midi = 60.0;
};

inline constexpr double noteOffSemitones = 6.0;

// The notes whose track, the median of its voiced frames inside the note
// (frame k at k · secondsPerFrame), lies more than 6 semitones from the note's
// pitch: notes a listener hears in the wrong octave. Notes without a voiced
// frame are not counted.
int countNotesOff(const std::vector<SpannedNote>& notes, std::span<const float> track,
                  double secondsPerFrame);

}  // namespace talvoro::testing
