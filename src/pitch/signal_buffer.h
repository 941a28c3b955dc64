#pragma once
#include <cstdint>
#include <vector>

#include "pitch/unset_allocator.h"

namespace talvoro {

// The tracker's input: one channel of the recording as the PCM data's own
// integers (a 16-bit file gives -32768 .. 32767, an 8-bit one -128 .. 127),
// two bytes a sample, so that a long take needs no more memory than its
// file. The voice project fills and owns it; the tracker only reads it, a
// block or window at a time widened to floats (readSignal). Resizing leaves
// new samples unset: whoever grows the buffer writes them.
struct SignalBuffer {
  std::int32_t sampleRate = 0;
  std::int32_t firstSample = 0;  // always 0
  std::int32_t endSample = 0;    // one past the last sample to analyse
  std::int32_t capacity = 0;     // samples in `samples`; reads beyond it are clipped
  std::vector<std::int16_t, UnsetAllocator<std::int16_t>> samples;
};

// Samples that can be read: the capacity, or fewer when the buffer holds fewer.
std::int32_t readableSamples(const SignalBuffer& signal);

// Writes samples [from, from + count) of the signal to `out` as floats of
// the same value; a sample before 0 or past the readable ones reads 0.
void readSignal(const SignalBuffer& signal, std::int64_t from, std::int32_t count, float* out);

// out[i] = in[i] for i < count, each value widened exactly.
void widenSamples(const std::int16_t* in, std::int32_t count, float* out);

}  // namespace talvoro
