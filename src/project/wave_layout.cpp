#include "project/wave_layout.h"

namespace talvoro {
namespace {

constexpr const char* audioFilesPattern = "*.wav *.flac *.aif *.aiff *.ogg *.opus *.mp3";

}  // namespace

std::vector<FileFilter> recordingFileFilters() {
  return {{"音声ファイル", audioFilesPattern},
          {"Wave files(*.wav)", "*.wav"},
          {"All Files(*.*)", "*.*"}};
}

LayoutFault layoutFault(const RecordingFormat& format) {
  if (format.channels != 1 && format.channels != 2) return LayoutFault::channels;
  if (format.sampleRate < lowestSampleRate || format.sampleRate > largestSampleRate) {
    return LayoutFault::sampleRate;
  }
  return LayoutFault::none;
}

WaveFormat pcmLayout(const RecordingFormat& format) {
  WaveFormat layout{};
  layout.formatTag = 1;
  layout.extraSize = 18;
  layout.channels = static_cast<std::uint16_t>(format.channels);
  layout.sampleRate = static_cast<std::uint32_t>(format.sampleRate);
  layout.bitsPerSample = format.eightBit ? 8 : 16;
  layout.blockAlign = static_cast<std::uint16_t>(format.channels * layout.bitsPerSample / 8);
  // Stereo at 16 bits has 2 * 16 / 8 = 4 bytes a frame, so 44100 Hz needs 176400 bytes a second.
  layout.avgBytesPerSecond = layout.sampleRate * layout.blockAlign;
  return layout;
}

}  // namespace talvoro
