// Feeds arbitrary bytes to a playback: the player opens the recording held in
// memory with a reader of its own and streams the first 50 ms into its ring
// on a sound device that plays each section the moment it is filled, so the
// worker runs its fills and its stop without a sleep and the execution waits
// for nothing but the worker's own steps. No import and no tracker run: the
// player needs the recording's source only.
//
// Promises checked beyond the sanitizers: a playback that started lets go of
// its buffer by itself, a stopped playback has no worker, and nothing stays
// open.
#include <memory>

#include "fd_probe.h"
#include "playback/player.h"
#include "project/recording_source.h"
#include "support/instant_sound_device.h"
#include "support/manual_clock.h"

using talvoro::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One record for every execution: its ring's memory is touched once.
  static const auto sound = std::make_shared<talvoro::testing::InstantSoundRecord>();
  sound->buffersMade = 0;
  sound->locks = 0;
  const talvoro::fuzzing::DescriptorCheck descriptors;
  {
    talvoro::testing::ManualClock clock;
    talvoro::Player player{clock, std::make_unique<talvoro::testing::InstantSoundDevice>(sound)};
    const talvoro::PlaySource source{
        talvoro::RecordingSource::inMemory({data, size}, "fuzz-input.wav"), 0};
    if (player.play(source, 0.0f, 0.05f)) {
      // A range shorter than a section ends by itself after its third fill.
      sound->released.acquire();
      player.stop();
      require(player.state() == talvoro::PlayState::finished, "a stopped playback has no worker");
      require(sound->buffersMade == 1, "one buffer a playback");
    } else {
      // A buffer made for a playback that did not start is let go at once.
      static_cast<void>(sound->released.try_acquire());
    }
  }
  descriptors.expectNoneLeft("the playback");
  return 0;
}
