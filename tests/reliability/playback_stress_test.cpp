// Thousands of playbacks started and stopped after random gaps of 0 to 40 ms,
// on the virtual sound device (simulated time, an 8-bit mono and a 16-bit
// stereo recording) and on SDL's dummy driver (real time): every start
// succeeds, every stop returns with the worker finished and
// the buffer and file released, nothing hangs (a watchdog ends the run after
// 10 s without a finished cycle) and no descriptor is left open. Run under
// ThreadSanitizer by scripts/test.sh.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "playback/player.h"
#include "playback/sdl_sound_device.h"
#include "support/manual_clock.h"
#include "support/open_descriptors.h"
#include "support/scripted_host.h"
#include "support/virtual_sound_device.h"
#include "support/wav_fixture.h"
#include "watchdog.h"

namespace talvoro::testing {
namespace {

// A recording of the layout holding `bytes` bytes of a byte pattern.
std::string writeRecording(const TempDir& dir, const WavFormat& layout, std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const std::string path = dir.path("take.wav");
  EXPECT_TRUE(writeFile(path, makeWav(layout, data)));
  return path;
}

// Three seconds of 8-bit mono at 8000 Hz: a small byte rate keeps what the
// virtual device records of thousands of playbacks small.
WavFormat smallMono() {
  WavFormat layout;
  layout.sampleRate = 8000;
  layout.bitsPerSample = 8;
  return layout;
}

WavFormat cdStereo() {
  WavFormat layout;
  layout.channels = 2;
  return layout;
}

struct StressRecording {
  const char* name;
  WavFormat layout;
  std::size_t bytes;  // at least three seconds
  int cycles;
  std::uint32_t seed;
};

void PrintTo(const StressRecording& recording, std::ostream* out) { *out << recording.name; }

// After a stop the player is idle: the worker finished, and no buffer or file
// is held beyond what was open before the playbacks (`idleDescriptors`).
void expectIdle(const Player& player, int idleDescriptors, int cycle) {
  ASSERT_EQ(player.state(), PlayState::finished) << "cycle " << cycle;
  ASSERT_EQ(openDescriptorCount(), idleDescriptors) << "cycle " << cycle;
}

// The buffer of the playback just stopped has been released.
void expectBufferReleased(const VirtualSoundRecord& sound, int cycle) {
  ASSERT_FALSE(sound.buffers.empty()) << "cycle " << cycle;
  ASSERT_GE(sound.buffers.back()->releaseMicroseconds, 0) << "cycle " << cycle;
}

// How a cycle ends.
enum class Ending { stopAfterGap, restartOverRunning, runToEnd };

Ending chooseEnding(std::mt19937& random) {
  const unsigned roll = random() % 10;
  if (roll < 7) return Ending::stopAfterGap;
  if (roll < 9) return Ending::restartOverRunning;
  return Ending::runToEnd;
}

class PlaybackUnderStress : public ::testing::TestWithParam<StressRecording> {};

INSTANTIATE_TEST_SUITE_P(
    Recordings, PlaybackUnderStress,
    ::testing::Values(StressRecording{"mono8", smallMono(), 24000, 3000, 20261222},
                      StressRecording{"stereo16", cdStereo(), 176400 * 4, 400, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PlaybackUnderStress, ThousandsOfStartsAndStopsOnTheVirtualDevice) {
  const int cycles = GetParam().cycles;
  TempDir dir;
  const std::string path = writeRecording(dir, GetParam().layout, GetParam().bytes);
  ManualClock clock(1'000'000, 1'000'000);
  auto sound = std::make_shared<VirtualSoundRecord>();
  const int descriptorsBefore = openDescriptorCount();
  {
    Player player(clock, std::make_unique<VirtualSoundDevice>(clock, sound));
    const PlaySource source{RecordingSource::file(path), 0};

    Watchdog watchdog("virtual-device playback cycles");
    std::mt19937 random(GetParam().seed);
    std::uniform_real_distribution<float> from(0.0f, 3.0f);
    std::uniform_real_distribution<float> length(0.0f, 1.5f);
    std::uniform_int_distribution<std::int64_t> gapMicroseconds(0, 40'000);
    int stopped = 0;
    int restarted = 0;
    int ranToEnd = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
      const float start = from(random);
      ASSERT_TRUE(player.play(source, start, start + length(random))) << "cycle " << cycle;
      switch (chooseEnding(random)) {
        case Ending::stopAfterGap: {
          // The gap passes on the simulated clock, which the worker moves on
          // as it sleeps; a worker that ended earlier ends the wait too.
          const std::int64_t until = clock.nowMicroseconds() + gapMicroseconds(random);
          while (clock.nowMicroseconds() < until && player.state() != PlayState::finished) {
            std::this_thread::yield();
          }
          player.stop();
          expectIdle(player, descriptorsBefore, cycle);
          expectBufferReleased(*sound, cycle);
          ++stopped;
          break;
        }
        case Ending::restartOverRunning:
          ++restarted;  // the next play ends this one first
          break;
        case Ending::runToEnd:
          while (player.state() != PlayState::finished) std::this_thread::yield();
          player.stop();
          expectIdle(player, descriptorsBefore, cycle);
          expectBufferReleased(*sound, cycle);
          ++ranToEnd;
          break;
      }
      watchdog.progress(cycle);
    }
    player.stop();
    expectIdle(player, descriptorsBefore, cycles);
    std::printf(
        "virtual device: %d cycles (%d stopped after a gap, %d restarted while "
        "running, %d ran to their end)\n",
        cycles, stopped, restarted, ranToEnd);
  }
  EXPECT_EQ(sound->buffers.size(), static_cast<std::size_t>(cycles));
  for (const auto& buffer : sound->buffers) EXPECT_GE(buffer->releaseMicroseconds, 0);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(PlaybackUnderStressOnSdl, HundredsOfStartsAndStopsOnSdlsDummyDriver) {
  constexpr int cycles = 300;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  const std::string path = writeRecording(dir, smallMono(), 24000);
  ScriptedHost host;
  SteadyClock clock;
  Player player(clock, openSoundDevice(host));
  ASSERT_TRUE(player.hasDevice()) << "no SDL dummy output";
  const PlaySource source{RecordingSource::file(path), 0};

  Watchdog watchdog("SDL dummy-driver playback cycles");
  std::mt19937 random(20261223);
  std::uniform_real_distribution<float> from(0.0f, 3.0f);
  std::uniform_real_distribution<float> length(0.0f, 1.5f);
  std::uniform_int_distribution<int> gapMilliseconds(0, 40);
  int descriptorsAfterFirst = -1;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    const float start = from(random);
    ASSERT_TRUE(player.play(source, start, start + length(random))) << "cycle " << cycle;
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMilliseconds(random)));
    player.stop();
    ASSERT_EQ(player.state(), PlayState::finished) << "cycle " << cycle;
    // SDL keeps what its first use opened; from then on nothing may pile up.
    if (cycle == 0) descriptorsAfterFirst = openDescriptorCount();
    ASSERT_EQ(openDescriptorCount(), descriptorsAfterFirst) << "cycle " << cycle;
    watchdog.progress(cycle);
  }
  EXPECT_EQ(openDescriptorCount(), descriptorsAfterFirst);
}

}  // namespace
}  // namespace talvoro::testing
