#pragma once
// The tracker's rule for the two F0 limits: the floor at least a ten-thousandth
// of the sample rate (the longest lag it can hold), the ceiling below half the
// sample rate, and the floor below the ceiling. The run's parameter check
// applies it; front ends apply it first to say which limit is wrong.

namespace talvoro {

enum class F0LimitFault { none, floorTooLow, ceilingTooHigh, floorNotBelowCeiling };

// The lowest floor accepted at `sampleRate`.
inline double lowestF0Floor(double sampleRate) { return sampleRate / 10000.0; }
// Every accepted ceiling lies below this.
inline double f0CeilingBound(double sampleRate) { return 0.5 * sampleRate; }

// The first rule the limits break, in the order above; a limit that is not a
// number breaks every rule.
F0LimitFault checkF0Limits(float floor, float ceiling, double sampleRate);

}  // namespace talvoro
