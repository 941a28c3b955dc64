// Opening a recording for the project: the refusals, the envelope pass that
// builds the display envelope and the tracker's sample copy, the tracking
// steps of a fresh import, and the re-open from a project file.
//
// Envelope geometry (integers truncate):
//   duration         = dataBytes / avgBytesPerSecond                  (float)
//   deepest          = deepestZoomLevel(duration) (time_axis.h)
//   bytesPerColumn   = ((dataBytes / (754 << deepest)) / blockAlign) * blockAlign
//   columnCount      = dataBytes / bytesPerColumn + 1
//   secondsPerColumn = bytesPerColumn / avgBytesPerSecond             (float)
//   F                = columnCount * bytesPerColumn / blockAlign sample frames
// The tracker's signal holds F + 1500 floats, the tail left silent.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "platform/memory_advice.h"
#include "project/pcm_bytes.h"
#include "project/recording_reader.h"
#include "project/recording_stream.h"
#include "project/tracker_notice.h"
#include "project/voice_project.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

constexpr int maxPathBytes = wavePathBytes - 1;
constexpr int silentTailSamples = 1500;
constexpr std::int32_t readBlockBytes = 1 << 16;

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
constexpr const char* tooShortText = "WAVEファイルのデータが短すぎます";
constexpr const char* noMemoryText = "メモリが足りないためWAVEファイルを読み込めません";

std::string unreadableText(const std::string& path, const std::string& reason) {
  return "音声ファイルを読み込めません\n\n" + path + "\n" + reason;
}

std::string channelsText(const std::string& path, std::int32_t channels) {
  return "このファイルのチャンネル数(" + std::to_string(channels) +
         ")には対応していません\n読めるのはモノラルかステレオです\n\n" + path;
}

std::string rateText(const std::string& path, std::int32_t rate) {
  return "このファイルのサンプリング周波数(" + std::to_string(rate) +
         " Hz)には対応していません\n\n" + path;
}

// One decimal with a point, whatever the locale.
std::string secondsText(double seconds) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

// How much of a recording that ends early could be read.
std::string truncatedText(const std::string& path, double readSeconds, double declaredSeconds) {
  const double percent = declaredSeconds > 0 ? 100.0 * readSeconds / declaredSeconds : 0.0;
  const auto share = static_cast<long long>(std::floor(percent));
  return "ファイルが途中で終わっています\n読めた" + secondsText(readSeconds) + "秒分(全" +
         secondsText(declaredSeconds) + "秒の" + std::to_string(share) + "%)を開きます\n\n" + path;
}

using le::get16;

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

