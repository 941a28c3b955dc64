#pragma once
// The WAV layouts the system reads: 8 or 16 bits, one or two channels, a
// block align of one sample per channel, a sample rate of at most 1 MHz and a
// byte rate of exactly the sample rate times the block align. The import
// refuses every other header, and playback, which reads the header again,
// does not play one (the file may have changed since its import).

#include "platform/sound_device.h"

namespace talvoro {

bool isReadableLayout(const WaveFormat& format);

}  // namespace talvoro
