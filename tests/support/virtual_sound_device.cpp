/*
 * Simulates playback by arithmetic on a ManualClock: no thread or timer runs here. The device
 * hands out buffers that share its record, and the buffer methods that lock, unlock, start, stop
 * or read the cursor first move the cursor up to the clock's present time. That step copies the
 * ring bytes passed since the last one into the buffer's record, so it must come before the caller
 * overwrites them. Events from all buffers land in one list under a mutex.
 */
#include "support/virtual_sound_device.h"

#include <algorithm>

namespace talvoro::testing {
namespace {

class VirtualSoundBuffer final : public SoundBuffer {
 public:
  // The ring is sized and filled from record_, not from the moved-from parameter, so record_ must
  // stay declared before ring_. It starts as silence, which is 128 for unsigned 8-bit samples and
  // 0 otherwise.
  VirtualSoundBuffer(ManualClock& clock, std::shared_ptr<VirtualSoundRecord> device,
                     std::shared_ptr<VirtualBufferRecord> record, int number)
      : clock_(clock),
        device_(std::move(device)),
        record_(std::move(record)),
        name_(std::to_string(number)),
        ring_(record_->ringBytes, record_->format.bitsPerSample == 8 ? 128 : 0) {}

  // Catching up first records the bytes due until the release, even when stop was never called;
  // stopMicroseconds then stays -1.
  ~VirtualSoundBuffer() override {
    catchUp();
    record_->releaseMicroseconds = clock_.nowMicroseconds();
    device_->addEvent("release " + name_);
  }
  VirtualSoundBuffer(const VirtualSoundBuffer&) = delete;
  VirtualSoundBuffer& operator=(const VirtualSoundBuffer&) = delete;

  LockResult lock(std::uint32_t offset, std::uint32_t bytes, LockedRegions& regions) override {
    catchUp();
    regions = LockedRegions{};
    // The offset is noted before any outcome is decided, so failed and lost locks appear in
    // lockOffsets too.
    record_->lockOffsets.push_back(offset);
    if (device_->locksToFail > 0) {
      --device_->locksToFail;
      return LockResult::failed;
    }
    if (device_->locksToLose > 0) {
      --device_->locksToLose;
      return LockResult::bufferLost;
    }
    const auto ringBytes = static_cast<std::uint32_t>(ring_.size());
    // A range past the ring's end wraps into a second region. With a ring of 1000 bytes, offset
    // 900 and 300 bytes give 100 bytes at 900 and 200 at 0.
    if (offset >= ringBytes || bytes > ringBytes) return LockResult::failed;
    regions.first = ring_.data() + offset;
    regions.firstBytes = std::min(bytes, ringBytes - offset);
    if (regions.firstBytes < bytes) {
      regions.second = ring_.data();
      regions.secondBytes = bytes - regions.firstBytes;
    }
    return LockResult::ok;
  }

  // The caller writes straight into the ring, so bytes the cursor passed since the lock are
  // recorded as they stand now.
  void unlock(const LockedRegions&) override { catchUp(); }

  bool restore() override {
    ++record_->restores;
    return true;
  }

  bool playLooping() override {
    catchUp();
    // A call while playing changes nothing. After a stop, playback resumes at the byte it had
    // reached, and playMicroseconds keeps the first start.
    if (!playing_) {
      playing_ = true;
      startMicroseconds_ = clock_.nowMicroseconds();
      bytesAtStart_ = bytesPlayed_;
      if (record_->playMicroseconds < 0) record_->playMicroseconds = startMicroseconds_;
      device_->addEvent("play " + name_);
    }
    return true;
  }

  std::uint32_t playCursor() override {
    catchUp();
    record_->cursorReadMicroseconds.push_back(clock_.nowMicroseconds());
    // The ring is never empty here, because createBuffer refuses a size of 0.
    return static_cast<std::uint32_t>(bytesPlayed_ % ring_.size());
  }

  void stop() override {
    catchUp();
    if (!playing_) return;
    playing_ = false;
    if (record_->stopMicroseconds < 0) record_->stopMicroseconds = clock_.nowMicroseconds();
    device_->addEvent("stop " + name_);
  }

 private:
  // Plays every byte the cursor has reached by now: the elapsed time times
  // the byte rate, in whole sample frames.
  void catchUp() {
    if (!playing_) return;
    const std::int64_t elapsed = clock_.nowMicroseconds() - startMicroseconds_;
    const std::int64_t rate = record_->format.avgBytesPerSecond;
    const std::int64_t frame = record_->format.blockAlign ? record_->format.blockAlign : 1;
    // Whole seconds and the remainder are multiplied separately to keep the products small:
    // 1,500,000 µs at 88,200 bytes per second give 88,200 + 44,100. Counting from the start each
    // time keeps rounding from adding up.
    std::int64_t target =
        bytesAtStart_ + elapsed / 1'000'000 * rate + elapsed % 1'000'000 * rate / 1'000'000;
    // Drops a partial frame: 4411 bytes since the start become 4408 with frames of 4 bytes.
    target -= (target - bytesAtStart_) % frame;
    for (; bytesPlayed_ < target; ++bytesPlayed_) {
      record_->heard.push_back(ring_[static_cast<std::size_t>(bytesPlayed_) % ring_.size()]);
    }
  }

  ManualClock& clock_;
  std::shared_ptr<VirtualSoundRecord> device_;
  std::shared_ptr<VirtualBufferRecord> record_;
  std::string name_;
  std::vector<std::uint8_t> ring_;
  bool playing_ = false;
  std::int64_t startMicroseconds_ = 0;
  std::int64_t bytesAtStart_ = 0;
  std::int64_t bytesPlayed_ = 0;
};

}  // namespace

std::vector<std::string> VirtualSoundRecord::events() {
  const std::lock_guard<std::mutex> guard(mutex_);
  return events_;
}

void VirtualSoundRecord::addEvent(const std::string& event) {
  const std::lock_guard<std::mutex> guard(mutex_);
  events_.push_back(event);
}

VirtualSoundDevice::VirtualSoundDevice(ManualClock& clock,
                                       std::shared_ptr<VirtualSoundRecord> record)
    : clock_(clock), record_(std::move(record)) {}

std::unique_ptr<SoundBuffer> VirtualSoundDevice::createBuffer(const WaveFormat& format,
                                                              std::uint32_t ringBytes) {
  if (record_->refuseBuffers || ringBytes == 0) return nullptr;
  auto buffer = std::make_shared<VirtualBufferRecord>();
  buffer->format = format;
  buffer->ringBytes = ringBytes;
  record_->buffers.push_back(buffer);
  // Taken after the push, so numbering starts at 1 and matches the names in the event list.
  const int number = static_cast<int>(record_->buffers.size());
  record_->addEvent("create " + std::to_string(number));
  return std::make_unique<VirtualSoundBuffer>(clock_, record_, std::move(buffer), number);
}

}  // namespace talvoro::testing
