#include "pitch/f0_limits.h"

namespace talvoro {

F0LimitFault checkF0Limits(float floor, float ceiling, double sampleRate) {
  // Written so that a value that is not a number fails every test.
  if (!(lowestF0Floor(sampleRate) <= floor)) return F0LimitFault::floorTooLow;
  if (!(ceiling < f0CeilingBound(sampleRate))) return F0LimitFault::ceilingTooHigh;
  if (!(floor < ceiling)) return F0LimitFault::floorNotBelowCeiling;
  return F0LimitFault::none;
}

}  // namespace talvoro
