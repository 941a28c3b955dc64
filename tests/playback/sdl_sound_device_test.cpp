// The SDL sound output under SDL's own drivers: "dummy" consumes audio at the
// real rate without hardware, "disk" writes what it plays to a file.

#include "playback/sdl_sound_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "playback_rig.h"
#include "support/scripted_host.h"

namespace talvoro::testing {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

WaveFormat mono16(std::uint32_t rate) {
  WaveFormat format;
  format.formatTag = 1;
  format.channels = 1;
  format.sampleRate = rate;
  format.avgBytesPerSecond = rate * 2;
  format.blockAlign = 2;
  format.bitsPerSample = 16;
  format.extraSize = 18;
  return format;
}

// Polls `condition` every millisecond until it holds or `limit` passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class SdlSoundDeviceTest : public ::testing::Test {
 protected:
  ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  ScriptedHost host_;
};

TEST_F(SdlSoundDeviceTest, OpensTheDefaultOutputQuietly) {
  EXPECT_NE(openSoundDevice(host_), nullptr);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(SdlSoundDeviceTest, ReportsADeviceThatCannotBeHad) {
  struct Case {
    const char* name;
    const char* driver;
    const char* text;
  };
  const Case cases[] = {
      {"no audio driver", "no-such-driver",
       "DirectSoundが生成できません\nDirectSoundの使用が不可能です"},
      // The disk driver cannot open its output file in a missing folder.
      {"output refused", "disk", "DirectSoundの協調に失敗しました"},
  };
  ScopedEnvironment diskFile("SDL_DISKAUDIOFILE", "/nonexistent-talvoro-folder/out.raw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment driver("SDL_AUDIODRIVER", c.driver);
    ScriptedHost host;
    EXPECT_EQ(openSoundDevice(host), nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.text);
    EXPECT_EQ(host.messages[0].caption, "");
    EXPECT_EQ(host.messages[0].buttons, Buttons::ok);
    EXPECT_EQ(host.messages[0].owner, Owner::none);
  }
  // SDL comes back once a driver is there again.
  EXPECT_NE(openSoundDevice(host_), nullptr);
}

TEST_F(SdlSoundDeviceTest, LocksOneOrTwoRegions) {
  auto device = openSoundDevice(host_);
  ASSERT_NE(device, nullptr);
  auto buffer = device->createBuffer(mono16(8000), 32000);
  ASSERT_NE(buffer, nullptr);
  struct Case {
    std::uint32_t offset;
    std::uint32_t bytes;
    LockResult result;
    std::uint32_t first;
    std::uint32_t second;
  };
  const Case cases[] = {
      {0, 16000, LockResult::ok, 16000, 0},       {16000, 16000, LockResult::ok, 16000, 0},
      {24000, 16000, LockResult::ok, 8000, 8000}, {0, 32000, LockResult::ok, 32000, 0},
      {32000, 2, LockResult::failed, 0, 0},       {0, 32002, LockResult::failed, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    LockedRegions regions;
    ASSERT_EQ(buffer->lock(c.offset, c.bytes, regions), c.result);
    EXPECT_EQ(regions.firstBytes, c.first);
    EXPECT_EQ(regions.secondBytes, c.second);
    EXPECT_EQ(regions.first != nullptr, c.first > 0);
    EXPECT_EQ(regions.second != nullptr, c.second > 0);
    if (c.result == LockResult::ok) buffer->unlock(regions);
  }
}

TEST_F(SdlSoundDeviceTest, RefusesLayoutsItCannotPlay) {
  auto device = openSoundDevice(host_);
  ASSERT_NE(device, nullptr);
  WaveFormat format = mono16(8000);
  EXPECT_NE(device->createBuffer(format, 32000), nullptr);
  for (std::uint16_t bits : {24, 32, 4}) {
    WaveFormat odd = format;
    odd.bitsPerSample = bits;
    odd.blockAlign = static_cast<std::uint16_t>(bits / 8);
    EXPECT_EQ(device->createBuffer(odd, 32000), nullptr) << bits;
  }
  WaveFormat misaligned = format;
  misaligned.blockAlign = 4;  // 16-bit mono frames are 2 bytes
  EXPECT_EQ(device->createBuffer(misaligned, 32000), nullptr);
  WaveFormat noChannels = format;
  noChannels.channels = 0;
  EXPECT_EQ(device->createBuffer(noChannels, 32000), nullptr);
  EXPECT_EQ(device->createBuffer(format, 0), nullptr);
}

TEST_F(SdlSoundDeviceTest, CursorRunsWhilePlayingAndRestsWhenStopped) {
  auto device = openSoundDevice(host_);
  ASSERT_NE(device, nullptr);
  auto buffer = device->createBuffer(mono16(8000), 32000);
  ASSERT_NE(buffer, nullptr);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(buffer->playCursor(), 0u);  // paused until played
  ASSERT_TRUE(buffer->playLooping());
  ASSERT_TRUE(eventually([&] { return buffer->playCursor() != 0; }));
  buffer->stop();
  const std::uint32_t rested = buffer->playCursor();
  EXPECT_EQ(rested % 2, 0u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(buffer->playCursor(), rested);
}

// The dummy driver, like every driver with a single output, plays one buffer
// at a time; devices (one per player) may coexist.
TEST_F(SdlSoundDeviceTest, SeveralDevicesAtOnce) {
  auto first = openSoundDevice(host_);
  auto second = openSoundDevice(host_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto playing = first->createBuffer(mono16(8000), 32000);
  ASSERT_NE(playing, nullptr);
  playing->playLooping();
  // A buffer may outlive its device; SDL stays up until the last user goes.
  first.reset();
  EXPECT_TRUE(eventually([&] { return playing->playCursor() != 0; }));
  // The output in use by a buffer counts as available.
  EXPECT_NE(openSoundDevice(host_), nullptr);
  playing.reset();
  auto next = second->createBuffer(mono16(11025), 44100);
  ASSERT_NE(next, nullptr);
  next->playLooping();
  EXPECT_TRUE(eventually([&] { return next->playCursor() != 0; }));
  second.reset();
  next.reset();
  EXPECT_NE(openSoundDevice(host_), nullptr);
  EXPECT_TRUE(host_.messages.empty());
}

// A player playing through SDL in real time.
struct SdlPlaybackRig {
  explicit SdlPlaybackRig(float seconds) {
    WavFormat layout;
    layout.channels = 1;
    layout.sampleRate = 8000;
    layout.bitsPerSample = 16;
    path = dir.path("take.wav");
    data = patternBytes(static_cast<std::size_t>(seconds * 16000));
    EXPECT_TRUE(writeFile(path, makeWav(layout, data)));
    player.useDevice(openSoundDevice(host));
  }
  bool play(float from, float to) {
    return player.play({RecordingSource::file(path), 0}, from, to);
  }
  TempDir dir;
  std::string path;
  std::vector<std::uint8_t> data;
  ScriptedHost host;
  SteadyClock clock;
  Player player{clock};
};

TEST_F(SdlSoundDeviceTest, PlaysARangeAndStopsByItself) {
  SdlPlaybackRig rig(1.0f);
  ASSERT_TRUE(rig.player.hasDevice());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.play(0.2f, 0.5f));
  EXPECT_TRUE(eventually([&] { return rig.player.position().atEnd; }));
  ASSERT_TRUE(eventually([&] { return rig.player.state() == PlayState::finished; }));
  // The cursor must have entered the second section: a second of audio
  // consumed by SDL.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  rig.player.stop();
  EXPECT_FLOAT_EQ(rig.player.position().seconds, 0.5f);
}

TEST_F(SdlSoundDeviceTest, StopInTheMiddleEndsIt) {
  SdlPlaybackRig rig(6.0f);
  ASSERT_TRUE(rig.player.hasDevice());
  ASSERT_TRUE(rig.play(0.0f, 6.0f));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(rig.player.state(), PlayState::running);
  EXPECT_FALSE(rig.player.position().atEnd);
  rig.player.stop();
  EXPECT_EQ(rig.player.state(), PlayState::finished);
}

// The disk driver writes every byte it plays to a file: silence while the
// buffer is paused, the ring while it plays. The range must appear there once,
// whole and in order, with nothing but silence around it.
TEST(SdlDiskOutput, WritesExactlyTheRange) {
  TempDir output;
  const std::string outputPath = output.path("played.raw");
  ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  ScopedEnvironment file("SDL_DISKAUDIOFILE", outputPath.c_str());
  {
    SdlPlaybackRig rig(1.0f);  // 8000 Hz 16-bit mono: 16000 bytes per second
    ASSERT_TRUE(rig.player.hasDevice());
    ASSERT_TRUE(rig.play(0.25f, 0.5f));
    ASSERT_TRUE(eventually([&] { return rig.player.state() == PlayState::finished; }));
    rig.player.stop();
    const std::vector<std::uint8_t> played = readFile(outputPath);
    const auto first = std::find_if(played.begin(), played.end(), [](auto b) { return b != 0; });
    ASSERT_NE(first, played.end());
    const auto offset = static_cast<std::size_t>(first - played.begin());
    ASSERT_GE(played.size(), offset + 4000);
    EXPECT_TRUE(std::equal(first, first + 4000, rig.data.begin() + 4000));
    EXPECT_TRUE(std::all_of(first + 4000, played.end(), [](auto b) { return b == 0; }));
  }
}

}  // namespace
}  // namespace talvoro::testing
