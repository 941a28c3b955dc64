/*
 * Solves for the vertex in closed form; nearly collinear values keep the middle point, avoiding a
 * tiny divisor.
 */
#include "pitch/parabolic_peak.h"

#include <cmath>

namespace talvoro {

ParabolicPeak parabolicPeak(float y0, float y1, float y2) {
  const float a = (y2 - y1) + 0.5f * (y0 - y2);
  if (std::fabs(a) > 0.000001f) {
    const float x = (y0 - y2) / (4.0f * a);
    return {x, y1 - a * x * x};
  }
  return {0.0f, y1};
}

}  // namespace talvoro
