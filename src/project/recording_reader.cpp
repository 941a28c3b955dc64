#include "project/recording_reader.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/little_endian.h"
#include "platform/regular_file.h"
#include "project/mpeg_decoder_quiet.h"

namespace talvoro {

// What libsndfile reads through: a regular file's descriptor (read with
// pread) or bytes held in memory, with the position its virtual I/O keeps.
struct RecordingReader::Handle {
  int fd = -1;  // closed with the handle
  std::span<const std::uint8_t> bytes;
  std::int64_t size = 0;
  std::int64_t position = 0;
  // While libsndfile parses a RIFF or RF64 header, every LIST and INFO id it
  // reads is read as JUNK (see isRiff).
  bool hidingTextChunkIds = false;
  bool seekable = true;  // as libsndfile's open says
  SNDFILE* file = nullptr;
  std::vector<float> floatScratch;

  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (file) sf_close(file);
    if (fd >= 0) ::close(fd);
  }

  // Up to `count` bytes from `offset`; the bytes read (fewer at the end).
  std::int64_t readAt(std::int64_t offset, void* into, std::int64_t count) const {
    const std::int64_t got = readRawAt(offset, into, count);
    if (hidingTextChunkIds) hideTextChunkIds(offset, static_cast<std::uint8_t*>(into), got);
    return got;
  }

  // Writes JUNK over each LIST or INFO id the `got` bytes read from `offset`
  // hold, or hold a part of (an id may straddle two reads).
  void hideTextChunkIds(std::int64_t offset, std::uint8_t* into, std::int64_t got) const {
    const std::int64_t from = std::max<std::int64_t>(offset - 3, 0);
    std::vector<std::uint8_t> around(static_cast<std::size_t>(offset + got + 3 - from));
    const std::int64_t held =
        readRawAt(from, around.data(), static_cast<std::int64_t>(around.size()));
    for (std::int64_t i = 0; i + 4 <= held; ++i) {
      if (std::memcmp(around.data() + i, "LIST", 4) != 0 &&
          std::memcmp(around.data() + i, "INFO", 4) != 0) {
        continue;
      }
      for (std::int64_t k = 0; k < 4; ++k) {
        const std::int64_t at = from + i + k - offset;
        if (at >= 0 && at < got) into[at] = static_cast<std::uint8_t>("JUNK"[k]);
      }
    }
  }

  // The bytes as the file holds them.
  std::int64_t readRawAt(std::int64_t offset, void* into, std::int64_t count) const {
    if (offset < 0 || count <= 0 || offset >= size) return 0;
    count = std::min(count, size - offset);
    if (fd < 0) {
      std::memcpy(into, bytes.data() + offset, static_cast<std::size_t>(count));
      return count;
    }
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd, static_cast<std::uint8_t*>(into) + done,
                                  static_cast<std::size_t>(count - done), offset + done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += got;
    }
    return done;
  }
};

namespace {

using Handle = RecordingReader::Handle;

sf_count_t sourceLength(void* handle) { return static_cast<Handle*>(handle)->size; }

sf_count_t sourceSeek(sf_count_t offset, int whence, void* handle) {
  Handle& source = *static_cast<Handle*>(handle);
  const std::int64_t base = whence == SEEK_CUR   ? source.position
                            : whence == SEEK_END ? source.size
                                                 : 0;
  if (offset > std::numeric_limits<std::int64_t>::max() - std::max<std::int64_t>(base, 0)) {
    return -1;
  }
  const std::int64_t to = base + offset;
  if (to < 0) return -1;
  source.position = to;
  return to;
}

sf_count_t sourceRead(void* into, sf_count_t count, void* handle) {
  Handle& source = *static_cast<Handle*>(handle);
  const std::int64_t got = source.readAt(source.position, into, count);
  source.position += got;
  return got;
}

sf_count_t sourceWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t sourceTell(void* handle) { return static_cast<Handle*>(handle)->position; }

SF_VIRTUAL_IO sourceIo{sourceLength, sourceSeek, sourceRead, sourceWrite, sourceTell};

// Audio codecs shrink PCM by well under this ratio (a low-rate Opus voice is
// near 100). A claim beyond it is counted by decoding before it is believed:
// it would size the envelope and the tracker's samples by nothing the file
// holds.
constexpr std::int64_t mostPcmBytesPerFileByte = 256;
constexpr sf_count_t floatChunkSamples = 16384;

bool isEightBit(int subtype) { return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8; }

// MPEG audio of any layer. libsndfile also gives an MPEG stream inside a WAV
// a code of that family that it has no name for (0x83).
bool isMpeg(int subtype) { return (subtype & 0xFFF0) == SF_FORMAT_MPEG_LAYER_I; }

// Encodings libsndfile decodes to floats; the others come out as integers.
bool decodesToFloat(int subtype) {
  switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
      return true;
    default:
      return isMpeg(subtype);
  }
}

