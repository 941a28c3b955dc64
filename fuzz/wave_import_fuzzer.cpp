// Feeds arbitrary bytes to the WAV import: header parse, data-chunk search,
// envelope pass, streaming reader and (for inputs that get that far) the
// pitch tracker. The bytes live in an in-memory file.
//
// Promises checked beyond the sanitizers: a refused file leaves no stream
// open, a successful import has tracks of its frame count and an envelope
// inside the 130-row graph, and nothing stays open once the project is gone.
#include "fd_probe.h"
#include "fuzz_support.h"

using talvoro::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = talvoro::fuzzing::writeInput(data, size);
  const talvoro::fuzzing::DescriptorCheck descriptors;
  {
    talvoro::fuzzing::AttachedProject attached;
    talvoro::VoiceProject& project = attached.project;
    if (project.importWave(path)) {
      const auto frames = static_cast<std::size_t>(project.frameCount());
      require(project.f0Track.size() == frames, "F0 track has the frame count");
      require(project.volumeTrack.size() >= frames, "volume track covers every frame");
      require(project.envelopeMaxY.size() == static_cast<std::size_t>(project.columnCount),
              "envelope has one row pair per column");
      for (std::size_t c = 0; c < project.envelopeMaxY.size(); ++c) {
        require(project.envelopeMaxY[c] <= 130 && project.envelopeMinY[c] <= 130,
                "envelope rows inside the graph");
      }
      require(project.dataBytes <= static_cast<std::int64_t>(size),
              "data size no larger than the file");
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
