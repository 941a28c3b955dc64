// Opening a PCM WAV recording: the fixed-offset header parse, the forward scan
// for the data chunk, the envelope pass that builds the display envelope and
// the tracker's sample copy, the tracking steps of a fresh import, and the
// streaming reader shared with playback.
//
// Envelope geometry (integers truncate):
//   duration         = dataBytes / avgBytesPerSecond                  (float)
//   w                = duration / 754, halved maxZoom times until <= 0.0005 s
//   bytesPerColumn   = ((dataBytes / (754 << maxZoom)) / blockAlign) * blockAlign
//   columnCount      = dataBytes / bytesPerColumn + 1
//   secondsPerColumn = bytesPerColumn / avgBytesPerSecond             (float)
//   F                = columnCount * bytesPerColumn / blockAlign sample frames
// The tracker's signal holds F + 1500 floats, the tail left silent.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "platform/little_endian.h"
#include "platform/regular_file.h"
#include "project/tracker_notice.h"
#include "project/voice_project.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

constexpr int maxPathBytes = wavePathBytes - 1;
constexpr int silentTailSamples = 1500;
constexpr std::int32_t readBlockBytes = 1 << 16;
// No recording is sampled faster. The bound also keeps the playback ring (two
// seconds at the byte rate) at most 8 MB.
constexpr std::uint32_t largestSampleRate = 1'000'000;

constexpr const char* notFoundText = "WAVEファイルが見つかりません";
constexpr const char* notFoundCaption = "WAVE読込";
constexpr const char* notPcmText = "WAVE(PCM)ファイルではありません";
constexpr const char* waveCaption = "WAVE";
constexpr const char* searchText = "WAVEファイルが見つかりません\n\n探しますか？";
constexpr const char* appCaption = "Talvoro";
constexpr const char* cannotOpenText = "WAVEファイルを開けません";
constexpr const char* sizeMismatchText = "Waveファイルがtloファイルの.wavと異なります";
// Refusals of this program's own, all under the caption "WAVE".
constexpr const char* pathTooLongText = "WAVEファイルのパスが長すぎます\n\n(255バイトまで)";
constexpr const char* layoutText =
    "このWAVEファイルの形式には対応していません\n\n"
    "読めるのは8ビットか16ビットのモノラルかステレオのPCMです";
constexpr const char* noDataText = "WAVEファイルにデータ(data)が見つかりません";
constexpr const char* tooShortText = "WAVEファイルのデータが短すぎます";
constexpr const char* noMemoryText = "メモリが足りないためWAVEファイルを読み込めません";

// Reads `count` bytes; false when the stream ends first.
bool readExact(std::FILE* file, std::uint8_t* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, file) == count;
}

using le::get16;
using le::get32;

SampleKind chooseSampleKind(const WaveFormat& format) {
  if (format.channels == 1) return format.blockAlign == 1 ? SampleKind::mono8 : SampleKind::mono16;
  return format.blockAlign == 2 ? SampleKind::stereo8 : SampleKind::stereo16;
}

// Walks one block of sample frames: widens max/min with every channel value
// and appends the frame's signal value (the right channel of a stereo frame).
template <int sampleBytes, int channels>
void scanBlock(const std::uint8_t* block, std::int32_t blockBytes, float* samples,
               std::int32_t& max, std::int32_t& min) {
  constexpr std::int32_t frameBytes = sampleBytes * channels;
  auto decode = [](const std::uint8_t* bytes) {
    if constexpr (sampleBytes == 1) {
      return static_cast<std::int32_t>(bytes[0]) - 128;
    } else {
      return static_cast<std::int32_t>(static_cast<std::int16_t>(get16(bytes)));
    }
  };
  for (std::int32_t at = 0; at + frameBytes <= blockBytes; at += frameBytes) {
    std::int32_t value = decode(block + at);
    max = std::max(max, value);
    min = std::min(min, value);
    if constexpr (channels == 2) {
      value = decode(block + at + sampleBytes);
      max = std::max(max, value);
      min = std::min(min, value);
    }
    *samples++ = static_cast<float>(value);
  }
}

}  // namespace

