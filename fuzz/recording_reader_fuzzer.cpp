// Feeds arbitrary bytes to the recording reader alone: every format
// libsndfile opens (the seeds hold WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis,
// Opus and MP3). No import, no tracker, no playback: each execution is the
// reader's own work, so the decoders' paths are searched quickly.
//
// Promises checked beyond the sanitizers: a refused file has a reason, the
// reader's sizes and frame counts agree with what it reads (also when the
// decoding stops early), ranges read from the middle agree with one read
// through (but for MPEG and Ogg streams), and nothing stays open.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "fd_probe.h"
#include "fuzz_support.h"
#include "project/recording_reader.h"

using talvoro::fuzzing::require;
using talvoro::fuzzing::requireConsistentFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const talvoro::fuzzing::DescriptorCheck descriptors;
  {
    // The input is read where it is, through the reader's byte source.
    talvoro::RecordingOpening opening =
        talvoro::RecordingReader::open(std::span<const std::uint8_t>(data, size));
    if (!opening.reader) {
      require(opening.fault != talvoro::RecordingOpening::Fault::none, "no reader has a reason");
    } else {
      talvoro::RecordingReader& reader = *opening.reader;
      const talvoro::RecordingFormat& format = reader.format();
      requireConsistentFormat(format);
      if (format.channels <= 8) {
        constexpr std::int64_t run = 512;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(run * format.channels));
        std::vector<std::int16_t> whole;
        std::int64_t total = 0;
        for (;;) {
          const std::int64_t got = reader.readFrames(total, run, samples.data());
          require(got >= 0 && got <= run, "a read yields at most the frames asked for");
          whole.insert(whole.end(), samples.begin(),
                       samples.begin() + static_cast<std::ptrdiff_t>(got * format.channels));
          total += got;
          if (got < run) break;
        }
        require(total == reader.format().frames, "the frames read are the frames counted");
        // A range from the middle is what the read through gave there. An
        // MPEG or Ogg stream seeks through its frame index or granule
        // positions, which a damaged file may get wrong (the decoder then
        // lands near the frame, not on it).
        const std::int64_t from = total / 3;
        const std::int64_t count = std::min<std::int64_t>(run, total - from);
        const bool exactSeek = format.description.find("MPEG") == std::string::npos &&
                               format.description.find("OGG") == std::string::npos;
        if (count > 0 && exactSeek && !reader.decodeStopped()) {
          const std::int64_t got = reader.readFrames(from, count, samples.data());
          require(got == count, "a range inside the frames reads whole");
          require(std::equal(samples.begin(), samples.begin() + count * format.channels,
                             whole.begin() + from * format.channels),
                  "a range read again gives the same samples");
        }
      }
    }
  }
  descriptors.expectNoneLeft("the recording reader");
  return 0;
}
