#include "project/voice_project.h"

#include <cmath>
#include <limits>

#include "pitch/tracker_settings.h"

namespace talvoro {

VoiceProject::~VoiceProject() { destroy(); }

void VoiceProject::destroy() {
  recording_.releaseSamples();
  tracks_.clear();
}

std::int32_t VoiceProject::frameCount() const { return tracks_.frameCount(); }

std::int32_t VoiceProject::roundNearest(float x) {
  // Values no 32-bit frame index can hold saturate instead of overflowing.
  constexpr float limit = 2147483520.0f;  // largest float below 2^31
  if (std::isnan(x)) return 0;
  if (x > limit) return std::numeric_limits<std::int32_t>::max();
  if (x < -limit) return std::numeric_limits<std::int32_t>::min();
  const double value = x;
  const auto whole = static_cast<std::int32_t>(x);
  if (x >= 0) {
    const auto tenths = static_cast<std::int64_t>(10.0 * value);
    return (tenths % 10 >= 5) ? whole + 1 : whole;
  }
  const auto tenths = static_cast<std::int64_t>(-10.0 * value);
  return (tenths % 10 >= 5) ? whole - 1 : whole;
}

double VoiceProject::framePeriod() const {
  const float interval = tracks_.settings().frameInterval;
  return framePeriodSeconds(interval, static_cast<int>(recording_.format().sampleRate));
}

std::int32_t VoiceProject::secondsToFrame(float seconds) const {
  // The division is done in double precision and rounded to float first.
  const auto period = static_cast<float>(framePeriod());
  const auto frames = static_cast<float>(static_cast<double>(seconds) / period);
  return roundNearest(frames);
}

float VoiceProject::frameToSeconds(std::int32_t frame) const {
  return static_cast<float>(frame) * static_cast<float>(framePeriod());
}

}  // namespace talvoro
