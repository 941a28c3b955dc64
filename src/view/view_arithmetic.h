#pragma once
// Float-to-integer truncation for the view arithmetic. Every conversion of the
// views truncates toward zero; values outside the 32-bit range (a track value
// of a damaged project file, a division by a zero span) saturate at the range's
// ends instead of being undefined, and NaN becomes 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace talvoro::view {

inline std::int32_t truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace talvoro::view
