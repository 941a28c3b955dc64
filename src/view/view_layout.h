#pragma once
// Fixed geometry and colours of the views and the window around them. Window
// positions are client coordinates of the fixed-size main window; surface
// positions are relative to the surface's top-left corner.

#include <cstdint>

#include "platform/surface.h"
#include "project/time_axis.h"

namespace talvoro::view {

// Off-screen surfaces: size and the window position they are copied to.
struct SurfacePlacement {
  int width;
  int height;
  int windowX;
  int windowY;
};
inline constexpr SurfacePlacement wavePlacement{755, 130, 33, 27};
inline constexpr SurfacePlacement rulerPlacement{755, 20, 33, 8};
inline constexpr SurfacePlacement syllablePlacement{755, 30, 33, 227};
inline constexpr SurfacePlacement f0Placement{755, 102, 33, 312};
inline constexpr SurfacePlacement f0AxisPlacement{26, 102, 8, 312};
inline constexpr SurfacePlacement volumePlacement{755, 91, 33, 459};
inline constexpr int highlightWidth = 755;
inline constexpr int highlightHeight = 130;

// The frame of each view in the window, bounds included. The pointer hits a
// view inside it; the empty layout draws it; the playback cursor's line runs
// from its top to its bottom row.
struct ViewRows {
  int top;
  int bottom;
  bool contain(int y) const { return y >= top && y <= bottom; }
};
inline constexpr int viewFrameLeftX = 33;
inline constexpr int viewFrameRightX = 788;
inline constexpr ViewRows waveRows{27, 157};
inline constexpr ViewRows syllableRows{227, 257};
inline constexpr ViewRows f0Rows{312, 414};
inline constexpr ViewRows volumeRows{459, 550};
inline constexpr ViewRows cursorRows[] = {waveRows, syllableRows, f0Rows, volumeRows};
// View pixel at the middle of the view: centring puts a time here.
inline constexpr int centrePixel = 377;
// Client x of view pixel 0 and the number of view pixels.
inline constexpr int viewLeftX = 34;
inline constexpr int viewWidthPixels = talvoro::viewWidthPixels;

// Surface x of view pixel 0; the curves run from here to the last curve x.
inline constexpr int firstCurveX = 1;
inline constexpr int lastCurveX = 753;
// Last view pixel that syllable bars, the selection tint and the cursor reach.
inline constexpr int lastViewPixel = 753;

// Pixels per zoom level of the per-pixel caches: 755 << zoom.
inline constexpr int cachePixelsAtZoom0 = 755;
// Deepest zoom level the caches are built for (755 << 21 still fits 32 bits).
inline constexpr int deepestCachedZoom = 21;
// Initial cache rows: the waveform's centre row and rows just below the F0
// and volume surfaces.
inline constexpr std::uint8_t waveCentreRow = 65;
inline constexpr std::int32_t f0RowBelowView = 102;
inline constexpr std::int8_t volumeRowBelowView = 91;

// Colours.
inline constexpr std::uint32_t black = rgb(0, 0, 0);
inline constexpr std::uint32_t white = rgb(255, 255, 255);
inline constexpr std::uint32_t panelGrey = rgb(100, 100, 100);
inline constexpr std::uint32_t scaleBackground = rgb(255, 235, 205);  // ruler and F0 axis
inline constexpr std::uint32_t waveformBlue = rgb(0, 0, 255);
inline constexpr std::uint32_t f0Red = rgb(255, 0, 0);
inline constexpr std::uint32_t volumeGreen = rgb(0, 128, 0);
inline constexpr std::uint32_t syllableFill = rgb(100, 200, 0);
inline constexpr std::uint32_t selectedSyllableFill = rgb(255, 0, 0);
inline constexpr std::uint32_t selectionTint = rgb(200, 200, 100);  // ANDed onto the views
inline constexpr std::uint32_t cursorRed = rgb(255, 0, 0);

// Window areas a full redraw of the views marks for repainting.
struct WindowArea {
  int left;
  int top;
  int right;
  int bottom;
};
inline constexpr WindowArea waveArea{33, 27, 789, 158};
inline constexpr WindowArea syllableArea{33, 227, 789, 257};
inline constexpr WindowArea rulerArea{33, 8, 789, 28};
inline constexpr WindowArea f0Area{33, 312, 789, 415};
inline constexpr WindowArea volumeArea{33, 459, 789, 551};
inline constexpr WindowArea f0AxisArea{8, 312, 35, 415};

}  // namespace talvoro::view
