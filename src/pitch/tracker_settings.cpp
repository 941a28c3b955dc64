#include "pitch/tracker_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace talvoro {

namespace {

int roundHalfAway(double x) {
  return x >= 0.0 ? static_cast<int>(x + 0.5) : -static_cast<int>(-x + 0.5);
}

// The interval as the decimal it stands for (0.01f is 0.01, not
// 0.00999999978): the shortest text that reads back as the same float.
double decimalSeconds(float interval) {
  if (!std::isfinite(interval)) return interval;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, interval);
  double value = interval;
  std::from_chars(text, written.ptr, value);
  return value;
}

}  // namespace

int frameStepSamples(float frameIntervalSeconds, int sampleRate) {
  return std::max(roundHalfAway(static_cast<double>(frameIntervalSeconds) * sampleRate), 1);
}

double secondsPerFrame(float frameIntervalSeconds, int sampleRate) {
  const double samples = static_cast<double>(frameIntervalSeconds) * sampleRate;
  if (sampleRate <= 0 || !(frameIntervalSeconds > 0) || !(samples < 1e9)) {
    return decimalSeconds(frameIntervalSeconds);
  }
  return static_cast<double>(frameStepSamples(frameIntervalSeconds, sampleRate)) / sampleRate;
}

TrackerSettings deriveSettings(const F0Params& params, int sampleRate) {
  const double rate = sampleRate;
  TrackerSettings s;
  s.stepSamples = frameStepSamples(params.frameIntervalSeconds, sampleRate);
  s.windowSamples = roundHalfAway(static_cast<double>(params.correlationWindowSeconds) * rate);
  s.secondsPerFrame = static_cast<float>(s.stepSamples) / static_cast<float>(sampleRate);
  s.minLag = roundHalfAway(rate / params.f0CeilingHz);
  s.maxLag = roundHalfAway(rate / params.f0FloorHz);
  s.lagCount = s.maxLag - s.minLag + 1;
  s.correlationSpan = s.windowSamples + s.maxLag + 1;
  s.maxPeaks = s.lagCount / 2 + 2;
  s.ln2 = std::log(2.0f);
  s.minBacktrack = static_cast<int>(0.5f / s.secondsPerFrame);
  s.maxBacktrack = static_cast<int>(1.0f / s.secondsPerFrame);
  s.perLagCost = params.lagPenalty / static_cast<float>(s.maxLag);
  s.jumpWeight = params.pitchJumpWeight / s.secondsPerFrame;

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
  s.ringSize = std::max(static_cast<int>(1.5f / s.secondsPerFrame), 1);
  s.decimation = static_cast<int>(rate / 2000.0);
  if (s.decimation < 2) s.decimation = 1;
  return s;
}

int countFrames(int samples, int lead, int step) {
  if (samples < lead) return 0;
  // With lead 1213 and step 441, 1653 samples give no frame and 1654 give one.
  return (samples - lead) / step;
}

}  // namespace talvoro
