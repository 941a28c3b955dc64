// Hundreds of playbacks started and stopped at arbitrary points of the
// worker's progress: no hang, no buffer or file left behind. Run under
// ThreadSanitizer by scripts/test.sh.

#include <gtest/gtest.h>

#include <dirent.h>

#include <random>

#include "playback/playback.h"
#include "playback/sdl_sound_device.h"
#include "playback_rig.h"

namespace talvoro::testing {
namespace {

int openFileCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// One cycle: start, then stop at once, let it end by itself, or start again
// over the running one.
void runCycles(VoiceProject& project, int cycles, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> from(0.0f, 2.0f);
  std::uniform_real_distribution<float> length(0.0f, 1.5f);
  for (int i = 0; i < cycles; ++i) {
    const float start = from(random);
    ASSERT_TRUE(playRange(project, start, start + length(random))) << i;
    switch (random() % 4) {
      case 0:
        ASSERT_TRUE(waitUntilFinished(project)) << i;
        break;
      case 1:
        std::this_thread::yield();
        break;
      default:
        break;  // the next playRange or the stop below ends it
    }
    if (random() % 2) project.stopPlayback();
  }
  project.stopPlayback();
}

TEST(PlaybackStress, StartAndStopVirtualPlaybacks) {
  const int filesBefore = openFileCount();
  PlaybackRig rig(stereo16(), patternBytes(176400 * 4));
  runCycles(rig.project, 400, 7);
  EXPECT_EQ(rig.project.soundBuffer, nullptr);
  EXPECT_EQ(rig.project.recording, nullptr);
  EXPECT_EQ(rig.sound->buffers.size(), 400u);
  for (const auto& buffer : rig.sound->buffers) EXPECT_GE(buffer->releaseMicroseconds, 0);
  EXPECT_EQ(openFileCount(), filesBefore);
}

TEST(PlaybackStress, StartAndStopSdlPlaybacks) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TempDir dir;
  WavSpec layout;
  layout.channels = 2;
  layout.sampleRate = 8000;
  layout.bitsPerSample = 8;
  const std::string path = dir.path("take.wav");
  ASSERT_TRUE(writeFile(path, makeWav(layout, patternBytes(16000 * 4))));
  ScriptedHost host;
  SteadyClock clock;
  NullTextRenderer text;
  VoiceProject project;
  ASSERT_TRUE(project.attach(host, openSoundDevice(host), clock, text));
  setWavePath(project, path);
  std::mt19937 random(11);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(playRange(project, 0.0f, 3.0f)) << i;
    if (random() % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
    project.stopPlayback();
    ASSERT_EQ(project.playState.load(), PlayState::finished) << i;
  }
  EXPECT_EQ(project.soundBuffer, nullptr);
}

}  // namespace
}  // namespace talvoro::testing
