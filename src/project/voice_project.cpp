#include "project/voice_project.h"

#include <cmath>

#include "pitch/tracker_settings.h"
#include "platform/round_nearest.h"

namespace talvoro {

VoiceProject::~VoiceProject() { destroy(); }

void VoiceProject::destroy() {
  recording_.releaseSamples();
  tracks_.clear();
  proposedRanges_.clear();
}

std::int32_t VoiceProject::frameCount() const { return tracks_.frameCount(); }

std::int32_t VoiceProject::roundNearest(float x) { return talvoro::roundNearest(x); }

double VoiceProject::secondsPerFrame() const {
  const float interval = tracks_.settings().frameIntervalSeconds;
  return talvoro::secondsPerFrame(interval, static_cast<int>(recording_.format().sampleRate));
}

std::int32_t VoiceProject::secondsToFrame(float seconds) const {
  // The division is done in double precision and rounded to float first.
  const auto period = static_cast<float>(secondsPerFrame());
  const auto frames = static_cast<float>(static_cast<double>(seconds) / period);
  return roundNearest(frames);
}

float VoiceProject::frameToSeconds(std::int32_t frame) const {
  return static_cast<float>(frame) * static_cast<float>(secondsPerFrame());
}

}  // namespace talvoro
