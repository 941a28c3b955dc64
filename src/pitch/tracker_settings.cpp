#include "pitch/tracker_settings.h"

#include <algorithm>
#include <cmath>

namespace talvoro {

namespace {

int roundHalfAway(double x) {
  return x >= 0.0 ? static_cast<int>(x + 0.5) : -static_cast<int>(-x + 0.5);
}

}  // namespace

TrackerSettings deriveSettings(const F0Params& params, int sampleRate) {
  const double rate = sampleRate;
  TrackerSettings s;
  s.stepSamples = std::max(roundHalfAway(static_cast<double>(params.frameInterval) * rate), 1);
  s.windowSamples = roundHalfAway(static_cast<double>(params.correlationWindow) * rate);
  s.stepSeconds = static_cast<float>(s.stepSamples) / static_cast<float>(sampleRate);
  s.minLag = roundHalfAway(rate / params.f0Ceiling);
  s.maxLag = roundHalfAway(rate / params.f0Floor);
  s.lagCount = s.maxLag - s.minLag + 1;
  s.correlationSpan = s.windowSamples + s.maxLag + 1;
  s.maxPeaks = s.lagCount / 2 + 2;
  s.ln2 = std::log(2.0f);
  s.minBacktrack = static_cast<int>(0.5f / s.stepSeconds);
  s.maxBacktrack = static_cast<int>(1.0f / s.stepSeconds);
  s.perLagCost = params.lagPenalty / static_cast<float>(s.maxLag);
  s.jumpWeight = params.pitchJumpWeight / s.stepSeconds;

  const int fifthOfSecond = static_cast<int>(0.2 * rate);
  if (s.correlationSpan >= s.stepSamples) {
    s.framesPerBlock = (fifthOfSecond - s.correlationSpan) / s.stepSamples + 1;
  } else {
    s.framesPerBlock = fifthOfSecond / s.stepSamples;
  }
  // A long lag range can leave no whole frame in a fifth of a second; a block
  // always carries at least one frame so that the recording is walked through.
  s.framesPerBlock = std::max(s.framesPerBlock, 1);

  const int a30 = static_cast<int>(0.03 * rate);
  const int a20 = static_cast<int>(0.02 * rate);
  s.blockLead =
      (1 + static_cast<int>(0.005 * rate)) / 2 + std::max(a30 + (a20 - a30) / 2, s.correlationSpan);
  s.blockStep = s.stepSamples * s.framesPerBlock;
  s.blockLength = s.blockLead + s.blockStep;
  s.ringSize = std::max(static_cast<int>(1.5f / s.stepSeconds), 1);
  s.decimation = static_cast<int>(rate / 2000.0);
  if (s.decimation < 2) s.decimation = 1;
  return s;
}

int countFrames(int samples, int lead, int step) {
  if (samples < lead) return 0;
  return (samples - lead) / step;
}

}  // namespace talvoro
