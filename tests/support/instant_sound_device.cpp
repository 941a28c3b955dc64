#include "support/instant_sound_device.h"

#include <algorithm>

namespace talvoro::testing {
namespace {

class InstantSoundBuffer final : public SoundBuffer {
 public:
  InstantSoundBuffer(const WaveFormat& format, std::uint32_t ringBytes,
                     std::shared_ptr<InstantSoundRecord> record)
      : record_(std::move(record)),
        frameBytes_(std::max<std::uint32_t>(format.blockAlign, 1)),
        ringBytes_(ringBytes) {
    // The worker writes every byte it locks before anything could play it.
    if (record_->ring.size() < ringBytes) record_->ring.resize(ringBytes);
  }
  ~InstantSoundBuffer() override { record_->released.release(); }
  InstantSoundBuffer(const InstantSoundBuffer&) = delete;
  InstantSoundBuffer& operator=(const InstantSoundBuffer&) = delete;

  LockResult lock(std::uint32_t offset, std::uint32_t bytes, LockedRegions& regions) override {
    regions = LockedRegions{};
    if (offset >= ringBytes_ || bytes > ringBytes_) return LockResult::failed;
    ++record_->locks;
    lastLock_ = offset;
    std::uint8_t* ring = record_->ring.data();
    regions.first = ring + offset;
    regions.firstBytes = std::min(bytes, ringBytes_ - offset);
    if (regions.firstBytes < bytes) {
      regions.second = ring;
      regions.secondBytes = bytes - regions.firstBytes;
    }
    return LockResult::ok;
  }

  void unlock(const LockedRegions& regions) override {
    if (!record_->keepFirstFill || record_->locks != 1) return;
    record_->filled.assign(regions.first, regions.first + regions.firstBytes);
    if (regions.second) {
      record_->filled.insert(record_->filled.end(), regions.second,
                             regions.second + regions.secondBytes);
    }
  }

  bool restore() override { return true; }
  bool playLooping() override { return true; }
  std::uint32_t playCursor() override { return (lastLock_ + frameBytes_) % ringBytes_; }
  void stop() override {}

 private:
  std::shared_ptr<InstantSoundRecord> record_;
  std::uint32_t frameBytes_;
  std::uint32_t ringBytes_;
  std::uint32_t lastLock_ = 0;
};

}  // namespace

std::unique_ptr<SoundBuffer> InstantSoundDevice::createBuffer(const WaveFormat& format,
                                                              std::uint32_t ringBytes) {
  if (ringBytes == 0) return nullptr;
  ++record_->buffersMade;
  return std::make_unique<InstantSoundBuffer>(format, ringBytes, record_);
}

}  // namespace talvoro::testing
