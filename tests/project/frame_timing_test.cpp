// Frames at their true time on a recording whose frame step is not 10 ms:
// 220 samples at 22.05 kHz and 110 at 11.025 kHz are 9.977 ms, so frame 5011
// starts at 49.996 s. At 44.1 kHz a frame is exactly 10 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/attached_project.h"
#include "support/late_step_take.h"
#include "support/recording_setup.h"
#include "support/wav_fixture.h"
#include "view/view_drawing.h"
#include "view/view_time_axis.h"

namespace talvoro {
namespace {

using testing::AttachedProject;
using testing::LateStepTake;

struct RateCase {
  int rate;
  int stepSamples;
};

// The late step take at the case's rate, imported (and tracked) as the open
// command does.
class FrameTiming : public ::testing::TestWithParam<RateCase> {
 protected:
  void SetUp() override {
    LateStepTake take;
    take.sampleRate = GetParam().rate;
    const std::string path = dir_.path("take.wav");
    testing::writeFile(path, testing::lateStepTakeWav(take));
    ASSERT_TRUE(session.import(path));
  }

  // The time frame k stands for: its first sample's.
  static double truePeriod() {
    return static_cast<double>(GetParam().stepSamples) / GetParam().rate;
  }
  static std::int32_t nearestFrame(double seconds) {
    return static_cast<std::int32_t>(std::lround(seconds / truePeriod()));
  }

  testing::TempDir dir_;
  AttachedProject session;
  VoiceProject& project = session.project;
  view::ViewState& view = session.view;
};

INSTANTIATE_TEST_SUITE_P(Rates, FrameTiming,
                         ::testing::Values(RateCase{22050, 220}, RateCase{11025, 110},
                                           RateCase{44100, 441}),
                         [](const auto& info) { return std::to_string(info.param.rate); });

TEST_P(FrameTiming, SelectionsLandOnTheFramesNearestTheirTrueTimes) {
  const double period = truePeriod();
  EXPECT_DOUBLE_EQ(project.secondsPerFrame(), period);

  ASSERT_EQ(project.registerSyllable(50.0f, 51.0f, "か"), SyllableRefusal::none);
  const Syllable& slot = project.syllables()[0];
  EXPECT_EQ(slot.startFrame, nearestFrame(50.0));  // 5011 at 22.05 kHz
  EXPECT_EQ(slot.endFrame, nearestFrame(51.0));

  // A click on the selected (new) syllable's bar selects its frames as times.
  view::centreView(project, view, 50.0f, 51.0f);
  const auto picked =
      project.pickSyllable(view::clientXToSeconds(project, view, view::viewLeftX + 377));
  ASSERT_TRUE(picked);
  EXPECT_NEAR(picked->startSeconds, 50.0, period / 2);
  EXPECT_NEAR(picked->endSeconds, 51.0, period / 2);
}

TEST_P(FrameTiming, AFramesCurvePixelLiesUnderTheWaveformPixelOfItsTime) {
  const double period = truePeriod();
  // A zoom at which a pixel is shorter than a frame.
  view.setZoom(0);
  while (((project.recording().columnCount() / viewWidthPixels) >> view.zoom()) *
             project.recording().secondsPerColumn() >
         period / 2) {
    view.setZoom(view.zoom() + 1);
  }
  for (const std::int32_t frame : {100, 2500, 5011}) {
    SCOPED_TRACE(frame);
    // One voiced frame, and one envelope column marked at the frame's time.
    std::vector<float> f0(project.tracks().f0().size(), 0.0f);
    f0[static_cast<std::size_t>(frame)] = 300.0f;
    project.tracks().setF0(std::move(f0));
    Recording& recording = project.recording();
    fillEnvelope(recording, 65, 65);
    const auto column = static_cast<std::size_t>(frame * period / recording.secondsPerColumn());
    setColumnRows(recording, column, 1);
    view::updateF0Axis(project, view);
    view::buildPixelCaches(project, view);

    int wavePixel = -1;
    int curvePixel = -1;
    for (int p = 0; p < view.pixelCount(); ++p) {
      if (wavePixel < 0 && view.pixelWaveMinY()[static_cast<std::size_t>(p)] == 1) wavePixel = p;
      if (curvePixel < 0 && view.pixelF0Y()[static_cast<std::size_t>(p)] != view.pixelF0Y()[0]) {
        curvePixel = p;
      }
    }
    ASSERT_GE(wavePixel, 0);
    ASSERT_GE(curvePixel, 0);
    // The curve starts on the pixel holding the frame's time or the next.
    EXPECT_LE(std::abs(curvePixel - wavePixel), 1) << curvePixel << " / " << wavePixel;
  }
}

// The volume window of frame j is centred one frame after the frame's start:
// the first frame with a volume begins just before the singing does.
TEST_P(FrameTiming, VolumeRisesWhereTheVoiceBegins) {
  std::int32_t first = 0;
  while (first < project.frameCount() &&
         project.tracks().volume()[static_cast<std::size_t>(first)] == 0)
    ++first;
  ASSERT_LT(first, project.frameCount());
  EXPECT_NEAR(first * truePeriod(), LateStepTake{}.voiceFrom, 0.04);
}

}  // namespace
}  // namespace talvoro