// A WAV whose data chunk holds 8- or 16-bit PCM as it is played: its bytes
// are the 16-bit scale's bytes, and its declared size is the recording's.
bool isPlainPcmWav(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const int subtype = format & SF_FORMAT_SUBMASK;
  return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
         (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8);
}

std::string formatName(int command, int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, command, &info, sizeof info) != 0 || info.name == nullptr) return "?";
  return info.name;
}

std::string describe(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  std::string encoding = formatName(SFC_GET_FORMAT_INFO, subtype);
  if (encoding == "?" && isMpeg(subtype)) encoding = "MPEG audio";
  return formatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " + encoding;
}

// A RIFF or RF64 file. libsndfile parses the subchunks of a LIST chunk (and
// of a chunk named INFO), and on some damaged ones (a few dozen bytes of
// 0xFF) it loops for minutes without reading the file. Its walk over the
// chunks is its own (it reads a fact chunk's count whatever size the chunk
// declares, and goes on after the data chunk), so no walk of ours finds
// every LIST it would meet: while it opens such a file, every LIST and INFO
// id it reads is read as JUNK, a chunk it passes over by its size. Those
// chunks hold only text (titles, labels), which nothing here reads; the
// samples are read after the open, as they are.
bool isRiff(const Handle& source) {
  std::uint8_t head[12];
  if (source.readRawAt(0, head, 12) != 12) return false;
  const bool riff = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0;
  return riff && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// The word a message's caption names the recording by.
std::string kindOf(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
      return "WAVE";
    case SF_FORMAT_RF64:
      return "RF64";
    case SF_FORMAT_W64:
      return "W64";
    case SF_FORMAT_AIFF:
      return "AIFF";
    case SF_FORMAT_FLAC:
      return "FLAC";
    case SF_FORMAT_OGG:
      return subtype == SF_FORMAT_OPUS     ? "Opus"
             : subtype == SF_FORMAT_VORBIS ? "Ogg Vorbis"
                                           : "Ogg";
    case SF_FORMAT_MPEG:
      return subtype == SF_FORMAT_MPEG_LAYER_III ? "MP3" : "MPEG";
    default: {
      // libsndfile's names carry their long form in brackets: "AU (Sun/NeXT)".
      const std::string name = formatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK);
      return name.substr(0, name.find(" ("));
    }
  }
}

// The size the chunk `id` declares, as its 32-bit field says it.
bool declaredChunkBytes(SNDFILE* file, const char* id, std::uint32_t& bytes) {
  SF_CHUNK_INFO wanted{};
  std::memcpy(wanted.id, id, 4);
  wanted.id_size = 4;
  SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &wanted);
  if (!chunk) return false;
  SF_CHUNK_INFO found{};
  if (sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR) return false;
  bytes = found.datalen;
  return true;
}

