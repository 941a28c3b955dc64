// The playback worker. The ring holds two sections of one second each; both
// are filled before the start, and from then on the section the play cursor
// has just left is refilled, so one to two seconds are always queued. When the
// range ends inside a section, that fill comes up short (endCount 1), the next
// is all silence (2), and the fill after that (3), made when the cursor enters
// the first all-silent section, stops the buffer.

#include "playback/playback.h"

namespace talvoro {
namespace {

constexpr int stopPollMilliseconds = 10;
constexpr int stopPollsPerCursorPoll = 10;  // the cursor is read every 100 ms

class StreamWorker {
 public:
  explicit StreamWorker(VoiceProject& project)
      : project_(project),
        buffer_(*project.soundBuffer),
        sectionBytes_(project.recordingPart().format().avgBytesPerSecond),
        ringBytes_(static_cast<std::uint32_t>(project.streamBufferBytes)) {}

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
      if (project_.endCount > 2) {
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
  bool stopRequested() const { return project_.playState.load() == PlayState::stopRequested; }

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
    project_.readBlocks(regions.first, static_cast<std::int32_t>(regions.firstBytes),
                        regions.second, static_cast<std::int32_t>(regions.secondBytes));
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
        project_.clock->sleepMilliseconds(stopPollMilliseconds);
      }
      if (stopRequested()) return false;
    }
  }

  VoiceProject& project_;
  SoundBuffer& buffer_;
  const std::uint32_t sectionBytes_;
  const std::uint32_t ringBytes_;
};

}  // namespace

void streamLoop(VoiceProject& project) {
  StreamWorker(project).run();
  // Finish: stop and release the buffer, then hand the project back.
  project.soundBuffer->stop();
  project.soundBuffer.reset();
  project.playState.store(PlayState::finished);
}

}  // namespace talvoro
