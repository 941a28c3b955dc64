// The voice project's lifecycle and its unit conversions.

#include "project/voice_project.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "support/open_descriptors.h"
#include "support/recording_setup.h"
#include "support/scripted_host.h"
#include "support/wav_fixture.h"
#include "view/view_state.h"
#include "view/view_time_axis.h"

namespace talvoro {
namespace {

using testing::openDescriptorCount;
using testing::ScriptedHost;

struct AttachedProject {
  ScriptedHost host;
  VoiceProject project;
};

void expectFreshModel(const VoiceProject& project) {
  for (const Syllable& slot : project.syllables()) {
    ASSERT_EQ(slot.startFrame, -1);
    ASSERT_EQ(slot.endFrame, 0);
    ASSERT_EQ(slot.lyric[0], '\0');
  }
  EXPECT_EQ(project.syllables().selected(), -1);
}

TEST(VoiceProjectLifecycle, ANewDocumentHasFreeSlotsAndNoSelection) {
  AttachedProject fixture;
  expectFreshModel(fixture.project);
  EXPECT_TRUE(fixture.host.messages.empty());
}

// The document holds no file open: re-opening its recording reads the file
// and lets go of it.
TEST(VoiceProjectLifecycle, ReopenLetsGoOfTheFile) {
  testing::TempDir dir;
  const std::string path = dir.path("tone.wav");
  ASSERT_TRUE(
      testing::writeFile(path, testing::makeWav16({}, std::vector<std::int16_t>(4410, 100))));
  AttachedProject fixture;
  const int descriptorsBefore = openDescriptorCount();
  ASSERT_TRUE(fixture.project.reopenWave(path, 8820));
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(VoiceProjectLifecycle, DestroyReleasesTheRecording) {
  testing::TempDir dir;
  const std::string path = dir.path("tone.wav");
  ASSERT_TRUE(
      testing::writeFile(path, testing::makeWav16({}, std::vector<std::int16_t>(4410, 100))));
  AttachedProject fixture;
  VoiceProject& project = fixture.project;
  const int descriptorsBefore = openDescriptorCount();
  ASSERT_TRUE(project.reopenWave(path, 8820));

  project.destroy();
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "the recording's file must be closed";
  EXPECT_TRUE(project.recording().envelopeMaxY().empty());
  EXPECT_TRUE(project.recording().envelopeMinY().empty());
  EXPECT_TRUE(project.recording().signal().samples.empty());
  EXPECT_EQ(project.tracks().tracker(), nullptr);
  project.destroy();  // a second teardown (the destructor's) is harmless
}

TEST(SecondsToFrame, UsesTheFloatFrameAndAFloatQuotient) {
  const VoiceProject project;  // no recording yet: the default 0.01 s frame
  EXPECT_EQ(project.secondsToFrame(0.125f), 13);
  EXPECT_EQ(project.secondsToFrame(0.124f), 12);
  EXPECT_EQ(project.secondsToFrame(0.0f), 0);
  // 0.145f / 0.01f is 14.4999998 in double precision but 14.5 once rounded to
  // float, so the frame is 15; a double quotient would give 14.
  const double quotient = static_cast<double>(0.145f) / static_cast<double>(0.01f);
  ASSERT_LT(quotient, 14.5);
  ASSERT_EQ(static_cast<float>(quotient), 14.5f);
  EXPECT_EQ(project.secondsToFrame(0.145f), 15);
}

TEST(ClientXToSeconds, CountsFromTheViewsLeftEdgeAndScroll) {
  VoiceProject project;
  view::ViewState view;
  setSecondsPerColumn(project.recording(), 0.0005f);
  view.setColumnsPerPixel(4);
  view.setScrollSteps(3);
  EXPECT_FLOAT_EQ(view::clientXToSeconds(project, view, 34), 192 * 0.0005f);
  EXPECT_FLOAT_EQ(view::clientXToSeconds(project, view, 44), (40 + 192) * 0.0005f);
  // Left of the graph area and with a negative scroll the time is negative.
  view.setScrollSteps(-2);
  EXPECT_FLOAT_EQ(view::clientXToSeconds(project, view, 0), (-136 - 128) * 0.0005f);
}

struct CentreCase {
  float a;
  float b;
  float secondsPerColumn;
  std::int32_t columnsPerPixel;
  std::int32_t expectedScroll;
};

class CentreView : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentreView, PutsTheMiddleAtPixel377) {
  const CentreCase& c = GetParam();
  VoiceProject project;
  view::ViewState view;
  setSecondsPerColumn(project.recording(), c.secondsPerColumn);
  view.setColumnsPerPixel(c.columnsPerPixel);
  view.setScrollSteps(12345);
  view::centreView(project, view, c.a, c.b);
  EXPECT_EQ(view.scrollSteps(), c.expectedScroll);
}

// A column of 1/2048 s keeps every time below exact in float.
constexpr float column = 1.0f / 2048;

INSTANTIATE_TEST_SUITE_P(
    Cases, CentreView,
    ::testing::Values(
        // Near the start: c = -754, shifted right by 6 rounds toward minus infinity.
        CentreCase{0.0f, 0.0f, 0.0005f, 2, -12},
        // m / column = 1000: c = 623 -> 9.
        CentreCase{976 * column, 1024 * column, column, 1, 9},
        // c = -1 -> -1 (a division by 64 would give 0).
        CentreCase{376 * column, 376 * column, column, 1, -1},
        // c = 64 -> 1 and c = 63 -> 0.
        CentreCase{441 * column, 441 * column, column, 1, 1},
        CentreCase{440 * column, 440 * column, column, 1, 0},
        // c = -64.5 truncates to -64 -> -1 (flooring first would give -2).
        CentreCase{312.5f * column, 312.5f * column, column, 1, -1},
        // Two columns a pixel: c = 2000 - 754 = 1246 -> 19.
        CentreCase{2000 * column, 2000 * column, column, 2, 19}));

TEST(CentreView, LeavesTheScrollAloneWithoutARecording) {
  VoiceProject project;
  view::ViewState view;
  view.setScrollSteps(7);
  view::centreView(project, view, 1.0f, 2.0f);
  EXPECT_EQ(view.scrollSteps(), 7);
}

}  // namespace
}  // namespace talvoro
