#pragma once
// The time axis the document's envelope is counted on: at zoom 0 the whole
// recording spans one envelope column per view pixel. The views
// (view/view_layout.h) draw on the same number.

#include <cstdint>

namespace talvoro {

// The number of view pixels: envelope columns over the whole recording at zoom 0.
inline constexpr int viewWidthPixels = 754;

// The deepest zoom level for a recording of `durationSeconds`: each level
// halves a view pixel's time, from the whole recording over the view's pixels
// down to at most 0.5 ms. The envelope's columns are cut for this level.
inline std::int32_t deepestZoomLevel(float durationSeconds) {
  float columnSeconds = durationSeconds / static_cast<float>(viewWidthPixels);
  std::int32_t level = 0;
  while (columnSeconds > 0.0005) {
    columnSeconds = columnSeconds / 2.0f;
    ++level;
  }
  return level;
}

}  // namespace talvoro
