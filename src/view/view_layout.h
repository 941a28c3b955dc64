#pragma once
// Fixed geometry and colours of the views and the window around them. Window
// positions are client coordinates of the fixed-size main window; surface
// positions are relative to the surface's top-left corner. Each view has one
// rectangle here; its surface size, its window position, the rows the pointer
// hits and the area a redraw repaints all come from it.

#include <cstdint>
#include <string_view>

#include "platform/rect.h"
#include "platform/surface.h"
#include "project/time_axis.h"

namespace talvoro::view {

// A view's rectangle in the window: its surface is `width` x `height` pixels,
// copied to (left, top). `right()` and `bottom()` are the first column and
// row past the surface; the view's frame includes that row.
struct ViewRect {
  int left;
  int top;
  int width;
  int height;
  constexpr int right() const { return left + width; }
  constexpr int bottom() const { return top + height; }
  // The pointer hits the view on the rows of its frame, bounds included.
  constexpr bool containsRow(int y) const { return y >= top && y <= bottom(); }
};
inline constexpr ViewRect rulerView{33, 8, 755, 20};
inline constexpr ViewRect waveView{33, 27, 755, 130};
inline constexpr ViewRect syllableView{33, 227, 755, 30};
inline constexpr ViewRect f0View{33, 312, 755, 102};
inline constexpr ViewRect f0AxisView{8, 312, 26, 102};
inline constexpr ViewRect volumeView{33, 459, 755, 91};
// The four framed views, top to bottom: the empty layout draws their frames,
// the playback cursor's line runs from each one's top to its bottom row.
inline constexpr ViewRect framedViews[] = {waveView, syllableView, f0View, volumeView};
// The horizontal scroll bar under the waveform.
inline constexpr int scrollBarHeight = 18;

// Client x of view pixel 0 (inside the frames' left outline) and the number
// of view pixels; the time axis (view_time_axis.h) counts them.
inline constexpr int firstCurveX = 1;  // surface x of view pixel 0
inline constexpr int viewLeftX = waveView.left + firstCurveX;
inline constexpr int viewWidthPixels = talvoro::viewWidthPixels;
// Last view pixel that the curves, syllable bars, the selection tint and the
// cursor reach, and its surface x.
inline constexpr int lastViewPixel = viewWidthPixels - 1;
inline constexpr int lastCurveX = lastViewPixel;
// View pixel at the middle of the view: centring puts a time here.
inline constexpr int centrePixel = viewWidthPixels / 2;

// Pixels per zoom level of the per-pixel caches: one per surface column at
// zoom 0, doubling with each level.
inline constexpr int cachePixelsAtZoom0 = waveView.width;
// Deepest zoom level the caches are built for (755 << 21 still fits 32 bits).
inline constexpr int deepestCachedZoom = 21;
// Initial cache rows: the waveform's centre row and rows just below the F0
// and volume surfaces.
inline constexpr std::uint8_t waveCentreRow = waveView.height / 2;
inline constexpr std::int32_t f0RowBelowView = f0View.height;
inline constexpr std::int8_t volumeRowBelowView = volumeView.height;
// The row of volume 0, the lowest inside the volume surface.
inline constexpr int volumeZeroRow = volumeView.height - 1;
// Rows a volume step rises: volume 0 .. 100 over 91 rows of the surface.
inline constexpr double volumeRowsPerStep = 0.91;

// Inside the views' outlines: the selection tint covers the rows between the
// top and bottom outline.
inline constexpr int outlineRows = 2;

// The ruler: a label's text starts 20 pixels left of its tick, two rows down;
// the tick runs from row 15 to the ruler's bottom.
inline constexpr int rulerLabelOffsetX = -20;
inline constexpr int rulerLabelY = 2;
inline constexpr int rulerTickTop = 15;
// A label ending left of the surface is never seen.
inline constexpr int rulerLabelWidth = 60;
// The F0 axis: a label 10 rows above its tick, four pixels in; the tick runs
// from x 20 to the axis surface's right edge.
inline constexpr int f0AxisLabelX = 4;
inline constexpr int f0AxisTickLeft = 20;
// A label cell of the ruler, the F0 axis and the lyrics.
inline constexpr int labelCellHeight = 10;

// Syllable bars: surface x of view pixel p is p + 2; the bar fills rows 5 to
// 25; a bar wider than 10 pixels that starts before pixel 743 shows its
// lyric 2 pixels in, on row 10.
inline constexpr int syllableBarOffsetX = 2;
inline constexpr int syllableBarTop = 5;
inline constexpr int syllableBarBottom = 25;
inline constexpr int narrowestLyricBar = 10;
inline constexpr int lyricStartLimit = 743;
inline constexpr int lyricInsetX = 2;
inline constexpr int lyricY = 10;

// The note layer over the F0 view: bars three rows high, kept between the
// rows inside the view's outline; a bar 14 pixels wide or more shows the
// note's name one pixel in, above the bar (below it at the top).
inline constexpr int f0InsideTopRow = 1;
inline constexpr int f0InsideBottomRow = f0View.height - outlineRows;
inline constexpr int noteBarHalfHeight = 1;
inline constexpr int narrowestNamedNoteBar = 14;
inline constexpr int noteNameInsetX = 1;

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
inline constexpr std::uint32_t viewNameGrey = rgb(55, 55, 55);
inline constexpr std::uint32_t noteBlue = rgb(0, 0, 200);

// Window areas a full redraw of the views marks for repainting: each view's
// rectangle and the column right of it; the waveform, F0, volume and axis
// areas also take the row below (their frames' bottom row).
using WindowArea = Rect;
constexpr WindowArea repaintArea(const ViewRect& rect, int rowsBelow) {
  return {rect.left, rect.top, rect.right() + 1, rect.bottom() + rowsBelow};
}
inline constexpr WindowArea waveArea = repaintArea(waveView, 1);
inline constexpr WindowArea syllableArea = repaintArea(syllableView, 0);
inline constexpr WindowArea rulerArea = repaintArea(rulerView, 0);
inline constexpr WindowArea f0Area = repaintArea(f0View, 1);
inline constexpr WindowArea volumeArea = repaintArea(volumeView, 1);
inline constexpr WindowArea f0AxisArea = repaintArea(f0AxisView, 1);

// The client area's backdrop: four grey panels around the views, each as its
// top strip, bottom band, left margin and right margin (left, top, right,
// bottom, right and bottom excluded), and the labels drawn on them.
inline constexpr WindowArea backdropPanels[] = {
    {3, 3, 791, 8},     {3, 175, 791, 217}, {3, 8, 33, 175},   {788, 8, 791, 175},    // waveform
    {3, 220, 791, 227}, {3, 257, 791, 300}, {3, 227, 33, 257}, {788, 227, 791, 257},  // syllables
    {3, 303, 791, 312}, {3, 414, 791, 452}, {3, 312, 33, 414}, {788, 312, 791, 414},  // F0
    {3, 455, 791, 459}, {3, 550, 791, 553}, {3, 459, 33, 550}, {788, 459, 791, 550},  // volume
};
// What the backdrop's labels say in the front end's language: the window's
// menu language, the command line's own texts. The view places them.
struct BackdropTexts {
  std::string_view waveform;      // the waveform view's name
  std::string_view syllables;     // the syllable view's name
  std::string_view f0;            // the F0 view's name, with its unit
  std::string_view volumeFirst;   // the volume view's name, one character a row
  std::string_view volumeSecond;  // (its second character)
  std::string_view lyric;         // over the lyric box
  std::string_view f0Minimum;     // over the F0 limit boxes
  std::string_view f0Maximum;
};
// One label: the front end's text `word`, or where it is null the volume
// scale's `fixedText`, which reads alike in every language.
struct BackdropLabel {
  std::string_view BackdropTexts::*word;
  std::string_view fixedText;
  int cellHeight;
  int x;
  int y;
  std::uint32_t colour;
};
inline constexpr BackdropLabel backdropLabels[] = {
    {&BackdropTexts::waveform, {}, 24, 10, 187, viewNameGrey},
    {&BackdropTexts::syllables, {}, 24, 10, 270, viewNameGrey},
    {&BackdropTexts::f0, {}, 24, 10, 422, viewNameGrey},
    {&BackdropTexts::volumeFirst, {}, 22, 8, 486, viewNameGrey},
    {&BackdropTexts::volumeSecond, {}, 22, 8, 510, viewNameGrey},
    {nullptr, "100", 10, 17, 457, black},
    {nullptr, "[dB]", 10, 14, 467, black},
    {nullptr, "  0", 10, 17, 543, black},
    {&BackdropTexts::lyric, {}, 14, 170, 275, white},
    {&BackdropTexts::f0Minimum, {}, 14, 170, 427, white},
    {&BackdropTexts::f0Maximum, {}, 14, 260, 427, white},
};

}  // namespace talvoro::view