namespace {

// The recording at `path` taken into the project, with `stream` reading it,
// or the message that says why not.
Outcome acceptRecording(VoiceProject& p, RecordingOpening opening, const std::string& path,
                        std::optional<RecordingStream>& stream) {
  auto refuse = [](std::string text) {
    return Outcome::refused({std::move(text), waveCaption, Owner::none});
  };
  switch (opening.fault) {
    case RecordingOpening::Fault::none:
      break;
    case RecordingOpening::Fault::notFound:
      return refuse(notFoundText);
    case RecordingOpening::Fault::notAudio:
      return refuse(notPcmText);
    case RecordingOpening::Fault::unreadable:
      return refuse(unreadableText(path, opening.reason));
  }
  const RecordingFormat& format = opening.reader->format();
  switch (layoutFault(format)) {
    case LayoutFault::none:
      break;
    case LayoutFault::channels:
      return refuse(channelsText(path, format.channels));
    case LayoutFault::sampleRate:
      return refuse(rateText(path, format.sampleRate));
  }
  if (!p.takeRecording(*opening.reader)) return Outcome::failure();
  stream.emplace(std::move(opening.reader));
  return Outcome::success();
}

// The envelope pass of a plain PCM WAV over the worker pool: the columns in
// one part per thread, each part read in runs of whole columns through a
// reader of its own. The data end (the data size, or where a read first came
// up short) lies in some column; the pass covers the columns up to and
// including it, with that column's missing bytes silence: the same rows and
// samples as one read after another from the start. False, with nothing to
// keep, when a part cannot read as `stream` would (it cannot open the file,
// or the file stops decoding); the caller then reads in order.
template <typename ScanColumns>
bool scanInParts(VoiceProject& p, const RecordingStream& stream, std::int32_t columnsPerRead,
                 const ScanColumns& scanColumns) {
  const int threads = p.workerPool->threads();
  const std::int32_t columnsPerPart =
      std::max((p.columnCount + threads - 1) / threads, columnsPerRead);
  const int partCount = (p.columnCount + columnsPerPart - 1) / columnsPerPart;
  if (partCount < 2) return false;
  const std::string path = p.wavePathText();
  std::vector<std::int64_t> partEnds(static_cast<std::size_t>(partCount), p.dataBytes);
  std::vector<char> partFailed(static_cast<std::size_t>(partCount), 0);
  const auto scanPart = [&](int part) {
    const auto at = static_cast<std::size_t>(part);
    try {
      RecordingOpening opening = RecordingReader::open(path);
      if (!opening.reader || opening.reader->format().frames != stream.reader().format().frames) {
        partFailed[at] = 1;
        return;
      }
      RecordingReader& reader = *opening.reader;
      PcmScratch scratch;
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(columnsPerRead) * p.bytesPerColumn);
      const std::int32_t end = std::min(p.columnCount, (part + 1) * columnsPerPart);
      for (std::int32_t column = part * columnsPerPart; column < end;) {
        const std::int32_t run = std::min(columnsPerRead, end - column);
        const std::int64_t from = static_cast<std::int64_t>(column) * p.bytesPerColumn;
        const std::int32_t length = run * p.bytesPerColumn;
        // As readData: nothing past the read limit, silence after the bytes got.
        const std::int64_t wanted =
            std::max<std::int64_t>(from + length >= p.dataBytes ? p.dataBytes - from : length, 0);
        const std::int32_t got = readPcmBytes(reader, p.waveFormat, from, buffer.data(),
                                              static_cast<std::int32_t>(wanted), scratch);
        if (got < length) {
          std::memset(buffer.data() + got, p.waveFormat.bitsPerSample == 8 ? 128 : 0,
                      static_cast<std::size_t>(length - got));
        }
        const std::int32_t columns =
            got >= length ? run : std::min(run, got / p.bytesPerColumn + 1);
        scanColumns(buffer.data(), column, column + columns);
        if (got < length) {
          partEnds[at] = from + got;
          break;
        }
        column += run;
      }
      if (reader.decodeStopped()) partFailed[at] = 1;
    } catch (const std::bad_alloc&) {
      partFailed[at] = 1;
    }
  };
  p.workerPool->forEach(partCount, scanPart);

  const bool failed = std::any_of(partFailed.begin(), partFailed.end(), [](char f) { return f; });
  if (failed) {
    std::fill(p.envelopeMaxY.begin(), p.envelopeMaxY.end(), std::uint8_t{0});
    std::fill(p.envelopeMinY.begin(), p.envelopeMinY.end(), std::uint8_t{0});
    std::fill(p.signal.samples.begin(), p.signal.samples.end(), 0.0f);
    return false;
  }
  // Columns after the one holding the data end keep no rows and no samples.
  const std::int64_t dataEnd = *std::min_element(partEnds.begin(), partEnds.end());
  const auto lastColumn = static_cast<std::int32_t>(dataEnd / p.bytesPerColumn);
  if (lastColumn + 1 < p.columnCount) {
    const auto first = static_cast<std::size_t>(lastColumn + 1);
    std::fill(p.envelopeMaxY.begin() + static_cast<std::ptrdiff_t>(first), p.envelopeMaxY.end(),
              std::uint8_t{0});
    std::fill(p.envelopeMinY.begin() + static_cast<std::ptrdiff_t>(first), p.envelopeMinY.end(),
              std::uint8_t{0});
    const std::size_t framesPerColumn =
        static_cast<std::size_t>(p.bytesPerColumn) / p.waveFormat.blockAlign;
    const std::size_t end = std::min(p.signal.samples.size(),
                                     static_cast<std::size_t>(p.columnCount) * framesPerColumn);
    std::fill(p.signal.samples.begin() + static_cast<std::ptrdiff_t>(first * framesPerColumn),
              p.signal.samples.begin() + static_cast<std::ptrdiff_t>(end), 0.0f);
  }
  return true;
}

