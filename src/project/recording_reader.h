#pragma once
// The one reader of recordings: every file libsndfile opens (WAV of any PCM
// width or float, extensible WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus,
// MP3, ...). Samples come out in the 16-bit scale whatever the file holds:
// the top 16 bits of an integer sample (full scale is 32767), a float sample
// times 32768 rounded down and clipped to -32768..32767 (NaN and infinite
// samples read as silence, and are counted). 8-bit PCM keeps its
// own scale instead, the byte minus 128, as the envelope rules for 8-bit
// recordings expect.
//
// Thread affinity: one thread at a time; the import and the playback worker
// each use a reader of their own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace talvoro {

struct RecordingFormat {
  std::int32_t sampleRate = 0;
  std::int32_t channels = 0;
  // Sample frames the file holds, counted in 64 bits (RF64 and W64 too); a
  // length libsndfile does not know, or a claim beyond what the file's size
  // could hold, is counted by decoding.
  std::int64_t frames = 0;
  bool eightBit = false;  // samples in the 8-bit scale (-128..127)
  // Bytes of those frames as 8- or 16-bit PCM (channels x 1 or 2 bytes a
  // frame). For an 8- or 16-bit PCM WAV it is the size its data chunk
  // declares, kept inside the file, even when that ends in part of a frame.
  std::int64_t dataBytes = 0;
  // PCM bytes the file declares beyond what it holds (a file cut short); 0
  // when the file is whole or does not say.
  std::int64_t missingBytes = 0;
  // An 8- or 16-bit PCM WAV: its size is known from the header; any other
  // file is measured by the frames that decode.
  bool plainPcm = false;
  std::string description;  // container and encoding, e.g. "FLAC ..., Signed 24 bit PCM"
  // What the recording is, in a word for a message's caption: "WAVE" (any
  // RIFF WAV), "RF64", "W64", "AIFF", "FLAC", "Ogg Vorbis", "Opus", "MP3",
  // "MPEG" (layers I and II), else the container's name as libsndfile gives it.
  std::string kind;
};

class RecordingReader;

// What opening a path gave: a reader, or why there is none.
struct RecordingOpening {
  enum class Fault {
    none,
    notFound,    // no regular file could be opened at the path
    notAudio,    // no audio format libsndfile knows
    unreadable,  // a known format that libsndfile cannot read; see `reason`
  };
  std::unique_ptr<RecordingReader> reader;
  Fault fault = Fault::none;
  std::string reason;  // libsndfile's own words for `unreadable`
  int error = 0;  // for `notFound`: why no regular file opened (errno; EISDIR or EINVAL for another
                  // kind of file)
};

class RecordingReader {
 public:
  static RecordingOpening open(const std::string& path);
  // The recording held in `bytes`, which must outlive the reader (a test's
  // or a fuzzer's input); never `notFound`.
  static RecordingOpening open(std::span<const std::uint8_t> bytes);

  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  const RecordingFormat& format() const { return format_; }

  // Reads up to `count` frames from frame `start` into `samples` (count x
  // channels values, interleaved). Returns the frames read: fewer at the end
  // of the file, or where the file stops decoding (then `decodeStopped`).
  std::int64_t readFrames(std::int64_t start, std::int64_t count, std::int16_t* samples);

  // A PCM WAV whose data chunk ends inside a frame: the bytes of that last
  // partial frame as the file holds them (they count in the data bytes).
  const std::vector<std::uint8_t>& partialFrame() const { return partialFrame_; }

  // A read stopped before the end the file declares: it ends early. The
  // format's frames and data bytes then count what decoded.
  bool decodeStopped() const { return decodeStopped_; }

  // Samples read so far that were not a number or infinite (a float file);
  // each was read as silence.
  std::int64_t nonFiniteSamples() const { return nonFiniteSamples_; }

  // What libsndfile reads the recording through (its file or its bytes).
  struct Handle;

 private:
  static RecordingOpening openSource(std::unique_ptr<Handle> handle);
  explicit RecordingReader(std::unique_ptr<Handle> handle, RecordingFormat format,
                           std::vector<std::uint8_t> partialFrame, bool floatSamples, bool atStart);

  // Makes `frame` the next frame read; false where the file ends before it.
  bool moveTo(std::int64_t frame);
  void endDecodingAt(std::int64_t frame);

  static constexpr std::int64_t unknownPosition = -1;

  std::unique_ptr<Handle> handle_;
  RecordingFormat format_;
  std::vector<std::uint8_t> partialFrame_;
  bool floatSamples_ = false;  // decoded through floats (float PCM and the lossy codecs)
  bool decodeStopped_ = false;
  std::int64_t nonFiniteSamples_ = 0;
  std::int64_t position_ = 0;  // frame the next read starts at without a seek
};

}  // namespace talvoro
