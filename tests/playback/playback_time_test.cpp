// The playback clock: its set-up from the counter's frequency, the cursor time
// since the start, the clamp at the range's end and the millisecond fallback.

#include <gtest/gtest.h>

#include "playback_rig.h"

namespace talvoro::testing {
namespace {

// A playback of 0.5..1 s whose worker is held 1 ms in, while the test moves
// the clock and reads the cursor time.
TEST(PlaybackClock, CursorTimeSinceTheStartClampedAtTheEnd) {
  struct Case {
    std::int64_t frequency;
    std::int64_t elapsedMicroseconds;
    float expected;
    bool atEnd;
  };
  const Case cases[] = {
      {1'000'000, 0, 0.5f, false},         {1'000'000, 300'000, 0.8f, false},
      {10'000'000, 250'000, 0.75f, false}, {1'000'000, 700'000, 1.0f, true},
      {0, 300'000, 0.8f, false},           {0, 2'000'000, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsedMicroseconds);
    PlaybackRig rig(stereo16(), patternBytes(176400 * 2), c.frequency);
    WorkerPark park;
    parkWorkerAt(rig.clock, rig.player, park, PlaybackRig::startMicroseconds + 1000);
    ASSERT_TRUE(rig.play(0.5f, 1.0f));
    ASSERT_TRUE(park.waitUntilReached());
    // The worker is held; only the test moves the clock now.
    rig.clock.advanceMicroseconds(c.elapsedMicroseconds - 1000);
    const PlaybackPosition position = rig.player.position();
    EXPECT_NEAR(position.seconds, c.expected, 1e-6f);
    EXPECT_EQ(position.atEnd, c.atEnd);
    rig.player.stop();
  }
}

// A playback of 2..10 s whose worker is held 1 ms in; the time moves on from
// there in quarter milliseconds.
TEST(PlaybackClock, FallbackAdvancesInMillisecondSteps) {
  // Starts 200 ms before the 32-bit millisecond time wraps.
  const std::int64_t nearWrap = (std::int64_t{1} << 32) * 1000 - 200'000;
  for (const std::int64_t start : {std::int64_t{7'000'000}, nearWrap}) {
    SCOPED_TRACE(start);
    PlaybackRig rig(stereo16(), patternBytes(4), 0, start);
    WorkerPark park;
    parkWorkerAt(rig.clock, rig.player, park, start + 1000);
    ASSERT_TRUE(rig.play(2.0f, 10.0f));
    ASSERT_TRUE(park.waitUntilReached());
    for (int quarter = 0; quarter <= 2400; ++quarter) {
      const PlaybackPosition position = rig.player.position();
      // Whole milliseconds: the cursor moves in 1 ms steps.
      // NOLINTNEXTLINE(bugprone-integer-division)
      const float expected = 2.001f + static_cast<float>(quarter / 4) * 0.001f;
      ASSERT_NEAR(position.seconds, expected, 2e-6f) << quarter;
      ASSERT_FALSE(position.atEnd);
      rig.clock.advanceMicroseconds(250);
    }
    rig.player.stop();
  }
}

}  // namespace
}  // namespace talvoro::testing
