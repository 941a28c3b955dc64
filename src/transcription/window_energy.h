#pragma once
// The energy E[k] = Σ x[j]² over each frame's window of a signal, as the
// sound cues read it: of the recording's 16-bit samples, exactly, and of the
// samples averaged down together with their copy through two 2nd-order
// sections.
//
//   window k:  [from[k], to[k]) = [c − half, c + half) cut to [0, count),
//              c = round(k · hop)
//   section:   y[j] = b0 x[j] + b1 x[j−1] + b2 x[j−2] − a1 y[j−1] − a2 y[j−2]
//              (direct form I in double, at rest before x[0])

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace talvoro {

// Every frame's window of a signal of `count` samples; both edges rise with
// k, and from[k] <= to[k].
struct FrameWindows {
  std::vector<std::ptrdiff_t> from;
  std::vector<std::ptrdiff_t> to;

  FrameWindows(std::int32_t frameCount, double hop, std::ptrdiff_t half, std::ptrdiff_t count);
  std::size_t size() const { return from.size(); }
  std::ptrdiff_t samples(std::size_t k) const { return to[k] - from[k]; }
};

// E[k] of the samples, exact: 0 for an empty window.
std::vector<std::int64_t> windowEnergies(std::span<const std::int16_t> x,
                                         const FrameWindows& windows);

struct Biquad {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;  // as it is: y = x

  // A Butterworth section (Q = 1/√2) by the bilinear transform.
  static Biquad highPass(double cornerHz, double rate);
  static Biquad lowPass(double cornerHz, double rate);
};

struct BandEnergy {
  double band = 0.0;   // E[k] of x through `first`, then `second`
  double whole = 0.0;  // E[k] of x itself
};

// Both energies of every window of x, the samples averaged down by `factor`
// (averaged_down.h; factor >= 1); neither x nor its filtered copy is stored.
// Agrees with one filter run over the whole of x up to the rounding of its
// sums.
std::vector<BandEnergy> bandWindowEnergies(std::span<const std::int16_t> samples, int factor,
                                           const Biquad& first, const Biquad& second,
                                           const FrameWindows& windows);

}  // namespace talvoro
