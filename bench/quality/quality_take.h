#pragma once
// One take of the quality report: a recording with its known notes (onset,
// pitch and the lyric sung on each) and its frame truth (the true F0 at any
// time: 0 unvoiced, negative where it is not scored).

#include <functional>
#include <string>
#include <vector>

namespace talvoro::quality {

struct TakeNote {
  double onsetSeconds = 0.0;
  double offsetSeconds = 0.0;
  double midi = 60.0;  // fractional for a detuned note
  std::string lyric;   // one mora in hiragana (UTF-8)
};

// The true F0 in Hz at a time in seconds.
using FrameTruth = std::function<float(double seconds)>;

struct QualityTake {
  std::string name;
  std::string recordingPath;
  std::vector<TakeNote> notes;  // in time order
  FrameTruth truth;             // empty: the octave check is not scored
};

}  // namespace talvoro::quality
