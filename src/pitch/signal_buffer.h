#pragma once
#include <cstdint>
#include <vector>

#include "pitch/unset_allocator.h"

namespace talvoro {

// The tracker's input: one channel of the recording as floats in the integer
// scale of the PCM data (a 16-bit file gives -32768 .. 32767). The voice project
// fills and owns it; the tracker only reads it. Resizing leaves new samples
// unset: whoever grows the buffer writes them.
struct SignalBuffer {
  std::int32_t sampleRate = 0;
  std::int32_t firstSample = 0;  // always 0
  std::int32_t endSample = 0;    // one past the last sample to analyse
  std::int32_t capacity = 0;     // floats in `samples`; reads beyond it are clipped
  std::vector<float, UnsetAllocator<float>> samples;
};

}  // namespace talvoro
