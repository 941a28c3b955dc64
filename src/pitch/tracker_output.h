#pragma once
#include <cstdint>
#include <vector>

namespace talvoro {

// Result of a tracker run. Entry k of every array is analysis frame k; `count`
// is the number of frames stored (the arrays may hold more capacity). The
// caller takes `f0` away after a run and leaves it empty; `count` stays.
struct TrackerOutput {
  std::int32_t count = 0;
  std::vector<float> f0;         // Hz, 0 for unvoiced frames
  std::vector<float> voicing;    // 1 voiced, 0 unvoiced
  std::vector<float> level;      // windowed RMS of the frame's 30 ms window
  std::vector<float> peakValue;  // normalised correlation of the chosen candidate
};

}  // namespace talvoro
