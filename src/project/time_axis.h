#pragma once
// The time axis the document's envelope is counted on: at zoom 0 the whole
// recording spans one envelope column per view pixel. The views
// (view/view_layout.h) draw on the same number.

namespace talvoro {

// The number of view pixels: envelope columns over the whole recording at zoom 0.
inline constexpr int viewWidthPixels = 754;

}  // namespace talvoro
