// Feeds arbitrary bytes to the recording reader and to the import's reading
// step, both over the bytes where they are: what the reader makes of the file
// (libsndfile is fuzzed on its own; this checks what the system does with
// what it returns), the envelope pass and the streaming reader. The tracker
// does not run: no input byte steers it beyond the samples, whose cost does
// not shrink with the file. The reader alone has recording_reader_fuzzer, the
// playback playback_fuzzer.
//
// Promises checked beyond the sanitizers: the reader's sizes and frame counts
// agree with what it reads, a refusal says why, a read recording has an
// envelope of its column count inside the 130-row graph, a PCM WAV's data
// size is no larger than the file, the pass over a worker pool (in chunks of
// seven columns, so that a short input has several) gives the rows and samples
// of the pass on one thread or fails, and nothing stays open once the project
// is gone.
#include <span>
#include <string>
#include <vector>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "platform/worker_pool.h"
#include "project/envelope_fill.h"
#include "project/recording.h"
#include "project/recording_reader.h"
#include "project/recording_source.h"

using talvoro::fuzzing::require;
using talvoro::fuzzing::requireConsistentFormat;

namespace {

// Reads the whole recording in runs of frames: no run yields more than it
// asked for, and the frames read are the frames the format counts, also when
// the decoding stops early. True for a plain PCM WAV.
bool readThrough(const talvoro::RecordingSource& source) {
  talvoro::RecordingOpening opening = source.open();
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

// The envelope pass of a plain PCM WAV over a pool of three threads, a lane
// first asking for a stretch of its middle: when it succeeds, the rows and
// samples of `read`, which the pass on one thread left.
void requireSamePassOverAPool(const talvoro::RecordingSource& source,
                              const talvoro::Recording& read) {
  static talvoro::WorkerPool pool(3);
  talvoro::RecordingOpening opening = source.open();
  if (!opening.reader) return;
  talvoro::Recording recording;
  if (!recording.takeLayout(opening.reader->format()) ||
      recording.layOutEnvelope() != talvoro::EnvelopeFault::none ||
      recording.dataBytes() != read.dataBytes()) {
    return;
  }
  talvoro::EnvelopeFill fill(recording, source, opening.reader->format().frames,
                             talvoro::fillLanes(&pool), 7);
  const std::int64_t middle = recording.signal().capacity / 2;
  const bool asked = fill.fill(1, middle, middle + 100);
  if (!fill.finish(&pool)) return;
  require(asked, "a pass that succeeds gave every stretch asked for");
  require(recording.envelopeMaxY() == read.envelopeMaxY() &&
              recording.envelopeMinY() == read.envelopeMinY() &&
              recording.signal().samples == read.signal().samples,
          "the pass over a pool gives the rows and samples of the pass on one thread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const talvoro::RecordingSource source = talvoro::RecordingSource::inMemory(
      std::span<const std::uint8_t>(data, size), "fuzz-input.wav");
  const talvoro::fuzzing::DescriptorCheck descriptors;
  const bool plainPcm = readThrough(source);
  {
    talvoro::fuzzing::AttachedProject attached;
    talvoro::VoiceProject& project = attached.project;
    const talvoro::Outcome read = project.readRecording(source);
    require(read.done || read.notice.has_value(), "a refused recording says why");
    if (read) {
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
      if (plainPcm) requireSamePassOverAPool(source, recording);
    }
    attached.destroyProject();
  }
  descriptors.expectNoneLeft("the WAV import");
  return 0;
}