// The layouts the four sample kinds read truthfully, at rates that give a
// usable time axis.
bool isReadableLayout(const WaveFormat& format) {
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
  if (format.sampleRate == 0 || format.sampleRate > largestSampleRate) return false;
  // In PCM the byte rate is the sample rate times the block align. A forged
  // one would size the playback ring by nothing the file holds.
  return format.avgBytesPerSecond == format.sampleRate * format.blockAlign;
}

WaveFormat formatFields(const std::uint8_t* header) {
  WaveFormat format{};
  format.formatTag = 1;
  format.extraSize = 18;
  format.channels = get16(header + 22);
  format.sampleRate = get32(header + 24);
  format.avgBytesPerSecond = get32(header + 28);
  format.blockAlign = get16(header + 32);
  format.bitsPerSample = get16(header + 34);
  return format;
}

bool VoiceProject::readData(std::uint8_t* buffer, std::int32_t lengthBytes) {
  std::int32_t wanted = lengthBytes;
  if (static_cast<std::int64_t>(readPos) + lengthBytes >= readLimit) wanted = readLimit - readPos;
  wanted = std::max(wanted, 0);

  std::int32_t got = 0;
  while (got < wanted && readHandle >= 0) {
    const ssize_t n = ::read(readHandle, buffer + got, static_cast<std::size_t>(wanted - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::int32_t>(n);
  }
  readPos += got;
  if (got >= lengthBytes) return true;

  if (waveFormat.bitsPerSample == 16) {
    std::memset(buffer + got, 0, static_cast<std::size_t>(lengthBytes - got));
  } else if (waveFormat.bitsPerSample == 8) {
    std::memset(buffer + got, 128, static_cast<std::size_t>(lengthBytes - got));
  }
  return false;
}

bool VoiceProject::readBlocks(std::uint8_t* buffer1, std::int32_t length1, std::uint8_t* buffer2,
                              std::int32_t length2) {
  if (!readData(buffer1, length1)) {
    ++endCount;
    return false;
  }
  if (buffer2 && !readData(buffer2, length2)) {
    ++endCount;
    return false;
  }
  return true;
}

bool VoiceProject::findDataChunk() {
  // The first "data" anywhere from here on; chunk boundaries are not followed.
  if (!parseFile) return false;
  std::uint32_t window = 0;
  const std::uint32_t dataId = get32(reinterpret_cast<const std::uint8_t*>("data"));
  for (;;) {
    const int byte = std::fgetc(parseFile);
    if (byte == EOF) return false;
    window = (window >> 8) | (static_cast<std::uint32_t>(byte) << 24);
    if (window == dataId) break;
  }
  std::uint8_t size[4];
  if (!readExact(parseFile, size, sizeof size)) return false;
  const long offset = std::ftell(parseFile);
  if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max()) return false;
  dataBytes = static_cast<std::int32_t>(get32(size));
  readPos = 0;
  dataOffset = static_cast<std::int32_t>(offset);

  // Recorders that never patched the size leave it negative or larger than the
  // file: take what the file holds, so both the envelope and a later re-open
  // work from the same figure.
  struct stat status {};
  if (::fstat(::fileno(parseFile), &status) != 0) return false;
  const std::int64_t held =
      std::min<std::int64_t>(std::max<std::int64_t>(status.st_size - dataOffset, 0),
                             std::numeric_limits<std::int32_t>::max());
  if (dataBytes < 0 || dataBytes > held) dataBytes = static_cast<std::int32_t>(held);
  return true;
}

namespace {

// Everything a failed import leaves open is closed again at once.
void closeStreams(VoiceProject& project) {
  if (project.parseFile) std::fclose(project.parseFile);
  project.parseFile = nullptr;
  if (project.readHandle >= 0) ::close(project.readHandle);
  project.readHandle = -1;
}

// The fixed-offset header parse from the open `parseFile`: "RIFF" at 0, the
// format tag at 20, the format fields at 22..35, then the data chunk, the
// size check of a re-open, and the unbuffered read handle at the data.
Outcome parseHeader(VoiceProject& p, const std::string& path,
                    std::optional<std::int32_t> expectedDataBytes) {
  auto refuse = [&](const char* text) {
    closeStreams(p);
    return Outcome::refused({text, waveCaption, Owner::none});
  };

  std::uint8_t header[waveHeaderBytes];
  if (!readExact(p.parseFile, header, sizeof header)) return refuse(notPcmText);
  if (std::memcmp(header, "RIFF", 4) != 0) return refuse(notPcmText);
  if (header[20] != 1 || header[21] != 0) return refuse(notPcmText);
  p.waveFormat = formatFields(header);
  if (!isReadableLayout(p.waveFormat)) return refuse(layoutText);

  if (!p.findDataChunk()) return refuse(noDataText);
  if (expectedDataBytes && p.dataBytes != *expectedDataBytes) {
    closeStreams(p);
    return Outcome::refused({sizeMismatchText, appCaption, Owner::mainWindow});
  }
  p.streamBufferBytes = static_cast<std::int32_t>(2 * p.waveFormat.avgBytesPerSecond);

  p.readHandle = openRegularFile(path);
  if (p.readHandle < 0 || ::lseek(p.readHandle, p.dataOffset, SEEK_SET) != p.dataOffset) {
    closeStreams(p);
    return Outcome::failure();
  }
  std::fclose(p.parseFile);
  p.parseFile = nullptr;
  return Outcome::success();
}

// The envelope pass: geometry, the envelope rows, the tracker's samples, one
// read of the data chunk block by block.
Outcome buildEnvelope(VoiceProject& p) {
  auto refuse = [&](const char* text) {
    closeStreams(p);
    return Outcome::refused({text, waveCaption, Owner::none});
  };

  const auto byteRate = static_cast<float>(p.waveFormat.avgBytesPerSecond);
  const std::int32_t frameBytes = p.waveFormat.blockAlign;
  p.duration = static_cast<float>(p.dataBytes) / byteRate;
  float columnSeconds = p.duration / static_cast<float>(viewWidthPixels);
  p.maxZoom = 0;
  while (columnSeconds > 0.0005) {
    columnSeconds = columnSeconds / 2.0f;
    ++p.maxZoom;
  }
  const std::int64_t deepestColumns = static_cast<std::int64_t>(viewWidthPixels) << p.maxZoom;
  p.bytesPerColumn =
      static_cast<std::int32_t>((p.dataBytes / deepestColumns) / frameBytes * frameBytes);
  if (p.bytesPerColumn < 1) return refuse(tooShortText);
  p.columnCount = p.dataBytes / p.bytesPerColumn + 1;
  p.secondsPerColumn = static_cast<float>(p.bytesPerColumn) / byteRate;
  const std::int64_t envelopeFrames =
      static_cast<std::int64_t>(p.columnCount) * p.bytesPerColumn / frameBytes;
  if (envelopeFrames + silentTailSamples > std::numeric_limits<std::int32_t>::max()) {
    return refuse(noMemoryText);
  }

  // The block buffer holds whole columns, about 64 KiB of them.
  const std::int32_t columnsPerRead = std::max(readBlockBytes / p.bytesPerColumn, 1);
  std::vector<std::uint8_t> block;
  try {
    block.resize(static_cast<std::size_t>(columnsPerRead) * p.bytesPerColumn);
    p.envelopeMaxY.assign(static_cast<std::size_t>(p.columnCount), 0);
    p.envelopeMinY.assign(static_cast<std::size_t>(p.columnCount), 0);
    p.sampleKind = chooseSampleKind(p.waveFormat);
    p.readLimit = p.dataBytes;
    p.signal = SignalBuffer{};
    p.signal.sampleRate = static_cast<std::int32_t>(p.waveFormat.sampleRate);
    p.signal.firstSample = 0;
    p.signal.capacity = static_cast<std::int32_t>(envelopeFrames + silentTailSamples);
    p.signal.endSample = p.signal.capacity;
    p.signal.samples.assign(static_cast<std::size_t>(p.signal.capacity), 0.0f);
  } catch (const std::bad_alloc&) {
    return refuse(noMemoryText);
  }

  const std::int32_t framesPerColumn = p.bytesPerColumn / frameBytes;
  float* samples = p.signal.samples.data();
  const int shift = p.waveFormat.bitsPerSample == 8 ? 7 : 15;
  for (std::int32_t column = 0; column < p.columnCount;) {
    // One read covers a run of whole columns. A short read ends the pass after
    // the column it stopped in, whose missing bytes are silence, exactly as
    // reading column by column would.
    const std::int32_t run = std::min(columnsPerRead, p.columnCount - column);
    const std::int32_t posBefore = p.readPos;
    const bool complete = p.readBlocks(block.data(), run * p.bytesPerColumn, nullptr, 0);
    const std::int32_t columnsToScan =
        complete ? run : std::min(run, (p.readPos - posBefore) / p.bytesPerColumn + 1);
    for (std::int32_t i = 0; i < columnsToScan; ++i, ++column) {
      const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(i) * p.bytesPerColumn;
      std::int32_t max = 0;
      std::int32_t min = 0;
      switch (p.sampleKind) {
        case SampleKind::mono8:
          scanBlock<1, 1>(bytes, p.bytesPerColumn, samples, max, min);
          break;
        case SampleKind::mono16:
          scanBlock<2, 1>(bytes, p.bytesPerColumn, samples, max, min);
          break;
        case SampleKind::stereo8:
          scanBlock<1, 2>(bytes, p.bytesPerColumn, samples, max, min);
          break;
        case SampleKind::stereo16:
          scanBlock<2, 2>(bytes, p.bytesPerColumn, samples, max, min);
          break;
      }
      samples += framesPerColumn;
      p.envelopeMaxY[static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(65 - ((max * 65) >> shift));
      p.envelopeMinY[static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(65 - ((min * 65) >> shift));
    }
    if (!complete) break;
  }
  return Outcome::success();
}

}  // namespace

std::string VoiceProject::wavePathText() const {
  return std::string(wavePath.data(), ::strnlen(wavePath.data(), wavePath.size()));
}

OpenOutcome VoiceProject::importWave(const std::string& path) {
  if (parseFile || readHandle >= 0) stopPlayback();
  waveFormat = WaveFormat{};
  if (path.size() > static_cast<std::size_t>(maxPathBytes)) {
    return {Outcome::refused({pathTooLongText, waveCaption, Owner::none})};
  }
  wavePath.fill('\0');
  std::copy(path.begin(), path.end(), wavePath.begin());
  parseFile = openRegularStream(path);
  if (!parseFile) return {Outcome::refused({notFoundText, notFoundCaption, Owner::none})};
  if (Outcome header = parseHeader(*this, path, std::nullopt); !header) return {std::move(header)};
  if (Outcome envelope = buildEnvelope(*this); !envelope) return {std::move(envelope)};

  // The tracking steps.
  zoom = 0;
  scrollPos = 0;
  auto fresh = std::make_unique<PitchTracker>();
  if (!runTrackerWithNotice(*host, *fresh, signal)) return {Outcome::failure()};
  const F0Limits limits{fresh->params.f0Floor, fresh->params.f0Ceiling};
  tracks.takeRun(std::move(fresh));
  computeVolume();
  updateF0Axis();
  buildPixelCaches();
  return {Outcome::success(), limits};
}

Outcome VoiceProject::reopenWave(std::int32_t expectedDataBytes) {
  if (parseFile || readHandle >= 0) stopPlayback();
  waveFormat = WaveFormat{};
  std::string path = wavePathText();
  parseFile = openRegularStream(path);
  if (!parseFile) {
    if (host->messageBox(searchText, appCaption, Buttons::okCancel, Owner::mainWindow) !=
        Answer::ok) {
      return Outcome::failure();
    }
    FileDialogRequest request;
    request.title = "WAVEファイルを開く";
    request.filters = {{"Wave files(*.wav)", "*.wav"}, {"All Files(*.*)", "*.*"}};
    request.defaultExtension = "wav";
    request.initialName = "";
    request.mustExist = true;
    const std::optional<std::string> chosen = host->openFileDialog(request);
    if (!chosen) return Outcome::failure();
    if (chosen->size() > static_cast<std::size_t>(maxPathBytes)) {
      return Outcome::refused({pathTooLongText, waveCaption, Owner::none});
    }
    parseFile = openRegularStream(*chosen);
    if (!parseFile) return Outcome::refused({cannotOpenText, appCaption, Owner::mainWindow});
    path = *chosen;
    wavePath.fill('\0');
    std::copy(path.begin(), path.end(), wavePath.begin());
  }
  if (Outcome header = parseHeader(*this, path, expectedDataBytes); !header) return header;
  return buildEnvelope(*this);
}

}  // namespace talvoro
