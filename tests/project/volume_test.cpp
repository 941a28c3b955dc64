// The volume track computed from the display envelope.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "project/voice_project.h"
#include "support/recording_setup.h"

namespace talvoro {
namespace {

// An envelope of `columns` columns of 1/2048 s (half window 4 x trunc(10.24)
// = 40 columns, frame j centred on column trunc(20.48 (j + 1))) and `frames`
// frames, every column with the same excursion.
std::unique_ptr<VoiceProject> projectWithExcursion(int columns, int frames, int excursion) {
  auto p = std::make_unique<VoiceProject>();
  setColumns(p->recording(), columns, 1.0f / 2048);
  fillEnvelope(p->recording(), static_cast<std::uint8_t>(65 - excursion),
               static_cast<std::uint8_t>(65 + excursion));
  p->tracks().restore(F0Params{}, frames, {},
                      std::vector<std::int8_t>(static_cast<std::size_t>(frames), 99));
  return p;
}

int volumeOf(double meanExcursion) {
  return std::max(0, static_cast<int>(40.0f * static_cast<float>(std::log10(meanExcursion))));
}

TEST(ComputeVolume, SilenceIsZeroEverywhere) {
  auto p = projectWithExcursion(1000, 50, 0);
  p->computeVolume();
  for (std::int8_t v : p->tracks().volume()) ASSERT_EQ(v, 0);
}

struct SteadyCase {
  int excursion;
  int expected;
};

class SteadyExcursion : public ::testing::TestWithParam<SteadyCase> {};

// Frames whose window lies inside the recording (frames 2..45 of 50).
TEST_P(SteadyExcursion, InteriorFrames) {
  auto p = projectWithExcursion(1000, 50, GetParam().excursion);
  p->computeVolume();
  for (int j = 2; j <= 45; ++j) ASSERT_EQ(p->tracks().volume()[j], GetParam().expected) << j;
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyExcursion,
                         ::testing::Values(SteadyCase{65, 72},  // full scale: 40 log10 65 = 72.5
                                           SteadyCase{10, 40}, SteadyCase{1, 0},
                                           SteadyCase{2, 12}));

// The larger excursion of a column counts, whichever side it is on.
TEST(ComputeVolume, LargerExcursionOfEachColumnCounts) {
  auto p = projectWithExcursion(1000, 50, 0);
  std::vector<std::uint8_t> maxY(1000);
  std::vector<std::uint8_t> minY(1000);
  for (std::size_t k = 0; k < 1000; ++k) {
    maxY[k] = static_cast<std::uint8_t>(k % 2 ? 55 : 63);
    minY[k] = static_cast<std::uint8_t>(k % 2 ? 67 : 75);
  }
  p->recording().setEnvelope(p->recording().geometry(), std::move(maxY), std::move(minY));
  p->computeVolume();
  EXPECT_EQ(p->tracks().volume()[20], 40);
}

// Column 0 never counts and columns past the end are missing, but the sum is
// always divided by the full 80-column window.
TEST(ComputeVolume, EdgesDivideByTheFullWindow) {
  auto p = projectWithExcursion(1000, 50, 10);
  setColumnRows(p->recording(), 0, 0, 130);  // a spike in column 0 must not show
  p->computeVolume();
  EXPECT_EQ(p->tracks().volume()[0], volumeOf(59 * 10 / 80.0));   // centre 20: columns 1..59
  EXPECT_EQ(p->tracks().volume()[1], volumeOf(79 * 10 / 80.0));   // centre 40: columns 1..79
  EXPECT_EQ(p->tracks().volume()[2], 40);                         // centre 61: all 80
  EXPECT_EQ(p->tracks().volume()[48], volumeOf(37 * 10 / 80.0));  // centre 1003: columns 963..999
  EXPECT_EQ(p->tracks().volume()[49], volumeOf(16 * 10 / 80.0));  // centre 1024: columns 984..999
  EXPECT_EQ(p->tracks().volume()[0], 34);
  EXPECT_EQ(p->tracks().volume()[1], 39);
  EXPECT_EQ(p->tracks().volume()[48], 26);
  EXPECT_EQ(p->tracks().volume()[49], 12);
}

// The window is 2 x 4 x trunc(0.005 / secondsPerColumn) columns: at the 5 s
// example's 36/88200 s a column that is 4 x 12 = 48 columns on each side.
TEST(ComputeVolume, HalfWindowIsFourTimesTheTruncatedHalfFrame) {
  auto p = projectWithExcursion(12251, 499, 0);
  setSecondsPerColumn(p->recording(), 36.0f / 88200.0f);
  // Frame 99 is centred on column trunc(100 x 24.5) = 2450: columns 2402..2497.
  std::vector<std::uint8_t> maxY = p->recording().envelopeMaxY();
  std::fill(maxY.begin() + 2402, maxY.begin() + 2498, std::uint8_t{55});
  p->recording().setEnvelope(p->recording().geometry(), std::move(maxY),
                             p->recording().envelopeMinY());
  p->computeVolume();
  EXPECT_EQ(p->tracks().volume()[99], 40);
  // A column 2498 or 2401 would have been outside; frame 98 (centre 2425)
  // sees 71 of the 96 columns.
  EXPECT_EQ(p->tracks().volume()[98], volumeOf(71 * 10 / 96.0));
}

TEST(RecalcVolume, RestoresClearedValuesAndResizesToTheFrameCount) {
  auto p = projectWithExcursion(1000, 50, 10);
  p->computeVolume();
  const std::vector<std::int8_t> computed = p->tracks().volume();
  // The first 30 frames, ten of them cleared.
  std::vector<std::int8_t> damaged(computed.begin(), computed.begin() + 30);
  for (std::size_t i = 10; i < 20; ++i) damaged[i] = 0;
  p->tracks().setVolume(damaged);
  p->recalcVolume();
  EXPECT_EQ(p->tracks().volume(), computed);
}

}  // namespace
}  // namespace talvoro
