// Feeds arbitrary bytes to a playback: the player opens the recording with
// a reader of its own and streams it into its ring on a virtual sound device
// moved by a manual clock. No import and no tracker run: the player needs the
// path and the data size only, which the reader gives.
//
// Promises checked beyond the sanitizers: a stopped playback has no worker
// and holds no buffer, and nothing stays open.
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "playback/player.h"
#include "project/recording_reader.h"
#include "support/manual_clock.h"
#include "support/virtual_sound_device.h"

using talvoro::fuzzing::require;

namespace {

// A player on a virtual sound device whose buffers play on a manual clock.
struct VirtualPlayer {
  talvoro::testing::ManualClock clock;
  std::shared_ptr<talvoro::testing::VirtualSoundRecord> sound =
      std::make_shared<talvoro::testing::VirtualSoundRecord>();
  talvoro::Player player{clock,
                         std::make_unique<talvoro::testing::VirtualSoundDevice>(clock, sound)};
};

// Starts a playback of the first 50 ms and stops it at the worker's first
// sleep, when it has filled the first second of the ring from the file and
// started playing (or when it ended by itself). Playing on would only repeat
// the refills, which the file's bytes do not steer.
void playStart(const std::string& path, std::int32_t dataBytes) {
  VirtualPlayer virtualPlayer;
  talvoro::Player& player = virtualPlayer.player;
  std::atomic<bool> parked{false};
  virtualPlayer.clock.at(virtualPlayer.clock.nowMicroseconds() + 1000, [&player, &parked] {
    parked = true;
    while (player.state() == talvoro::PlayState::running) std::this_thread::yield();
  });
  const talvoro::fuzzing::DescriptorCheck descriptors;
  if (!player.play({path, dataBytes}, 0.0f, 0.05f)) return;
  while (player.state() != talvoro::PlayState::finished && !parked.load())
    std::this_thread::yield();
  player.stop();
  require(player.state() == talvoro::PlayState::finished, "a stopped playback has no worker");
  require(virtualPlayer.sound->buffers.back()->releaseMicroseconds >= 0,
          "a stopped playback holds no buffer");
  descriptors.expectNoneLeft("a stopped playback");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = talvoro::fuzzing::writeInput(data, size);
  const talvoro::fuzzing::DescriptorCheck descriptors;
  std::int64_t dataBytes = 0;
  {
    const talvoro::RecordingOpening opening = talvoro::RecordingReader::open(path);
    if (!opening.reader) return 0;
    dataBytes = opening.reader->format().dataBytes;
  }
  if (dataBytes > 0 && dataBytes <= std::numeric_limits<std::int32_t>::max()) {
    playStart(path, static_cast<std::int32_t>(dataBytes));
  }
  descriptors.expectNoneLeft("the playback");
  return 0;
}
