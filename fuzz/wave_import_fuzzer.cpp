// Feeds arbitrary bytes to the WAV import: header parse, data-chunk search,
// envelope pass, streaming reader and (for inputs that get that far) the
// pitch tracker; then starts a playback of every file the import accepted on
// a virtual sound device, which reads the header again and streams the data
// chunk through the reader. The bytes live in an in-memory file.
//
// Promises checked beyond the sanitizers: a refused file leaves no stream
// open, a successful import has tracks of its frame count and an envelope
// inside the 130-row graph, a stopped playback leaves nothing behind, and
// nothing stays open once the project is gone.
#include <atomic>
#include <thread>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "playback/playback.h"

using talvoro::fuzzing::require;

namespace {

// Starts a playback of the first 50 ms and stops it at the worker's first
// sleep, when it has filled the first second of the ring from the file and
// started playing (or when it ended by itself). Playing on would only repeat
// the refills, which the file's bytes do not steer.
void playStart(talvoro::fuzzing::AttachedProject& attached) {
  talvoro::VoiceProject& project = attached.project;
  std::atomic<bool> parked{false};
  attached.clock.at(attached.clock.nowMicroseconds() + 1000, [&project, &parked] {
    parked = true;
    while (project.playState.load() == talvoro::PlayState::running) std::this_thread::yield();
  });
  if (!talvoro::playRange(project, 0.0f, 0.05f)) return;
  while (project.playState.load() != talvoro::PlayState::finished && !parked.load())
    std::this_thread::yield();
  project.stopPlayback();
  require(project.soundBuffer == nullptr && project.readHandle < 0,
          "a stopped playback holds no buffer and no file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = talvoro::fuzzing::writeInput(data, size);
  const talvoro::fuzzing::DescriptorCheck descriptors;
  {
    talvoro::fuzzing::AttachedProject attached;
    attached.giveVirtualSound();
    talvoro::VoiceProject& project = attached.project;
    if (project.importWave(path)) {
      const auto frames = static_cast<std::size_t>(project.frameCount());
      require(project.tracks.f0().size() == frames, "F0 track has the frame count");
      require(project.tracks.volume().size() >= frames, "volume track covers every frame");
      require(project.envelopeMaxY.size() == static_cast<std::size_t>(project.columnCount),
              "envelope has one row pair per column");
      for (std::size_t c = 0; c < project.envelopeMaxY.size(); ++c) {
        require(project.envelopeMaxY[c] <= 130 && project.envelopeMinY[c] <= 130,
                "envelope rows inside the graph");
      }
      require(project.dataBytes <= static_cast<std::int64_t>(size),
              "data size no larger than the file");
      playStart(attached);
    } else {
      require(project.parseFile == nullptr, "a refused import closes its parse stream");
    }
    attached.destroyProject();
    require(project.parseFile == nullptr && project.readHandle < 0,
            "a destroyed project holds no file");
  }
  descriptors.expectNoneLeft("the WAV import");
  return 0;
}
