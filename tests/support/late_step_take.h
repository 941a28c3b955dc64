#pragma once
// A take for checks of frame timing far into a recording, where a frame
// period that is not exactly 0.01 s shows as drift: silence, then a sung "i"
// holding `lowHz` from `voiceFrom` and stepping to `highHz` at `stepAt`, then
// silence from `voiceTo` on. Written as a 16-bit mono WAV.

#include <cstdint>
#include <vector>

namespace talvoro::testing {

struct LateStepTake {
  int sampleRate = 22050;
  double seconds = 52.0;
  double voiceFrom = 49.5;
  double stepAt = 50.6;
  double voiceTo = 51.5;
  double lowHz = 220.0;  // A3
  double highHz = 330.0;
};

std::vector<std::uint8_t> lateStepTakeWav(const LateStepTake& take);

}  // namespace talvoro::testing