// The envelope pass: geometry, the envelope rows, the tracker's samples, one
// read of the recording block by block.
Outcome buildEnvelope(VoiceProject& p, RecordingStream& stream) {
  auto refuse = [](const char* text) { return Outcome::refused({text, waveCaption, Owner::none}); };

  const auto byteRate = static_cast<float>(p.waveFormat.avgBytesPerSecond);
  const std::int32_t frameBytes = p.waveFormat.blockAlign;
  p.duration = static_cast<float>(p.dataBytes) / byteRate;
  const std::int64_t deepestColumns = static_cast<std::int64_t>(viewWidthPixels)
                                      << deepestZoomLevel(p.duration);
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
    stream.startAt(0, p.dataBytes);
    p.signal = SignalBuffer{};
    p.signal.sampleRate = static_cast<std::int32_t>(p.waveFormat.sampleRate);
    p.signal.firstSample = 0;
    p.signal.capacity = static_cast<std::int32_t>(envelopeFrames + silentTailSamples);
    p.signal.endSample = p.signal.capacity;
    const auto sampleCount = static_cast<std::size_t>(p.signal.capacity);
    p.signal.samples.reserve(sampleCount);
    adviseHugePages(p.signal.samples.data(), sampleCount * sizeof(float));
    if (p.workerPool != nullptr && p.workerPool->threads() > 1) {
      prefaultInParts(*p.workerPool, p.signal.samples.data(), sampleCount * sizeof(float));
    }
    // The samples are left unset here: the passes below write every one.
    p.signal.samples.resize(sampleCount);
    std::fill(p.signal.samples.begin() + envelopeFrames, p.signal.samples.end(), 0.0f);
  } catch (const std::bad_alloc&) {
    return refuse(noMemoryText);
  }

  const std::int32_t framesPerColumn = p.bytesPerColumn / frameBytes;
  const int shift = p.waveFormat.bitsPerSample == 8 ? 7 : 15;
  // Scans columns [first, end) from their bytes: their rows and samples.
  const auto scanColumns = [&p, framesPerColumn, shift](const std::uint8_t* bytes,
                                                        std::int32_t first, std::int32_t end) {
    float* samples = p.signal.samples.data() + static_cast<std::size_t>(first) * framesPerColumn;
    for (std::int32_t column = first; column < end; ++column) {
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
      bytes += p.bytesPerColumn;
      samples += framesPerColumn;
      p.envelopeMaxY[static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(65 - ((max * 65) >> shift));
      p.envelopeMinY[static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(65 - ((min * 65) >> shift));
    }
  };

  if (p.workerPool != nullptr && p.workerPool->threads() > 1 && stream.reader().format().plainPcm &&
      scanInParts(p, stream, columnsPerRead, scanColumns)) {
    return Outcome::success();
  }
  // Reading in order may stop early: the columns it does not reach are silence.
  std::fill(p.signal.samples.begin(), p.signal.samples.begin() + envelopeFrames, 0.0f);
  for (std::int32_t column = 0; column < p.columnCount;) {
    // One read covers a run of whole columns. A short read ends the pass after
    // the column it stopped in, whose missing bytes are silence, exactly as
    // reading column by column would.
    const std::int32_t run = std::min(columnsPerRead, p.columnCount - column);
    const std::int32_t posBefore = stream.position();
    const bool complete = stream.readBlocks(block.data(), run * p.bytesPerColumn, nullptr, 0);
    const std::int32_t columnsToScan =
        complete ? run : std::min(run, (stream.position() - posBefore) / p.bytesPerColumn + 1);
    scanColumns(block.data(), column, column + columnsToScan);
    column += columnsToScan;
    if (!complete) break;
  }
  return Outcome::success();
}

// The envelope pass over what the recording holds. A file that stops
// decoding before the end it declares is measured again by what decoded, so
// that the envelope, the time axis and playback all end where the audio does;
// the outcome, done, says how much could be read.
Outcome buildWholeEnvelope(VoiceProject& p, RecordingStream& stream, const std::string& path) {
  const RecordingFormat& format = stream.reader().format();
  const double rate = p.waveFormat.sampleRate;
  const double declaredSeconds =
      (static_cast<double>(format.dataBytes + format.missingBytes) / p.waveFormat.blockAlign) /
      rate;
  if (Outcome envelope = buildEnvelope(p, stream); !envelope) return envelope;
  const bool stopped = stream.reader().decodeStopped();
  if (stopped) {
    p.dataBytes = static_cast<std::int32_t>(stream.reader().format().dataBytes);
    if (Outcome envelope = buildEnvelope(p, stream); !envelope) return envelope;
  }
  if (stopped || stream.reader().format().missingBytes > 0) {
    const double readSeconds = static_cast<double>(stream.reader().format().frames) / rate;
    return {true,
            Notice{truncatedText(path, readSeconds, declaredSeconds), waveCaption, Owner::none},
            {}};
  }
  return Outcome::success();
}

}  // namespace

