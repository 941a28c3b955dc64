// Per-pixel caches: their size and initial rows, the waveform pass over the
// envelope columns of each pixel and the curve pass with its voiced mean.
#include <gtest/gtest.h>

#include "support/track_frames.h"
#include "view_fixture.h"

namespace talvoro {
namespace {

using testing::ViewFixture;

// Fills envelope columns and per-frame tracks, runs buildPixelCaches and reads back the surface
// rows it stored for each pixel. F0 rows are scaled to the axis range, so that range has to be set
// before the build: row = 102 - trunc(102 / (top - bottom) * (f0 - bottom)). Volume rows are 90 -
// trunc(0.91 * volume). The caches hold 755 pixels at zoom 0 and double with each zoom step,
// slightly more than the recording fills.
TEST(PixelCaches, SizeAndScaleFollowTheZoom) {
  struct Case {
    int zoom;
    int pixels;
    int columnsPerPixel;
  };
  const Case cases[] = {{0, 755, 128}, {1, 1510, 64}, {2, 3020, 32}, {3, 6040, 16}};
  for (const Case& c : cases) {
    ViewFixture f;
    f.view.setZoom(c.zoom);
    view::buildPixelCaches(f.project, f.view);
    EXPECT_EQ(f.view.pixelCount(), c.pixels);
    EXPECT_EQ(f.view.pixelWaveMinY().size(), static_cast<std::size_t>(c.pixels));
    EXPECT_EQ(f.view.pixelVolumeY().size(), static_cast<std::size_t>(c.pixels));
    EXPECT_EQ(f.view.columnsPerPixel(), c.columnsPerPixel);
  }
}

TEST(PixelCaches, PixelsBeyondTheRecordingKeepTheirInitialRows) {
  ViewFixture f;
  f.project.tracks().setF0(std::vector<float>(testing::fixtureFrames, 200.0f));
  f.project.tracks().setVolume(std::vector<std::int8_t>(testing::fixtureFrames, 50));
  f.view.setF0AxisRange(100, 300);
  f.view.setZoom(0);  // 750 pixels of data, 755 cached
  view::buildPixelCaches(f.project, f.view);
  for (int p = 750; p < 755; ++p) {
    const auto i = static_cast<std::size_t>(p);
    EXPECT_EQ(f.view.pixelWaveMinY()[i], 65);
    EXPECT_EQ(f.view.pixelWaveMaxY()[i], 65);
    EXPECT_EQ(f.view.pixelF0Y()[i], 102);
    EXPECT_EQ(f.view.pixelVolumeY()[i], 91);
  }
  EXPECT_EQ(f.view.pixelF0Y()[749], 51);  // 102 - trunc(0.51 * 100)
  EXPECT_EQ(f.view.pixelVolumeY()[749], 90 - 45);
}

TEST(PixelCaches, WaveformTakesTheExtremesOfThePixelsColumns) {
  ViewFixture f;
  // Pixel 3 at zoom 0 covers columns 384 .. 511.
  Recording& recording = f.project.recording();
  setColumnRows(recording, 390, 40);
  setColumnRows(recording, 500, 20);
  setColumnRows(recording, 400, -1, 130);  // a full-scale negative peak
  setColumnRows(recording, 580, 1);        // pixel 4
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelWaveMinY()[3], 20);
  EXPECT_EQ(f.view.pixelWaveMaxY()[3], 130);
  EXPECT_EQ(f.view.pixelWaveMinY()[4], 1);
  EXPECT_EQ(f.view.pixelWaveMaxY()[4], 65);
  EXPECT_EQ(f.view.pixelWaveMinY()[2], 65);
}

TEST(PixelCaches, F0MeanCountsOnlyVoicedFramesAndVolumeAllFrames) {
  ViewFixture f;
  f.view.setF0AxisRange(100, 300);
  // Pixel 10 at zoom 0 covers frames 20 and 21.
  setF0At(f.project.tracks(), 20, 200.0f);
  setF0At(f.project.tracks(), 21, 0.0f);
  setVolumeAt(f.project.tracks(), 20, 10);
  setVolumeAt(f.project.tracks(), 21, 21);  // mean 15 (integer), row 90 - trunc(13.65)
  setF0At(f.project.tracks(), 22, 150.0f);
  setF0At(f.project.tracks(), 23, 250.0f);  // pixel 11: mean 200
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelF0Y()[10], 51);
  EXPECT_EQ(f.view.pixelVolumeY()[10], 77);
  EXPECT_EQ(f.view.pixelF0Y()[11], 51);
  // Unvoiced pixel: below the axis bottom, under the visible rows.
  EXPECT_EQ(f.view.pixelF0Y()[12], 102 - static_cast<int>(102.0f / 200 * -100.0f));
  EXPECT_EQ(f.view.pixelVolumeY()[12], 90);
}

TEST(PixelCaches, PixelShorterThanAFrameTakesItsFirstFrame) {
  ViewFixture f;
  f.view.setF0AxisRange(100, 300);
  f.view.setZoom(2);  // half a frame per pixel
  setF0At(f.project.tracks(), 7, 300.0f);
  setVolumeAt(f.project.tracks(), 7, 100);
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelF0Y()[14], 0);
  EXPECT_EQ(f.view.pixelF0Y()[15], 0);
  EXPECT_EQ(f.view.pixelVolumeY()[14], -1);  // volume 100 reaches row -1
  EXPECT_NE(f.view.pixelF0Y()[16], 0);
}

TEST(PixelCaches, VolumeRowWrapsInEightBits) {
  ViewFixture f;
  setVolumeAt(f.project.tracks(), 0, -128);
  setVolumeAt(f.project.tracks(), 1, -128);  // 90 + 116 = 206, kept as a signed byte
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelVolumeY()[0], static_cast<std::int8_t>(206 - 256));
}

TEST(PixelCaches, NonPositiveFrameStepLeavesTheCurvesAtTheirInitialRows) {
  ViewFixture f;
  F0Params settings;
  settings.frameIntervalSeconds = 0.0f;
  setSettings(f.project.tracks(), settings);
  f.project.tracks().setF0(std::vector<float>(testing::fixtureFrames, 200.0f));
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelF0Y()[0], 102);
  settings.frameIntervalSeconds = -0.01f;
  setSettings(f.project.tracks(), settings);
  view::buildPixelCaches(f.project, f.view);
  EXPECT_EQ(f.view.pixelVolumeY()[5], 91);
}

}  // namespace
}  // namespace talvoro
