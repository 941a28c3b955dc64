#pragma once
// The recording as the envelope pass, the streaming reader and the sound
// device take it: 8- or 16-bit PCM frames (the reader's sample scale), one or
// two channels, at a rate of 100 Hz to 1 MHz.

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/sound_device.h"
#include "project/recording_reader.h"

namespace talvoro {

// No recording is sampled faster. The bound also keeps the playback ring (two
// seconds at the byte rate) at most 8 MB.
inline constexpr std::int32_t largestSampleRate = 1'000'000;

// No recording is sampled slower: the tracker's 10 ms frame needs at least
// one whole sample.
inline constexpr std::int32_t lowestSampleRate = 100;

enum class LayoutFault { none, channels, sampleRate };

LayoutFault layoutFault(const RecordingFormat& format);

// The PCM layout of the reader's samples: 8 bits for 8-bit PCM, 16 bits
// otherwise; for an 8- or 16-bit PCM WAV exactly its own header's fields.
WaveFormat pcmLayout(const RecordingFormat& format);

// The filters of every dialog that asks for a recording: the kinds the reader
// opens, WAV alone, and every file.
std::vector<FileFilter> recordingFileFilters();

}  // namespace talvoro
