/*
 * Builds one half of a symmetric low-pass filter, centre tap first; length is updated in place, so
 * the caller sees the odd value.
 */
#include "pitch/lowpass_design.h"

#include <cmath>

#include "pitch/scratch_storage.h"

namespace talvoro {

bool designLowpass(float cutoff, int& length, std::vector<float>& half) {
  constexpr float twoPi = 6.2831855f;
  constexpr float pi = 3.1415927f;
  if (length % 2 == 0) ++length;
  const int m = (length + 1) / 2;
  if (!tryResize(half, static_cast<std::size_t>(m))) return false;
  half[0] = 2.0f * cutoff;
  for (int i = 1; i < m; ++i) {
    half[i] = static_cast<float>(std::sin(twoPi * cutoff * static_cast<float>(i)) /
                                 (pi * static_cast<float>(i)));
  }
  // j counts inwards from the outermost tap: for length 9, j = 4 reaches the centre with 4.5 / 9,
  // half a turn, hence weight 1.
  for (int j = 0; j < m; ++j) {
    half[m - 1 - j] *=
        static_cast<float>(0.5 - 0.5 * std::cos((j + 0.5) * static_cast<double>(twoPi) / length));
  }
  return true;
}

}  // namespace talvoro
