#pragma once
// A sound device without sound hardware. Its buffers play at the format's byte
// rate on a ManualClock: the play cursor is the time since the start times the
// byte rate, in whole sample frames, around the ring. Every byte the cursor
// passes while playing is recorded, so a test knows exactly what was heard.
// The record outlives the device (which its player owns).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "support/manual_clock.h"

namespace talvoro::testing {

// What happened to one buffer. Written by the thread driving the buffer; read
// by the test once that thread has finished.
struct VirtualBufferRecord {
  WaveFormat format;
  std::uint32_t ringBytes = 0;
  std::vector<std::uint8_t> heard;  // every byte played, in order
  std::int64_t playMicroseconds = -1;
  std::int64_t stopMicroseconds = -1;  // first stop
  std::int64_t releaseMicroseconds = -1;
  std::vector<std::uint32_t> lockOffsets;
  std::vector<std::int64_t> cursorReadMicroseconds;
  int restores = 0;
};

struct VirtualSoundRecord {
  // Settings a test may change before a playback starts.
  bool refuseBuffers = false;
  std::atomic<int> locksToLose{0};  // the next locks report a lost buffer
  std::atomic<int> locksToFail{0};  // the next locks fail outright

  std::vector<std::shared_ptr<VirtualBufferRecord>> buffers;
  // "create N", "play N", "stop N", "release N", in the order they happened.
  std::vector<std::string> events();
  void addEvent(const std::string& event);

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

class VirtualSoundDevice final : public SoundDevice {
 public:
  VirtualSoundDevice(ManualClock& clock, std::shared_ptr<VirtualSoundRecord> record);
  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format,
                                            std::uint32_t ringBytes) override;

 private:
  ManualClock& clock_;
  std::shared_ptr<VirtualSoundRecord> record_;
};

}  // namespace talvoro::testing
