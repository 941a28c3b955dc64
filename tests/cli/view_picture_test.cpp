#include "cli/view_picture.h"
#include "support/recording_setup.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// The envelope geometry of a 5 s, 16-bit mono recording at 44100 Hz: 12251
// columns of 36 bytes, zoom levels 0 to 4 with 17, 9, 5, 3 and 2 columns a
// pixel, which show about 5.18, 2.72, 1.49, 0.87 and 0.56 s (less one scroll
// step of 64 columns on either side).
TEST(ViewPicture, ChoosesTheDeepestZoomThatShowsTheRange) {
  VoiceProject project;
  setColumns(project.recordingPart(), 12251, 36.0f / 88200.0f);
  view::ViewState view;
  view.setMaxZoom(4);
  const struct {
    double seconds;
    std::int32_t zoom;
  } cases[] = {{5.0, 0}, {5.5, 0}, {2.5, 1}, {1.0, 2}, {0.8, 3}, {0.5, 4}, {0.01, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(zoomForRange(project, view, c.seconds), c.zoom) << c.seconds;
}

TEST(ViewPicture, AShortRecordingHasOnlyTheWholeView) {
  VoiceProject project;
  setColumns(project.recordingPart(), 755, 0.0004f);
  view::ViewState view;
  view.setMaxZoom(0);
  EXPECT_EQ(zoomForRange(project, view, 0.01), 0);
}

}  // namespace
}  // namespace talvoro
