#pragma once
// The rounding every frame, semitone and bend computation uses: halves away
// from zero, decided on the first decimal digit alone (1.46 gives 1, 2.5
// gives 3), values no 32-bit integer can hold saturated, NaN as 0.

#include <cstdint>

namespace talvoro {

std::int32_t roundNearest(float x);

}  // namespace talvoro
