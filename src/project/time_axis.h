#pragma once
// The time axis the document's envelope and scroll position are counted on:
// at zoom 0 the whole recording spans one column per view pixel. The views
// (view/view_layout.h) draw on the same numbers.

namespace talvoro {

// Client x of view pixel 0 and the number of view pixels.
inline constexpr int viewLeftX = 34;
inline constexpr int viewWidthPixels = 754;
// View pixel at the middle of the view: centring puts a time here.
inline constexpr int viewCentrePixel = 377;

}  // namespace talvoro
