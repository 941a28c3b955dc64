// Thousands of playbacks started and stopped after random gaps of 0 to 40 ms,
// on the virtual sound device (simulated time, an 8-bit mono and a 16-bit
// stereo recording) and on SDL's dummy driver (real time): every start
// succeeds, every stop returns with the worker finished and
// the buffer and file released, nothing hangs (a watchdog ends the run after
// 10 s without a finished cycle) and no descriptor is left open. Run under
// ThreadSanitizer by scripts/test.sh.

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/text_renderer.h"
#include "playback/playback.h"
#include "playback/sdl_sound_device.h"
#include "project/voice_project.h"
#include "support/manual_clock.h"
#include "support/scripted_host.h"
#include "support/virtual_sound_device.h"
#include "support/wav_fixture.h"
#include "watchdog.h"

namespace talvoro::testing {
namespace {

int openDescriptorCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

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

void setWavePath(VoiceProject& project, const std::string& path) {
  project.recordingPart().setPath(path);
}

// After a stop the project is idle: no worker, no buffer, no open file.
void expectIdle(const VoiceProject& project, int cycle) {
  ASSERT_EQ(project.playState.load(), PlayState::finished) << "cycle " << cycle;
  ASSERT_FALSE(project.playThread.joinable()) << "cycle " << cycle;
  ASSERT_EQ(project.soundBuffer, nullptr) << "cycle " << cycle;
  ASSERT_EQ(project.recording, nullptr) << "cycle " << cycle;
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
  ScriptedHost host;
  ManualClock clock(1'000'000, 1'000'000);
  NullTextRenderer text;
  auto sound = std::make_shared<VirtualSoundRecord>();
  const int descriptorsBefore = openDescriptorCount();
  {
    VoiceProject project;
    project.attach(host, std::make_unique<VirtualSoundDevice>(clock, sound), clock, text);
    setWavePath(project, path);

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
      ASSERT_TRUE(playRange(project, start, start + length(random))) << "cycle " << cycle;
      switch (chooseEnding(random)) {
        case Ending::stopAfterGap: {
          // The gap passes on the simulated clock, which the worker moves on
          // as it sleeps; a worker that ended earlier ends the wait too.
          const std::int64_t until = clock.nowMicroseconds() + gapMicroseconds(random);
          while (clock.nowMicroseconds() < until &&
                 project.playState.load() != PlayState::finished) {
            std::this_thread::yield();
          }
          project.stopPlayback();
          expectIdle(project, cycle);
          ++stopped;
          break;
        }
        case Ending::restartOverRunning:
          ++restarted;  // the next playRange ends this one first
          break;
        case Ending::runToEnd:
          while (project.playState.load() != PlayState::finished) std::this_thread::yield();
          project.stopPlayback();
          expectIdle(project, cycle);
          ++ranToEnd;
          break;
      }
      watchdog.progress(cycle);
    }
    project.stopPlayback();
    expectIdle(project, cycles);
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
  NullTextRenderer text;
  VoiceProject project;
  ASSERT_TRUE(project.attach(host, openSoundDevice(host), clock, text)) << "no SDL dummy output";
  setWavePath(project, path);

  Watchdog watchdog("SDL dummy-driver playback cycles");
  std::mt19937 random(20261223);
  std::uniform_real_distribution<float> from(0.0f, 3.0f);
  std::uniform_real_distribution<float> length(0.0f, 1.5f);
  std::uniform_int_distribution<int> gapMilliseconds(0, 40);
  int descriptorsAfterFirst = -1;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    const float start = from(random);
    ASSERT_TRUE(playRange(project, start, start + length(random))) << "cycle " << cycle;
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMilliseconds(random)));
    project.stopPlayback();
    expectIdle(project, cycle);
    // SDL keeps what its first use opened; from then on nothing may pile up.
    if (cycle == 0) descriptorsAfterFirst = openDescriptorCount();
    watchdog.progress(cycle);
  }
  EXPECT_EQ(openDescriptorCount(), descriptorsAfterFirst);
}

}  // namespace
}  // namespace talvoro::testing
