// The views' time axis and the F0 graph's scale: pixels and times, scroll
// steps and their rounding, rows and frequencies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "project/voice_project.h"
#include "view/f0_scale.h"
#include "view/view_layout.h"
#include "view/view_state.h"
#include "view/view_time_axis.h"

namespace talvoro {
namespace {

using view::F0Scale;
using view::TimeAxis;

// A column of 1/2048 s keeps every time of these cases exact in float.
constexpr float column = 1.0f / 2048;

TEST(ScrollStepAtOrBefore, RoundsTowardMinusInfinity) {
  struct Case {
    std::int64_t columns;
    std::int32_t steps;
  };
  for (const Case c :
       {Case{0, 0}, Case{63, 0}, Case{64, 1}, Case{-1, -1}, Case{-64, -1}, Case{-65, -2},
        Case{std::int64_t{1} << 40, std::numeric_limits<std::int32_t>::max()}}) {
    EXPECT_EQ(view::scrollStepAtOrBefore(c.columns), c.steps) << c.columns;
  }
}

TEST(TimeAxis, PixelsAndTimesMeetOnWholeColumns) {
  // Two columns a pixel, scrolled by three steps: the view starts at column 192.
  const TimeAxis axis(column, 96000, 2, 3);
  EXPECT_FLOAT_EQ(axis.startSeconds(), 192 * column);
  EXPECT_FLOAT_EQ(axis.secondsPerPixel(), 2 * column);
  EXPECT_FLOAT_EQ(axis.endSeconds(), (192 + 2 * view::lastViewPixel) * column);
  for (const std::int32_t pixel : {-5, 0, 1, 377, view::lastViewPixel}) {
    EXPECT_EQ(axis.pixelOf(axis.secondsAt(pixel)), pixel) << pixel;
  }
  // A time inside a pixel belongs to it; left of the view, pixels truncate
  // toward the view's start.
  EXPECT_EQ(axis.pixelOf(axis.secondsAt(377) + 1.5f * column), 377);
  EXPECT_EQ(axis.pixelOf(axis.secondsAt(-5) + 1.5f * column), -4);
  // The caches count pixels from the recording's start: 192 columns are 96 pixels.
  EXPECT_EQ(axis.recordingPixelAtStart(), 96);
}

TEST(TimeAxis, WithoutAColumnLengthPlacesNoTime) {
  const TimeAxis axis(0.0f, 0, 1, 0);
  EXPECT_FALSE(axis.placesTime());
  EXPECT_FLOAT_EQ(axis.secondsAt(100), 0.0f);
  // Dividing by a zero pixel length saturates instead of being undefined.
  EXPECT_EQ(axis.pixelOf(1.0f), std::numeric_limits<std::int32_t>::max());
}

TEST(TimeAxis, ColumnsPerPixelHalveWithEachZoomLevel) {
  struct Case {
    std::int32_t columns;
    std::int32_t zoom;
    std::int32_t perPixel;
  };
  for (const Case c : {Case{96000, 0, 128}, Case{96000, 1, 64}, Case{96000, 7, 1},
                       Case{96000, 8, 1}, Case{753, 0, 1}, Case{96000, 40, 1}}) {
    EXPECT_EQ(TimeAxis::columnsPerPixelAt(c.columns, c.zoom), c.perPixel)
        << c.columns << " at zoom " << c.zoom;
  }
}

TEST(TimeAxis, ScrollLimitsPagesAndLines) {
  struct Case {
    std::int32_t columns;
    std::int32_t perPixel;
    std::int32_t lastFull;
    std::int32_t recording;
    std::int32_t page;
    std::int32_t line;
  };
  for (const Case c : {
           // 96000 columns at 128 a pixel: 96512 shown, 8 past the end.
           Case{96000, 128, -8, 1500, 1508, 32},
           Case{96000, 16, 1311, 1500, 188, 4},
           // Fewer than four columns a pixel still scroll one step a line.
           Case{96000, 3, 1464, 1500, 35, 1},
           // A recording shorter than one page.
           Case{700, 1, -1, 10, 11, 1},
       }) {
    const TimeAxis axis(column, c.columns, c.perPixel, 0);
    EXPECT_EQ(axis.lastFullSteps(), c.lastFull) << c.columns << "/" << c.perPixel;
    EXPECT_EQ(axis.recordingSteps(), c.recording) << c.columns << "/" << c.perPixel;
    EXPECT_EQ(axis.pageSteps(), c.page) << c.columns << "/" << c.perPixel;
    EXPECT_EQ(axis.lineSteps(), c.line) << c.columns << "/" << c.perPixel;
  }
}

// Centring rounds to a scroll step, so a centred range is surely shown when
// it fits the view less two steps; the scroll position does not change that.
TEST(TimeAxis, ACentredViewSurelyShowsItsWidthLessTwoSteps) {
  struct Case {
    std::int32_t perPixel;
    std::int32_t scrollSteps;
    double columnsShown;
  };
  for (const Case c : {Case{1, 0, 754 - 128}, Case{128, 0, 754 * 128 - 128},
                       Case{3, -5, 3 * 754 - 128}, Case{16, 40, 16 * 754 - 128}}) {
    const TimeAxis axis(column, 96000, c.perPixel, c.scrollSteps);
    EXPECT_EQ(axis.secondsShownWhenCentred(), c.columnsShown * column) << c.perPixel;
  }
}

TEST(TimeAxis, KeepingATimeUnderAPixelRoundsToTheNearestStep) {
  struct Case {
    float columnOfTime;
    std::int32_t pixel;
    std::int32_t steps;
  };
  for (const Case c : {Case{1000, 0, 16},   // 15.625 steps
                       Case{1000, 10, 15},  // 990 columns: 15.47 steps
                       Case{96, 0, 2},      // 1.5 steps: halves away from zero
                       Case{0, 100, -2},    // -100 columns: -1.56 steps
                       Case{0, 96, -2}}) {  // -1.5 steps: away from zero
    const TimeAxis axis(column, 96000, 1, 7);
    EXPECT_EQ(axis.stepsKeeping(c.columnOfTime * column, c.pixel), c.steps)
        << c.columnOfTime << " at pixel " << c.pixel;
  }
}

TEST(TimeAxis, FollowsTheViewStateItIsBuiltFrom) {
  VoiceProject project;
  view::ViewState view;
  view.setColumnsPerPixel(4);
  view.setScrollSteps(-2);
  // Without a recording the axis places nothing; centring leaves the view alone.
  EXPECT_FALSE(TimeAxis(project.recording(), view).placesTime());
  view::centreView(project, view, 1.0f, 2.0f);
  EXPECT_EQ(view.scrollSteps(), -2);
}

TEST(F0Scale, RowsFallAsFrequencyRises) {
  const F0Scale scale(100, 500);  // 0.255 rows a Hz
  struct Case {
    float hz;
    std::int32_t row;
  };
  for (const Case c : {Case{100, view::f0RowBelowView}, Case{500, 0}, Case{300, 51},
                       Case{0, 102 + 25}, Case{900, -102}, Case{101, 102}}) {
    EXPECT_EQ(scale.rowOf(c.hz), c.row) << c.hz;
  }
  EXPECT_EQ(scale.rowAboveBottom(200), scale.rowOf(300));
}

TEST(F0Scale, TheFrequencyAtARowLiesOnIt) {
  const F0Scale scale(100, 700);
  // Below the range's bottom rows truncate toward it, so the check stops at
  // the last row above it.
  for (std::int32_t row = 1; row < view::f0RowBelowView; ++row) {
    const float hz = scale.hzAt(row);
    EXPECT_EQ(scale.rowOf(hz + 0.01f), row) << row;
    EXPECT_EQ(scale.rowOf(hz - 0.01f), row + 1) << row;
  }
}

TEST(F0Scale, AnEmptyRangeSpansNothing) {
  EXPECT_FALSE(F0Scale(1000, 100).spansRange());
  EXPECT_FALSE(F0Scale(300, 300).spansRange());
  EXPECT_TRUE(F0Scale(100, 200).spansRange());
}

}  // namespace
}  // namespace talvoro