std::string VoiceProject::wavePathText() const {
  return std::string(wavePath.data(), ::strnlen(wavePath.data(), wavePath.size()));
}

OpenOutcome VoiceProject::importWave(const std::string& path) {
  waveFormat = WaveFormat{};
  if (path.size() > static_cast<std::size_t>(maxPathBytes)) {
    return {Outcome::refused({pathTooLongText, waveCaption, Owner::none})};
  }
  wavePath.fill('\0');
  std::copy(path.begin(), path.end(), wavePath.begin());
  RecordingOpening opening = RecordingReader::open(path);
  if (opening.fault == RecordingOpening::Fault::notFound) {
    return {Outcome::refused({notFoundText, notFoundCaption, Owner::none})};
  }
  std::optional<RecordingStream> stream;
  if (Outcome accepted = acceptRecording(*this, std::move(opening), path, stream); !accepted) {
    return {std::move(accepted)};
  }
  // Done, with the note of a recording that ends early when it does. The
  // file is let go once the envelope pass has read it.
  Outcome envelope = buildWholeEnvelope(*this, *stream, path);
  stream.reset();
  if (!envelope) return {std::move(envelope)};

  // The tracking steps. The run's messages come before the note of a
  // recording that ends early, which is told whether the run succeeded or not.
  auto fresh = std::make_unique<PitchTracker>();
  Outcome tracked = runTrackerWithNotice(*host, *fresh, signal, workerPool);
  tracked.notice = std::move(envelope.notice);
  if (!tracked) return {std::move(tracked)};
  const F0Limits limits{fresh->params.f0Floor, fresh->params.f0Ceiling};
  tracks.takeRun(std::move(fresh));
  computeVolume();
  return {std::move(tracked), limits};
}

Outcome VoiceProject::reopenWave(std::int32_t expectedDataBytes) {
  waveFormat = WaveFormat{};
  std::string path = wavePathText();
  RecordingOpening opening = RecordingReader::open(path);
  if (opening.fault == RecordingOpening::Fault::notFound) {
    if (host->messageBox(searchText, appCaption, Buttons::okCancel, Owner::mainWindow) !=
        Answer::ok) {
      return Outcome::failure();
    }
    FileDialogRequest request;
    request.title = "WAVEファイルを開く";
    request.filters = recordingFileFilters();
    request.defaultExtension = "wav";
    request.initialName = "";
    request.mustExist = true;
    const std::optional<std::string> chosen = host->openFileDialog(request);
    if (!chosen) return Outcome::failure();
    if (chosen->size() > static_cast<std::size_t>(maxPathBytes)) {
      return Outcome::refused({pathTooLongText, waveCaption, Owner::none});
    }
    opening = RecordingReader::open(*chosen);
    if (opening.fault == RecordingOpening::Fault::notFound) {
      return Outcome::refused({cannotOpenText, appCaption, Owner::mainWindow});
    }
    path = *chosen;
    wavePath.fill('\0');
    std::copy(path.begin(), path.end(), wavePath.begin());
  }
  const auto refuseSize = [] {
    return Outcome::refused({sizeMismatchText, appCaption, Owner::mainWindow});
  };
  std::optional<RecordingStream> stream;
  if (Outcome accepted = acceptRecording(*this, std::move(opening), path, stream); !accepted) {
    return accepted;
  }
  // A decoded recording is measured again by the envelope pass when it ends
  // early: its size may still come down to the project's there.
  const bool measuredByDecoding = !stream->reader().format().plainPcm;
  if (dataBytes < expectedDataBytes || (dataBytes > expectedDataBytes && !measuredByDecoding)) {
    return refuseSize();
  }
  // Done, with the note of a recording that ends early when it does.
  Outcome envelope = buildWholeEnvelope(*this, *stream, path);
  if (!envelope) return envelope;
  if (dataBytes != expectedDataBytes) return refuseSize();
  return envelope;
}

}  // namespace talvoro
