#pragma once
// A player on a virtual sound device and a manual clock, with a recording
// written to a temporary file. The play source names only the path: a
// playback reads the header and the data chunk itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "playback/player.h"
#include "support/manual_clock.h"
#include "support/scripted_host.h"
#include "support/virtual_sound_device.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

// Data-chunk bytes that differ from their neighbours, so that a byte heard at
// the wrong place shows.
inline std::vector<std::uint8_t> patternBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 251) % 254);
  }
  return bytes;
}

// Waits until the worker has set the play state to finished. The wall-clock
// limit only turns a hang into a failure.
inline bool waitUntilFinished(const Player& player) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (player.state() != PlayState::finished) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

// A clock action that holds the worker in its sleep until a stop is requested.
struct WorkerPark {
  std::atomic<bool> reached{false};
  bool waitUntilReached() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reached.load()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

inline void parkWorkerAt(ManualClock& clock, const Player& player, WorkerPark& park,
                         std::int64_t atMicroseconds) {
  clock.at(atMicroseconds, [&player, &park] {
    park.reached = true;
    while (player.state() == PlayState::running) std::this_thread::yield();
  });
}

struct PlaybackRig {
  static constexpr std::int64_t startMicroseconds = 5'000'000;

  explicit PlaybackRig(const WavFormat& layout, std::vector<std::uint8_t> dataBytes,
                       std::int64_t frequency = 1'000'000,
                       std::int64_t clockStart = startMicroseconds)
      : clock(frequency, clockStart), data(std::move(dataBytes)) {
    path = dir.path("take.wav");
    EXPECT_TRUE(writeFile(path, makeWav(layout, data)));
    source.recording = RecordingSource::file(path);
  }

  bool play(float from, float to) { return player.play(source, from, to); }
  VirtualBufferRecord& buffer(std::size_t index) { return *sound->buffers.at(index); }

  TempDir dir;
  std::string path;
  PlaySource source;
  ManualClock clock;
  std::shared_ptr<VirtualSoundRecord> sound = std::make_shared<VirtualSoundRecord>();
  std::vector<std::uint8_t> data;
  Player player{clock, std::make_unique<VirtualSoundDevice>(clock, sound)};  // last: stopped first
};

// 16-bit stereo at 44100 Hz: block align 4, 176400 bytes per second.
inline WavFormat stereo16() {
  WavFormat layout;
  layout.channels = 2;
  layout.sampleRate = 44100;
  layout.bitsPerSample = 16;
  return layout;
}

}  // namespace talvoro::testing
