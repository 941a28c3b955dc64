#pragma once
// Single frames of a document's tracks, for fixtures that build the tracks
// frame by frame.

#include <cstddef>
#include <cstdint>

#include "project/tracks.h"

namespace talvoro {

inline void setF0At(Tracks& tracks, std::size_t frame, float hertz) {
  tracks.editF0(static_cast<std::int64_t>(frame), static_cast<std::int64_t>(frame) + 1,
                [hertz](float) { return hertz; });
}

inline void setVolumeAt(Tracks& tracks, std::size_t frame, std::int8_t volume) {
  tracks.editVolume(static_cast<std::int64_t>(frame), static_cast<std::int64_t>(frame) + 1,
                    [volume](std::int8_t) { return volume; });
}

// The tracks with other tracker settings, as a project file with them would load.
inline void setSettings(Tracks& tracks, const F0Params& settings) {
  tracks.restore(settings, tracks.frameCount(), tracks.f0(), tracks.volume());
}

}  // namespace talvoro
