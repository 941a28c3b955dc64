#pragma once
// Vertex of the parabola through three equally spaced values y0, y1, y2:
// a = (y2 − y1) + 0.5·(y0 − y2); x = (y0 − y2) / (4a), v = y1 − a·x², or x = 0
// and v = y1 when |a| ≤ 0.000001. x is the offset from the middle point.

namespace talvoro {

struct ParabolicPeak {
  float offset;
  float value;
};

ParabolicPeak parabolicPeak(float y0, float y1, float y2);

}  // namespace talvoro