// The data chunk's byte size of a plain PCM WAV: what it declares, or what
// the file holds from the chunk's start when it declares more (a cut file)
// or a negative size (a recorder that never patched it).
// Returns the bytes of a partial frame that ends the chunk.
std::vector<std::uint8_t> measurePlainData(Handle& source, std::int64_t frameBytes,
                                           RecordingFormat& format) {
  std::uint32_t declared = 0;
  // After a seek to frame 0 the source stands at the data chunk's first byte.
  if (!declaredChunkBytes(source.file, "data", declared) ||
      sf_seek(source.file, 0, SEEK_SET) != 0) {
    return {};
  }
  const std::int64_t dataOffset = source.position;
  // A file may hold more than one data chunk (recordings appended to one
  // another); libsndfile reads the one the source now stands in, whose size
  // field lies just before it.
  std::uint8_t header[8];
  if (dataOffset >= 8 && source.readAt(dataOffset - 8, header, 8) == 8 &&
      std::memcmp(header, "data", 4) == 0) {
    declared = le::get32(header + 4);
  }
  const std::int64_t held = std::max<std::int64_t>(source.size - dataOffset, 0);
  const auto size = static_cast<std::int64_t>(static_cast<std::int32_t>(declared));
  if (size >= 0 && size <= held) {
    format.dataBytes = size;
  } else {
    format.dataBytes = held;
    if (size - held >= frameBytes) format.missingBytes = size - held;
  }
  const std::int64_t whole = format.frames * frameBytes;
  std::vector<std::uint8_t> partial(
      static_cast<std::size_t>(std::clamp<std::int64_t>(format.dataBytes - whole, 0, frameBytes)));
  if (!partial.empty() && source.readAt(dataOffset + whole, partial.data(),
                                        static_cast<std::int64_t>(partial.size())) !=
                              static_cast<std::int64_t>(partial.size())) {
    partial.clear();
  }
  return partial;
}

// Bytes a frame takes in a WAV or AIFF of fixed-width samples, or 0.
std::int64_t storedFrameBytes(int subtype, int channels) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return channels;
    case SF_FORMAT_PCM_16:
      return 2 * channels;
    case SF_FORMAT_PCM_24:
      return 3 * channels;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4 * channels;
    case SF_FORMAT_DOUBLE:
      return 8 * channels;
    default:
      return 0;
  }
}

// The frames a WAV or AIFF of fixed-width samples declares in its sample
// chunk, where libsndfile counts only those the file holds; 0 when it does
// not say (another container, a size never patched).
std::int64_t declaredFrames(SNDFILE* file, int format, int channels) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const std::int64_t frameBytes = storedFrameBytes(format & SF_FORMAT_SUBMASK, channels);
  std::uint32_t declared = 0;
  if (frameBytes == 0) return 0;
  if (major == SF_FORMAT_AIFF) {
    // The sound chunk starts with its offset and block size fields.
    if (!declaredChunkBytes(file, "SSND", declared) || declared < 8) return 0;
    return (static_cast<std::int64_t>(declared) - 8) / frameBytes;
  }
  if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) {
    if (!declaredChunkBytes(file, "data", declared) || declared >= 0x80000000u) return 0;
    return static_cast<std::int64_t>(declared) / frameBytes;
  }
  return 0;
}

// Frames of one float read: a bounded scratch buffer whatever the channels.
sf_count_t chunkFrames(int channels) {
  return std::max<sf_count_t>(floatChunkSamples / std::max(channels, 1), 1);
}

// The frames that decode, at most `claimed`, read through and thrown away.
std::int64_t countFrames(SNDFILE* file, int channels, std::int64_t claimed) {
  const sf_count_t floatChunkFrames = chunkFrames(channels);
  std::vector<float> scratch(static_cast<std::size_t>(floatChunkFrames) *
                             static_cast<std::size_t>(channels));
  std::int64_t counted = 0;
  while (counted < claimed) {
    const sf_count_t ask = std::min<sf_count_t>(floatChunkFrames, claimed - counted);
    const sf_count_t n = sf_readf_float(file, scratch.data(), ask);
    if (n <= 0) break;
    counted += n;
    if (n < ask) break;
  }
  return counted;
}

