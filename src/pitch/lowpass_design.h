#pragma once
// Windowed-sinc low-pass design. For an odd length L (an even L is raised by
// one) with m = (L + 1) / 2 half-coefficients:
//   h[0] = 2·fc, h[i] = sin(6.2831855·fc·i) / (3.1415927·i), i = 1 .. m−1,
// tapered by a Hanning window over L from the outside in, so h[0] keeps weight 1.
// h[0] is the centre tap, h[m−1] the outermost. fc is a fraction of the rate.

#include <vector>

namespace talvoro {

bool designLowpass(float cutoff, int& length, std::vector<float>& half);

}  // namespace talvoro
