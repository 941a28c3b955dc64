// The streaming reader: the recording's samples as the bytes of its PCM
// layout (8- or 16-bit little-endian frames), from any data byte on.

#include "project/recording_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "project/pcm_bytes.h"
#include "project/recording_reader.h"
#include "project/voice_project.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

// Caps the frames decoded in one pass, so the scratch buffers stay bounded however many bytes a
// caller asks for.
constexpr std::int64_t streamChunkFrames = 4096;

}  // namespace

bool VoiceProject::takeRecording(const RecordingReader& reader) {
  const RecordingFormat& format = reader.format();
  // Checked before anything is stored: a refused recording leaves recording_ as it was.
  if (layoutFault(format) != LayoutFault::none) return false;
  recording_.setLayout(pcmLayout(format), static_cast<std::int32_t>(format.dataBytes));
  return true;
}

// layout_ is taken through reader_ because the parameter has been moved from by then, so reader_
// must stay declared before layout_ in the class.
RecordingStream::RecordingStream(std::unique_ptr<RecordingReader> reader)
    : reader_(std::move(reader)), layout_(pcmLayout(reader_->format())) {}

void RecordingStream::startAt(std::int32_t dataByte, std::int32_t limitBytes) {
  start_ = dataByte;
  position_ = 0;
  limit_ = limitBytes;
  shortReads_ = 0;
}

// Copies up to `count` PCM bytes from data byte `at` and returns how many there were. `at` may
// fall inside a frame: whole frames are decoded into `scratch` and the unwanted leading bytes
// skipped.
std::int32_t readPcmBytes(RecordingReader& reader, const WaveFormat& layout, std::int64_t at,
                          std::uint8_t* buffer, std::int32_t count, PcmScratch& scratch) {
  if (count <= 0) return 0;
  const std::int64_t frameBytes = layout.blockAlign;
  const std::int64_t decodable = reader.format().frames * frameBytes;
  const std::int64_t channels = layout.channels;
  std::int32_t got = 0;
  while (got < count && at < decodable) {
    const std::int64_t frame = at / frameBytes;
    const std::int64_t skip = at % frameBytes;
    // Rounded up so that a frame wanted only in part is still decoded. With 4-byte frames, at = 6
    // and count = 5 give frame 1, skip 2 and (2 + 5 + 3) / 4 = 2 frames, of which 5 bytes are
    // copied.
    const std::int64_t frames =
        std::min(streamChunkFrames, (skip + count - got + frameBytes - 1) / frameBytes);
    scratch.frames.resize(static_cast<std::size_t>(frames * channels));
    const std::int64_t read = reader.readFrames(frame, frames, scratch.frames.data());
    if (read <= 0) return got;
    scratch.bytes.resize(static_cast<std::size_t>(read * frameBytes));
    std::uint8_t* out = scratch.bytes.data();
    for (std::size_t i = 0; i < static_cast<std::size_t>(read * channels); ++i) {
      const std::int16_t value = scratch.frames[i];
      // Undoes the reader's minus 128: -128 becomes byte 0, and 127 becomes 255.
      if (layout.bitsPerSample == 8) {
        *out++ = static_cast<std::uint8_t>(value + 128);
      } else {
        *out++ = static_cast<std::uint8_t>(value & 0xff);
        *out++ = static_cast<std::uint8_t>((value >> 8) & 0xff);
      }
    }
    const std::int64_t take = std::min<std::int64_t>(read * frameBytes - skip, count - got);
    std::memcpy(buffer + got, scratch.bytes.data() + skip, static_cast<std::size_t>(take));
    got += static_cast<std::int32_t>(take);
    at += take;
    if (read < frames) break;
  }
  // A data chunk that ends in part of a frame: those bytes are there, as the
  // file holds them.
  if (got < count && at >= decodable && !reader.decodeStopped()) {
    const std::vector<std::uint8_t>& partial = reader.partialFrame();
    // With 10 data bytes in 4-byte frames, decodable is 8 and the tail 2 bytes: at = 9 gives into
    // = 1 and one byte. Beyond the tail, `take` is not positive and nothing is copied.
    const std::int64_t into = at - decodable;
    const std::int64_t take =
        std::min<std::int64_t>(static_cast<std::int64_t>(partial.size()) - into, count - got);
    if (take > 0) {
      std::memcpy(buffer + got, partial.data() + into, static_cast<std::size_t>(take));
      got += static_cast<std::int32_t>(take);
    }
  }
  return got;
}

bool RecordingStream::readData(std::uint8_t* buffer, std::int32_t lengthBytes) {
  std::int32_t wanted = lengthBytes;
  // Summed in 64 bits, since position_ + lengthBytes could overflow 32.
  if (static_cast<std::int64_t>(position_) + lengthBytes >= limit_) wanted = limit_ - position_;
  wanted = std::max(wanted, 0);

  const std::int32_t got = readPcmBytes(
      *reader_, layout_, static_cast<std::int64_t>(start_) + position_, buffer, wanted, scratch_);
  position_ += got;
  // Ending exactly on the limit is still a full read; only the next non-empty one comes up short.
  if (got >= lengthBytes) return true;

  if (layout_.bitsPerSample == 16) {
    std::memset(buffer + got, 0, static_cast<std::size_t>(lengthBytes - got));
  } else if (layout_.bitsPerSample == 8) {
    std::memset(buffer + got, 128, static_cast<std::size_t>(lengthBytes - got));
  }
  return false;
}

bool RecordingStream::readBlocks(std::uint8_t* buffer1, std::int32_t length1, std::uint8_t* buffer2,
                                 std::int32_t length2) {
  // When this region is short, buffer2 is left unwritten, without even silence.
  if (!readData(buffer1, length1)) {
    ++shortReads_;
    return false;
  }
  if (buffer2 && !readData(buffer2, length2)) {
    ++shortReads_;
    return false;
  }
  return true;
}

}  // namespace talvoro
