#pragma once
// A recording's samples as the bytes of its PCM layout (8- or 16-bit
// little-endian frames) from any data byte on, read through a reader. The
// streaming reader and each part of the envelope pass read with it.

#include <cstdint>
#include <vector>

#include "platform/sound_device.h"
#include "project/recording_reader.h"

namespace talvoro {

// The decoded frames and their bytes between two reads.
struct PcmScratch {
  std::vector<std::int16_t> frames;
  std::vector<std::uint8_t> bytes;
};

// Reads the data bytes [at, at + count) of `reader`'s recording laid out as
// `layout` into `buffer`; returns the bytes got, fewer where the recording
// ends. A data chunk that ends in part of a frame gives those bytes too.
std::int32_t readPcmBytes(RecordingReader& reader, const WaveFormat& layout, std::int64_t at,
                          std::uint8_t* buffer, std::int32_t count, PcmScratch& scratch);

}  // namespace talvoro