// A sample that is not a number, or is infinite, is silence (and counted).
std::int16_t floatTo16(float value, std::int64_t& nonFinite) {
  if (!std::isfinite(value)) {
    ++nonFinite;
    return 0;
  }
  const float scaled = std::floor(value * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Opens the source with libsndfile from its first byte; on a failure, the
// fault and libsndfile's reason go into `opening`.
bool openWithLibsndfile(Handle& source, SF_INFO& info, RecordingOpening& opening) {
  if (source.file) sf_close(source.file);
  source.file = nullptr;
  source.position = 0;
  info = SF_INFO{};
  source.hidingTextChunkIds = isRiff(source);
  // The MP3 decoder's own warnings stay off standard error.
  static const bool quietDecoder = mpegDecoderQuiet();
  static_cast<void>(quietDecoder);
  // libsndfile keeps the reason of a failed open in one place for the whole
  // process, which every open sets: opens take turns, so that the reason read
  // is this file's and not one another thread's open has just written.
  static std::mutex openingTurn;
  const std::lock_guard<std::mutex> turn(openingTurn);
  source.file = sf_open_virtual(&sourceIo, SFM_READ, &info, &source);
  source.hidingTextChunkIds = false;
  if (!source.file) {
    const int error = sf_error(nullptr);
    opening.fault = error == SF_ERR_UNRECOGNISED_FORMAT ? RecordingOpening::Fault::notAudio
                                                        : RecordingOpening::Fault::unreadable;
    opening.reason = sf_strerror(nullptr);
    return false;
  }
  source.seekable = info.seekable != 0;
  return true;
}

}  // namespace

RecordingReader::RecordingReader(std::unique_ptr<Handle> handle, RecordingFormat format,
                                 std::vector<std::uint8_t> partialFrame, bool floatSamples,
                                 bool atStart)
    : handle_(std::move(handle)),
      format_(std::move(format)),
      partialFrame_(std::move(partialFrame)),
      floatSamples_(floatSamples),
      position_(atStart ? 0 : unknownPosition) {}

RecordingReader::~RecordingReader() = default;

RecordingOpening RecordingReader::open(const std::string& path) {
  auto handle = std::make_unique<Handle>();
  handle->fd = openRegularFile(path);
  struct stat status {};
  if (handle->fd < 0 || ::fstat(handle->fd, &status) != 0) {
    RecordingOpening opening;
    opening.fault = RecordingOpening::Fault::notFound;
    opening.error = errno;
    return opening;
  }
  handle->size = status.st_size;
  return openSource(std::move(handle));
}

RecordingOpening RecordingReader::open(std::span<const std::uint8_t> bytes) {
  auto handle = std::make_unique<Handle>();
  handle->bytes = bytes;
  handle->size = static_cast<std::int64_t>(bytes.size());
  return openSource(std::move(handle));
}

RecordingOpening RecordingReader::openSource(std::unique_ptr<Handle> handle) {
  RecordingOpening opening;
  SF_INFO info{};
  if (!openWithLibsndfile(*handle, info, opening)) return opening;

  const int subtype = info.format & SF_FORMAT_SUBMASK;
  RecordingFormat format;
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  format.eightBit = isEightBit(subtype);
  format.description = describe(info.format);
  format.kind = kindOf(info.format);
  const std::int64_t frameBytes =
      static_cast<std::int64_t>(std::max(info.channels, 1)) * (format.eightBit ? 1 : 2);
  format.frames = std::max<sf_count_t>(info.frames, 0);
  format.plainPcm = isPlainPcmWav(info.format);
  std::vector<std::uint8_t> partialFrame;
  if (format.plainPcm) {
    format.dataBytes = format.frames * frameBytes;
    partialFrame = measurePlainData(*handle, frameBytes, format);
  } else {
    // libsndfile claims the largest count for a stream whose length it does
    // not know (an Ogg or Opus file cut before its last page).
    const bool unknownLength = info.frames == SF_COUNT_MAX;
    if (unknownLength || format.frames > handle->size * mostPcmBytesPerFileByte / frameBytes) {
      const std::int64_t counted = countFrames(handle->file, info.channels, format.frames);
      if (!unknownLength) format.missingBytes = (format.frames - counted) * frameBytes;
      format.frames = counted;
    }
    // A WAV or AIFF cut short: libsndfile counts the frames it holds.
    if (const std::int64_t declared = declaredFrames(handle->file, info.format, info.channels);
        format.missingBytes == 0 && declared > format.frames) {
      format.missingBytes = (declared - format.frames) * frameBytes;
    }
    format.dataBytes = format.frames * frameBytes;
  }
  // A file that cannot seek, read through to count it, is opened again
  // before the first read.
  const bool atStart = sf_seek(handle->file, 0, SEEK_SET) == 0;

  const bool floatSamples = decodesToFloat(subtype);
  opening.reader.reset(new RecordingReader(std::move(handle), std::move(format),
                                           std::move(partialFrame), floatSamples, atStart));
  return opening;
}

std::int64_t RecordingReader::readFrames(std::int64_t start, std::int64_t count,
                                         std::int16_t* samples) {
  if (start < 0 || count <= 0 || start >= format_.frames) return 0;
  const std::int64_t wanted = std::min(count, format_.frames - start);
  if (start != position_ && !moveTo(start)) {
    // The file ends before `start`, or could not be opened again.
    endDecodingAt(handle_->file ? std::min(start, position_) : start);
    return 0;
  }
  SNDFILE* file = handle_->file;

  const auto channels = static_cast<std::size_t>(format_.channels);
  std::int64_t got = 0;
  if (!floatSamples_) {
    got = sf_readf_short(file, samples, wanted);
    if (format_.eightBit) {
      // libsndfile widens 8-bit samples by 8 bits; the 8-bit scale takes them back.
      for (std::size_t i = 0; i < static_cast<std::size_t>(got) * channels; ++i) {
        samples[i] = static_cast<std::int16_t>(samples[i] >> 8);
      }
    }
  } else {
    const sf_count_t floatChunkFrames = chunkFrames(format_.channels);
    std::vector<float>& scratch = handle_->floatScratch;
    scratch.resize(static_cast<std::size_t>(floatChunkFrames) * channels);
    while (got < wanted) {
      const sf_count_t ask = std::min<sf_count_t>(floatChunkFrames, wanted - got);
      const sf_count_t n = sf_readf_float(file, scratch.data(), ask);
      if (n <= 0) break;
      std::int16_t* out = samples + static_cast<std::size_t>(got) * channels;
      for (std::size_t i = 0; i < static_cast<std::size_t>(n) * channels; ++i) {
        out[i] = floatTo16(scratch[i], nonFiniteSamples_);
      }
      got += n;
      if (n < ask) break;
    }
  }
  got = std::max<std::int64_t>(got, 0);
  position_ = start + got;
  if (got < wanted) endDecodingAt(position_);
  return got;
}

// libsndfile cannot seek in G.721 and G.723 ADPCM at all, in DWVW and NMS
// ADPCM only to the start, nor in some damaged streams: the reader then
// decodes its way to the frame, on from where it stands when the codec
// cannot seek (libsndfile leaves it there), else from the first frame of the
// file opened again.
bool RecordingReader::moveTo(std::int64_t frame) {
  if (!handle_->file) return false;
  if (sf_seek(handle_->file, frame, SEEK_SET) == frame) {
    position_ = frame;
    return true;
  }
  if (handle_->seekable || position_ == unknownPosition || frame < position_) {
    SF_INFO info{};
    RecordingOpening unused;
    if (!openWithLibsndfile(*handle_, info, unused)) return false;
    // On some damaged FLAC streams libFLAC's first seek after an open fails
    // and leaves nothing to decode until a second one succeeds (as the first
    // read after the first open seeks a second time).
    for (int seek = 0; seek < 2 && sf_seek(handle_->file, 0, SEEK_SET) != 0; ++seek) {
    }
    position_ = 0;
  }
  position_ += countFrames(handle_->file, format_.channels, frame - position_);
  return position_ == frame;
}

void RecordingReader::endDecodingAt(std::int64_t frame) {
  decodeStopped_ = true;
  format_.frames = std::min(format_.frames, frame);
  format_.dataBytes = format_.frames * format_.channels * (format_.eightBit ? 1 : 2);
}

}  // namespace talvoro
