#pragma once
// A sound device whose buffers play what is written the moment it is
// written: the play cursor stands one sample frame into the section locked
// last, so a playback worker finds it already inside the section it waits
// for. A range shorter than one section (a second) then plays through with
// no sleep at all (a short fill, a silent one, the stop), at the speed of the
// reads of the recording; a longer one waits one round of the worker's stop
// polls per section on its clock. The playback fuzzer drives the player on
// it; `released` tells the thread that started the playback when the worker
// has let go of its buffer, the worker's last step before it finishes.

#include <cstdint>
#include <memory>
#include <semaphore>
#include <vector>

#include "platform/sound_device.h"

namespace talvoro::testing {

struct InstantSoundRecord {
  bool keepFirstFill = false;  // copy the first section into `filled`
  int buffersMade = 0;
  int locks = 0;
  std::vector<std::uint8_t> filled;   // the first section as the worker filled it
  std::binary_semaphore released{0};  // a buffer was let go
  // The ring's bytes, kept for the next buffer: a record used for many
  // playbacks (a fuzzer's) touches its memory once, not once a playback.
  std::vector<std::uint8_t> ring;
};

class InstantSoundDevice final : public SoundDevice {
 public:
  explicit InstantSoundDevice(std::shared_ptr<InstantSoundRecord> record)
      : record_(std::move(record)) {}
  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format,
                                            std::uint32_t ringBytes) override;

 private:
  std::shared_ptr<InstantSoundRecord> record_;
};

}  // namespace talvoro::testing
