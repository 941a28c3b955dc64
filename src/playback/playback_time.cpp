#include "playback/player.h"

namespace talvoro {

PlaybackPosition Player::position() const {
  PlaybackPosition position;
  std::int64_t elapsedTicks = 0;
  if (hiResClock_) {
    elapsedTicks = clock_.counter() - playStartStamp_;
  } else {
    // The millisecond time wraps at 32 bits; the difference taken at that
    // width stays right across the wrap.
    const auto now = clock_.milliseconds();
    elapsedTicks = static_cast<std::uint32_t>(now - static_cast<std::uint32_t>(playStartStamp_));
  }
  const float seconds =
      static_cast<float>(elapsedTicks) * secondsPerTick_ + static_cast<float>(playFromSeconds_);
  const auto end = static_cast<float>(playToSeconds_);
  position.seconds = seconds;
  if (end < seconds) {
    position.seconds = end;
    position.atEnd = true;
  }
  return position;
}

}  // namespace talvoro
