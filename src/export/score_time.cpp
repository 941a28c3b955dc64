/*
 * Turns seconds and frame numbers into score ticks at a tempo and formats that tempo; the
 * functions keep no state, and frameTickAt chains the steps from frame to second to tick.
 */
#include "export/score_time.h"

#include <cmath>
#include <cstdio>

#include "project/voice_project.h"

namespace talvoro {

bool tempoInRange(double bpm) {
  return std::isfinite(bpm) && bpm >= slowestTempoBpm && bpm <= fastestTempoBpm;
}

// One rounding from the absolute time keeps errors from adding up: 0.03 s at 150 BPM gives 0.03 *
// 150 * 8 = tick 36.
std::int64_t tickAtSeconds(double seconds, double bpm) {
  return std::llround(seconds * bpm * (ticksPerQuarter / 60.0));
}

std::uint32_t microsecondsPerQuarter(double bpm) {
  return static_cast<std::uint32_t>(std::llround(60'000'000.0 / bpm));
}

std::string tempoText(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", bpm);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

double frameStartSeconds(const VoiceProject& /*project*/, std::int32_t frame) {
  return static_cast<double>(frame) * 0.01;
}

std::int64_t frameTickAt(const VoiceProject& project, std::int32_t frame, double bpm) {
  return tickAtSeconds(frameStartSeconds(project, frame), bpm);
}

}  // namespace talvoro
