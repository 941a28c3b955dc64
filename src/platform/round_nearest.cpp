#include "platform/round_nearest.h"

#include <cmath>
#include <limits>

namespace talvoro {

std::int32_t roundNearest(float x) {
  // Values no 32-bit integer can hold saturate instead of overflowing.
  constexpr float limit = 2147483520.0f;  // largest float below 2^31
  if (std::isnan(x)) return 0;
  if (x > limit) return std::numeric_limits<std::int32_t>::max();
  if (x < -limit) return std::numeric_limits<std::int32_t>::min();
  const double value = x;
  const auto whole = static_cast<std::int32_t>(x);
  if (x >= 0) {
    const auto tenths = static_cast<std::int64_t>(10.0 * value);
    return (tenths % 10 >= 5) ? whole + 1 : whole;
  }
  const auto tenths = static_cast<std::int64_t>(-10.0 * value);
  return (tenths % 10 >= 5) ? whole - 1 : whole;
}

}  // namespace talvoro
