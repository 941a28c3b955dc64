#pragma once
// A recording averaged down by an integer factor, as the sound cues read it:
// a[j] = (1 / factor) Σ_{i < factor} x[j · factor + i], in float. A run's sum
// of 16-bit samples is exact, so the value is the same however it is summed.

#include <cstddef>
#include <cstdint>

namespace talvoro {

// a[0 .. runs) from x[0 .. runs · factor) into out (factor >= 1).
void averageRuns(const std::int16_t* x, std::size_t runs, int factor, float* out);

}  // namespace talvoro
