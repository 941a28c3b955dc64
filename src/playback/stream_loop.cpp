// The playback worker. The ring holds two sections of one second each; both
// are filled before the start, and from then on the section the play cursor
// has just left is refilled, so one to two seconds are always queued. When the
// range ends inside a section, that fill comes up short (the first short read),
// the next is all silence (the second), and the third, made when the cursor
// enters the first all-silent section, stops the buffer.

#include "playback/player.h"

namespace talvoro {
namespace {

constexpr int stopPollMilliseconds = 10;
constexpr int stopPollsPerCursorPoll = 10;  // the cursor is read every 100 ms

}  // namespace

class Player::Worker {
 public:
  Worker(const std::atomic<PlayState>& state, Clock& clock, SoundBuffer& buffer,
         RecordingStream& stream, std::uint32_t ringBytes)
      : state_(state),
        clock_(clock),
        buffer_(buffer),
        stream_(stream),
        sectionBytes_(stream.layout().avgBytesPerSecond),
        ringBytes_(ringBytes) {}

  void run() {
    // First section, then start.
    LockedRegions first;
    if (!lockSection(0, first)) return;
    fill(first);
    buffer_.playLooping();
    if (stopRequested()) return;

    std::uint32_t writeOffset = first.firstBytes;
    bool wrapped = false;
    for (;;) {
      LockedRegions section;
      if (!lockSection(writeOffset, section)) return;
      if (section.firstBytes == 0 && section.secondBytes == 0) {
        buffer_.unlock(section);
        return;
      }
      fill(section);
      if (stream_.shortReads() > 2) {
        buffer_.stop();
        return;
      }
      if (!waitForCursorToEnter(writeOffset, wrapped)) return;
      if (stopRequested()) return;
      if (section.secondBytes > 0) {
        writeOffset = section.secondBytes;
        wrapped = true;
      } else {
        writeOffset += section.firstBytes;
        wrapped = writeOffset == ringBytes_;
        if (wrapped) writeOffset = 0;
      }
      if (stopRequested()) return;
    }
  }

 private:
  bool stopRequested() const { return state_.load() == PlayState::stopRequested; }

  // Locks one section; a lost buffer is restored and locked once more.
  bool lockSection(std::uint32_t offset, LockedRegions& regions) {
    LockResult result = buffer_.lock(offset, sectionBytes_, regions);
    if (result == LockResult::bufferLost) {
      buffer_.restore();
      result = buffer_.lock(offset, sectionBytes_, regions);
    }
    return result == LockResult::ok;
  }

  // The next bytes of the range, silence after its end.
  void fill(const LockedRegions& regions) {
    stream_.readBlocks(regions.first, static_cast<std::int32_t>(regions.firstBytes), regions.second,
                       static_cast<std::int32_t>(regions.secondBytes));
    buffer_.unlock(regions);
  }

  // Waits until the play cursor has entered the section that starts at
  // `writeOffset`. When the writer has wrapped, the cursor must first pass the
  // ring's end (it is then seen below its previous reading). Returns false on
  // a stop request, noticed within one 10 ms sleep.
  bool waitForCursorToEnter(std::uint32_t writeOffset, bool& wrapped) {
    std::uint32_t lastPlay = 0;
    for (;;) {
      const std::uint32_t play = buffer_.playCursor();
      if (!wrapped && play > writeOffset) return true;
      if (wrapped && play <= lastPlay) wrapped = false;
      lastPlay = play;
      for (int i = 0; i < stopPollsPerCursorPoll && !stopRequested(); ++i) {
        clock_.sleepMilliseconds(stopPollMilliseconds);
      }
      if (stopRequested()) return false;
    }
  }

  const std::atomic<PlayState>& state_;
  Clock& clock_;
  SoundBuffer& buffer_;
  RecordingStream& stream_;
  const std::uint32_t sectionBytes_;
  const std::uint32_t ringBytes_;
};

void Player::streamLoop() {
  Worker(state_, clock_, *soundBuffer_, *stream_, ringBytes_).run();
  // Finish: stop and release the buffer, then hand the player back.
  soundBuffer_->stop();
  soundBuffer_.reset();
  state_.store(PlayState::finished);
}

}  // namespace talvoro
