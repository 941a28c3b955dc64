// The F0 axis range, its labels and its surface.
#include <gtest/gtest.h>

#include "support/track_frames.h"
#include "view/view_layout.h"
#include "view_fixture.h"

namespace talvoro {
namespace {

using testing::ViewFixture;

TEST(F0Axis, RangeFollowsTheTrack) {
  struct Case {
    std::vector<float> voiced;  // written from frame 10 on
    int bottom;
    int top;
  };
  const Case cases[] = {
      {{}, 1000, 100},               // no voiced frame
      {{220.0f, 500.0f}, 200, 600},  // a maximum of exactly 500 still gets a step above
      {{180.0f, 350.0f}, 100, 400},  // smallest voiced 180 Hz: bottom 100
      {{99.5f, 120.0f}, 0, 200},
      {{1200.0f}, 1000, 1300},  // nothing below 1000 leaves the bottom at 1000
  };
  for (const Case& c : cases) {
    ViewFixture f;
    for (std::size_t i = 0; i < c.voiced.size(); ++i)
      setF0At(f.project.tracks(), 10 + i, c.voiced[i]);
    view::updateF0Axis(f.project, f.view);
    EXPECT_EQ(f.view.f0AxisBottomHz(), c.bottom) << c.voiced.size();
    EXPECT_EQ(f.view.f0AxisTopHz(), c.top) << c.voiced.size();
  }
}

TEST(F0Axis, NoVoicedFrameDrawsNoLabelAndPutsTheCurveAboveTheView) {
  ViewFixture f;
  f.render();
  EXPECT_TRUE(f.text.callsOn(f.view.f0AxisSurface()).empty());
  EXPECT_EQ(f.view.pixelF0Y()[0], -11);
  // Nothing red on the F0 view but the rise from the bottom edge at the
  // recording's first pixel (surface x 1) and the drop back to row 102 after
  // its last one (x 750), both running through the whole height.
  const Surface& f0 = f.view.f0Surface();
  for (int y = 0; y < f0.height; ++y) {
    EXPECT_EQ(f0.pixel(1, y), view::f0Red) << y;
    for (int x = 2; x < 750; ++x) ASSERT_NE(f0.pixel(x, y), view::f0Red) << x << "," << y;
  }
}

TEST(F0Axis, LabelsAndTicksEveryHundredHertzBelowTheTop) {
  ViewFixture f;
  setF0At(f.project.tracks(), 5, 150.0f);
  setF0At(f.project.tracks(), 6, 420.0f);  // range 100 .. 500
  view::updateF0Axis(f.project, f.view);
  const auto labels = f.text.callsOn(f.view.f0AxisSurface());
  ASSERT_EQ(labels.size(), 4u);
  const char* texts[] = {"100", "200", "300", "400"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int y = 102 - static_cast<int>(102.0f / 400 * (100.0f * static_cast<float>(i)));
    EXPECT_EQ(labels[i].text, texts[i]);
    EXPECT_EQ(labels[i].cellHeight, 10);
    EXPECT_EQ(labels[i].x, 4);
    EXPECT_EQ(labels[i].y, y - 10);
    EXPECT_EQ(labels[i].colour, view::black);
  }
  const Surface& axis = f.view.f0AxisSurface();
  // Tick of 200 Hz at row 102 - trunc(25.5) = 77, from x 20 to 25.
  EXPECT_EQ(axis.pixel(20, 77), view::black);
  EXPECT_EQ(axis.pixel(24, 77), view::black);
  EXPECT_EQ(axis.pixel(19, 77), view::scaleBackground);
  EXPECT_EQ(axis.pixel(10, 50), view::scaleBackground);
  EXPECT_EQ(axis.pixel(0, 50), view::black);
  EXPECT_EQ(axis.pixel(25, 101), view::black);
  ASSERT_FALSE(f.view.dirtyAreas().empty());
  const Rect& marked = f.view.dirtyAreas().back();
  EXPECT_EQ(marked.left, 8);
  EXPECT_EQ(marked.top, 312);
  EXPECT_EQ(marked.right, 35);
  EXPECT_EQ(marked.bottom, 415);
}

TEST(F0Axis, OutlandishValuesFromADamagedFileStayBounded) {
  ViewFixture f;
  setF0At(f.project.tracks(), 3, std::numeric_limits<float>::infinity());
  setF0At(f.project.tracks(), 4, std::numeric_limits<float>::quiet_NaN());
  setF0At(f.project.tracks(), 5, 3e30f);
  f.render();
  EXPECT_GT(f.view.f0AxisTopHz(), f.view.f0AxisBottomHz());
  EXPECT_LE(f.text.callsOn(f.view.f0AxisSurface()).size(), 1000u);
  EXPECT_EQ(f.text.callsOn(f.view.f0AxisSurface()).front().text, "1000");
}

}  // namespace
}  // namespace talvoro
