#include "playback/playback.h"

namespace talvoro {

PlaybackPosition playbackTime(const VoiceProject& project) {
  PlaybackPosition position;
  if (!project.clock) return position;
  std::int64_t elapsedTicks = 0;
  if (project.hiResClock) {
    elapsedTicks = project.clock->counter() - project.playStartStamp;
  } else {
    // The millisecond time wraps at 32 bits; the difference taken at that
    // width stays right across the wrap.
    const auto now = project.clock->milliseconds();
    elapsedTicks =
        static_cast<std::uint32_t>(now - static_cast<std::uint32_t>(project.playStartStamp));
  }
  const float seconds = static_cast<float>(elapsedTicks) * project.secondsPerTick +
                        static_cast<float>(project.playFrom);
  const auto end = static_cast<float>(project.playTo);
  position.seconds = seconds;
  if (end < seconds) {
    position.seconds = end;
    position.atEnd = true;
  }
  return position;
}

}  // namespace talvoro
