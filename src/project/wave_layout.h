#pragma once
// The WAV layouts the system reads: 8 or 16 bits, one or two channels, a
// block align of one sample per channel, a sample rate of at most 1 MHz and a
// byte rate of exactly the sample rate times the block align. The import
// refuses every other header, and playback, which reads the header again,
// does not play one (the file may have changed since its import).

#include <cstddef>
#include <cstdint>

#include "platform/sound_device.h"

namespace talvoro {

// The fixed-offset header: "RIFF" at 0, the format tag at 20, the format
// fields at 22..35.
inline constexpr std::size_t waveHeaderBytes = 36;

bool isReadableLayout(const WaveFormat& format);

// The PCM format from the fields of a `waveHeaderBytes` header, without
// testing "RIFF" or the format tag.
WaveFormat formatFields(const std::uint8_t* header);

}  // namespace talvoro
