#include "project/recording.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/little_endian.h"
#include "platform/memory_advice.h"
#include "project/time_axis.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

constexpr int silentTailSamples = 1500;

SampleKind chooseSampleKind(const WaveFormat& format) {
  // A frame of one byte per channel is 8-bit; other sizes are taken as 16-bit.
  if (format.channels == 1) return format.blockAlign == 1 ? SampleKind::mono8 : SampleKind::mono16;
  return format.blockAlign == 2 ? SampleKind::stereo8 : SampleKind::stereo16;
}

// Walks one block of sample frames: widens max/min with every channel value
// and appends the frame's signal value (the right channel of a stereo frame).
template <int sampleBytes, int channels>
void scanBlock(const std::uint8_t* block, std::int32_t blockBytes, std::int16_t* samples,
               std::int32_t& max, std::int32_t& min) {
  constexpr std::int32_t frameBytes = sampleBytes * channels;
  auto decode = [](const std::uint8_t* bytes) {
    if constexpr (sampleBytes == 1) {
      return static_cast<std::int32_t>(bytes[0]) - 128;
    } else {
      return static_cast<std::int32_t>(static_cast<std::int16_t>(le::get16(bytes)));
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
    *samples++ = static_cast<std::int16_t>(value);
  }
}

}  // namespace

std::string Recording::path() const {
  // The bounded length also copes with a restored field that has no NUL.
  return std::string(path_.data(), ::strnlen(path_.data(), path_.size()));
}

bool Recording::setPath(std::string_view path) {
  if (path.size() > static_cast<std::size_t>(wavePathBytes - 1)) return false;
  // Clears what a longer earlier path would leave behind and supplies the closing NUL.
  path_.fill('\0');
  std::copy(path.begin(), path.end(), path_.begin());
  return true;
}

bool Recording::takeLayout(const RecordingFormat& format) {
  if (layoutFault(format) != LayoutFault::none) return false;
  setLayout(pcmLayout(format), static_cast<std::int32_t>(format.dataBytes));
  return true;
}

EnvelopeGeometry envelopeGeometry(const WaveFormat& format, std::int32_t dataBytes) {
  EnvelopeGeometry g;
  const auto byteRate = static_cast<float>(format.avgBytesPerSecond);
  const std::int32_t frameBytes = format.blockAlign;
  g.durationSeconds = static_cast<float>(dataBytes) / byteRate;
  const std::int64_t deepestColumns = static_cast<std::int64_t>(viewWidthPixels)
                                      << deepestZoomLevel(g.durationSeconds);
  g.bytesPerColumn =
      static_cast<std::int32_t>((dataBytes / deepestColumns) / frameBytes * frameBytes);
  if (g.bytesPerColumn < 1) return g;
  g.columnCount = dataBytes / g.bytesPerColumn + 1;
  g.secondsPerColumn = static_cast<float>(g.bytesPerColumn) / byteRate;
  g.sampleKind = chooseSampleKind(format);
  return g;
}

EnvelopeFault Recording::layOutEnvelope() {
  geometry_ = envelopeGeometry(format_, dataBytes_);
  const EnvelopeGeometry& g = geometry_;
  if (g.bytesPerColumn < 1) return EnvelopeFault::tooShort;
  const std::int64_t envelopeFrames =
      static_cast<std::int64_t>(g.columnCount) * g.bytesPerColumn / format_.blockAlign;
  if (envelopeFrames + silentTailSamples > std::numeric_limits<std::int32_t>::max()) {
    return EnvelopeFault::noMemory;
  }

  try {
    maxY_.assign(static_cast<std::size_t>(g.columnCount), 0);
    minY_.assign(static_cast<std::size_t>(g.columnCount), 0);
    signal_ = SignalBuffer{};
    signal_.sampleRate = static_cast<std::int32_t>(format_.sampleRate);
    signal_.firstSample = 0;
    signal_.capacity = static_cast<std::int32_t>(envelopeFrames + silentTailSamples);
    signal_.endSample = signal_.capacity;
    const auto sampleCount = static_cast<std::size_t>(signal_.capacity);
    signal_.samples.reserve(sampleCount);
    // Huge pages make filling the signal a few page faults instead of
    // thousands. The samples are left unset here: the scan writes every one
    // (over the pool, so the pages are cleared on its threads as they fill).
    adviseHugePages(signal_.samples.data(), sampleCount * sizeof(std::int16_t));
    signal_.samples.resize(sampleCount);
    std::fill(signal_.samples.begin() + envelopeFrames, signal_.samples.end(), std::int16_t{0});
  } catch (const std::bad_alloc&) {
    return EnvelopeFault::noMemory;
  }
  return EnvelopeFault::none;
}

void Recording::scanColumns(const std::uint8_t* bytes, std::int32_t first, std::int32_t end) {
  const std::int32_t columnBytes = geometry_.bytesPerColumn;
  const std::int32_t framesPerColumn = columnBytes / format_.blockAlign;
  const int shift = format_.bitsPerSample == 8 ? 7 : 15;
  std::int16_t* samples =
      signal_.samples.data() + static_cast<std::size_t>(first) * framesPerColumn;
  for (std::int32_t column = first; column < end; ++column) {
    std::int32_t max = 0;
    std::int32_t min = 0;
    switch (geometry_.sampleKind) {
      case SampleKind::mono8:
        scanBlock<1, 1>(bytes, columnBytes, samples, max, min);
        break;
      case SampleKind::mono16:
        scanBlock<2, 1>(bytes, columnBytes, samples, max, min);
        break;
      case SampleKind::stereo8:
        scanBlock<1, 2>(bytes, columnBytes, samples, max, min);
        break;
      case SampleKind::stereo16:
        scanBlock<2, 2>(bytes, columnBytes, samples, max, min);
        break;
    }
    bytes += columnBytes;
    samples += framesPerColumn;
    maxY_[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(65 - ((max * 65) >> shift));
    minY_[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(65 - ((min * 65) >> shift));
  }
}

void Recording::silenceColumns(std::int32_t first, std::int32_t end) {
  end = std::min({end, geometry_.columnCount, static_cast<std::int32_t>(maxY_.size()),
                  static_cast<std::int32_t>(minY_.size())});
  if (first >= end) return;
  const auto from = static_cast<std::ptrdiff_t>(std::max(first, 0));
  const auto to = static_cast<std::ptrdiff_t>(end);
  std::fill(maxY_.begin() + from, maxY_.begin() + to, std::uint8_t{0});
  std::fill(minY_.begin() + from, minY_.begin() + to, std::uint8_t{0});
  const std::size_t framesPerColumn =
      static_cast<std::size_t>(geometry_.bytesPerColumn) / format_.blockAlign;
  const std::size_t last =
      std::min(signal_.samples.size(), static_cast<std::size_t>(end) * framesPerColumn);
  const std::size_t begin = std::min(last, static_cast<std::size_t>(from) * framesPerColumn);
  std::fill(signal_.samples.begin() + static_cast<std::ptrdiff_t>(begin),
            signal_.samples.begin() + static_cast<std::ptrdiff_t>(last), std::int16_t{0});
}

void Recording::setEnvelope(const EnvelopeGeometry& geometry, std::vector<std::uint8_t> maxY,
                            std::vector<std::uint8_t> minY) {
  geometry_ = geometry;
  maxY_ = std::move(maxY);
  minY_ = std::move(minY);
}

void Recording::releaseSamples() {
  signal_ = SignalBuffer{};
  // The geometry keeps its column count, so only the rows' own size shows that they are gone.
  maxY_.clear();
  minY_.clear();
}

}  // namespace talvoro
