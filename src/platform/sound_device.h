#pragma once
// A looping byte ring that a sound output plays from, and the device that makes
// such rings. The SDL2 implementation lives in playback/; tests use a virtual
// device whose play cursor moves with a manual clock.
//
// Thread affinity: the playback worker locks, unlocks, plays, reads the cursor,
// stops and releases; the device's own audio thread only consumes the ring.

#include <cstdint>
#include <memory>

namespace talvoro {

// PCM format of a recording, as the WAV header gives it.
struct WaveFormat {
  std::uint16_t formatTag = 0;  // 1 once read
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t avgBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;  // 18 once read
};

// One or two writable regions of a locked ring section; the second is present
// when the section runs past the ring's end.
struct LockedRegions {
  std::uint8_t* first = nullptr;
  std::uint32_t firstBytes = 0;
  std::uint8_t* second = nullptr;
  std::uint32_t secondBytes = 0;
};

enum class LockResult { ok, bufferLost, failed };

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // Locks `bytes` bytes from `offset` (offset + bytes may pass the ring's end).
  virtual LockResult lock(std::uint32_t offset, std::uint32_t bytes, LockedRegions& regions) = 0;
  virtual void unlock(const LockedRegions& regions) = 0;
  virtual bool restore() = 0;
  // Starts playing the ring in a loop from the current cursor.
  virtual bool playLooping() = 0;
  // Byte offset of the play cursor in the ring.
  virtual std::uint32_t playCursor() = 0;
  virtual void stop() = 0;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // A ring of `ringBytes` bytes playing `format`; null when it cannot be made.
  virtual std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format,
                                                    std::uint32_t ringBytes) = 0;
};

}  // namespace talvoro
