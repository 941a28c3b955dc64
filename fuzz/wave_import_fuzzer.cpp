// Feeds arbitrary bytes to the recording reader and the import: what the
// reader makes of the file (libsndfile is fuzzed on its own; this checks what
// the system does with what it returns), the envelope pass, the streaming
// reader and (for inputs that get that far) the pitch tracker. The reader
// alone has recording_reader_fuzzer, the playback playback_fuzzer. The bytes
// live in an in-memory file.
//
// Promises checked beyond the sanitizers: the reader's sizes and frame counts
// agree with what it reads, a refused file leaves nothing open, a successful
// import has tracks of its frame count and an envelope inside the 130-row
// graph, and nothing stays open once the project is gone.
#include <string>
#include <vector>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "project/recording_reader.h"

using talvoro::fuzzing::require;
using talvoro::fuzzing::requireConsistentFormat;

namespace {

// Reads the whole recording in runs of frames: no run yields more than it
// asked for, and the frames read are the frames the format counts, also when
// the decoding stops early. True for a plain PCM WAV.
bool readThrough(const std::string& path) {
  talvoro::RecordingOpening opening = talvoro::RecordingReader::open(path);
  if (!opening.reader) {
    require(opening.fault != talvoro::RecordingOpening::Fault::none, "no reader has a reason");
    return false;
  }
  talvoro::RecordingReader& reader = *opening.reader;
  const talvoro::RecordingFormat& format = reader.format();
  requireConsistentFormat(format);
  if (format.channels > 2) return format.plainPcm;
  constexpr std::int64_t run = 1000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(run * format.channels));
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t got = reader.readFrames(total, run, samples.data());
    require(got >= 0 && got <= run, "a read yields at most the frames asked for");
    total += got;
    if (got < run) break;
  }
  require(total == reader.format().frames, "the frames read are the frames counted");
  return format.plainPcm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = talvoro::fuzzing::writeInput(data, size);
  const talvoro::fuzzing::DescriptorCheck descriptors;
  const bool plainPcm = readThrough(path);
  {
    talvoro::fuzzing::AttachedProject attached;
    talvoro::VoiceProject& project = attached.project;
    const talvoro::fuzzing::DescriptorCheck importDescriptors;
    if (project.importWave(path)) {
      const auto frames = static_cast<std::size_t>(project.frameCount());
      require(project.tracks().f0().size() == frames, "F0 track has the frame count");
      require(project.tracks().volume().size() >= frames, "volume track covers every frame");
      const talvoro::Recording& recording = project.recording();
      const std::vector<std::uint8_t>& maxY = recording.envelopeMaxY();
      const std::vector<std::uint8_t>& minY = recording.envelopeMinY();
      require(maxY.size() == static_cast<std::size_t>(recording.columnCount()) &&
                  minY.size() == maxY.size(),
              "envelope has one row pair per column");
      for (std::size_t c = 0; c < maxY.size(); ++c) {
        require(maxY[c] <= 130 && minY[c] <= 130, "envelope rows inside the graph");
      }
      require(!plainPcm || recording.dataBytes() <= static_cast<std::int64_t>(size),
              "a PCM WAV's data size no larger than the file");
      importDescriptors.expectNoneLeft("an import");
    } else {
      importDescriptors.expectNoneLeft("a refused import");
    }
    attached.destroyProject();
  }
  descriptors.expectNoneLeft("the WAV import");
  return 0;
}
