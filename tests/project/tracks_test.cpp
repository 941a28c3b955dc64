// The tracks keep their sizes at the tracker's frame count, however they are
// set, so their readers index them without checking.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pitch/pitch_tracker.h"
#include "project/tracks.h"

namespace talvoro {
namespace {

TEST(Tracks, RestoredTracksAreCutOrPaddedToTheFrameCount) {
  struct Case {
    std::int32_t frames;
    std::size_t f0Given;
    std::size_t volumeGiven;
    std::size_t held;
  };
  for (const Case c : {Case{10, 10, 10, 10}, Case{10, 4, 12, 10}, Case{10, 0, 0, 10},
                       Case{3, 10, 10, 3}, Case{0, 5, 5, 0}, Case{-7, 5, 5, 0}}) {
    Tracks tracks;
    tracks.restore(F0Params{}, c.frames, std::vector<float>(c.f0Given, 200.0f),
                   std::vector<std::int8_t>(c.volumeGiven, 30));
    ASSERT_EQ(tracks.f0().size(), c.held) << c.frames;
    ASSERT_EQ(tracks.volume().size(), c.held) << c.frames;
    for (std::size_t k = 0; k < c.held; ++k) {
      EXPECT_EQ(tracks.f0()[k], k < c.f0Given ? 200.0f : 0.0f) << c.frames << " frame " << k;
      EXPECT_EQ(tracks.volume()[k], k < c.volumeGiven ? 30 : 0) << c.frames << " frame " << k;
    }
  }
}

TEST(Tracks, SetTracksFollowTheFrameCountAndNoneWithoutATracker) {
  Tracks tracks;
  tracks.setF0(std::vector<float>(8, 100.0f));
  tracks.setVolume(std::vector<std::int8_t>(8, 5));
  EXPECT_TRUE(tracks.f0().empty());
  EXPECT_TRUE(tracks.volume().empty());

  tracks.restore(F0Params{}, 6, {}, {});
  tracks.setF0(std::vector<float>(8, 100.0f));
  tracks.setVolume(std::vector<std::int8_t>(2, 5));
  EXPECT_EQ(tracks.f0(), std::vector<float>(6, 100.0f));
  EXPECT_EQ(tracks.volume(), (std::vector<std::int8_t>{5, 5, 0, 0, 0, 0}));

  tracks.clear();
  EXPECT_EQ(tracks.frameCount(), 0);
  EXPECT_TRUE(tracks.f0().empty());
  EXPECT_TRUE(tracks.volume().empty());
}

}  // namespace
}  // namespace talvoro
