#pragma once
// The signal measures the octave check weighs, each on the samples around one
// analysis frame. x is the signal, c the frame's centre sample, W a window
// length in samples, L a lag in samples. The inner products run through a
// SignalKernels table, so the vectorised and the plain loops give the same
// measure.

#include "pitch/signal_kernels.h"

namespace talvoro {

// A W-sample reference window of the signal x starting at sample a, and
// its energy Σ x[a+j]², j < W.
struct ReferenceWindow {
  const float* start = nullptr;  // x + a
  int length = 0;                // W
  double energy = 0.0;
};
ReferenceWindow referenceWindow(const SignalKernels& kernels, const float* x, int a, int w);

// Normalised correlation between the reference window and the one L samples
// later:
//   r_a(L) = Σ x[a+j]·x[a+L+j] / √(Σ x[a+j]² · Σ x[a+L+j]²),  j < W,
// 0 when either window is silent. `lagCorrelations` gives r_a at the lags
// first .. first + count − 1 in `out` and reads x[a .. a + first + count + W − 2].
void lagCorrelations(const SignalKernels& kernels, const ReferenceWindow& reference, int first,
                     int count, float* out);

// How well the signal repeats after a (fractional) period P: from
// L0 = round(P) the search climbs to the local maximum of r_a, at most
// 1 + P/50 lags away, and refines it by the parabola through it and its
// neighbours:
//   ρ(P) = vertex value of (r_a(L−1), r_a(L), r_a(L+1)), at most 1,
// or the best r_a reached when there is no peak within reach, or the best of
// the first three when none of them is above 0 (no climb).
// Reads the lags round(P) ± periodicityReach(P), at least lag 1.
float periodicity(const SignalKernels& kernels, const ReferenceWindow& reference, double period);

// Lags periodicity(P) may read on either side of round(P).
int periodicityReach(double period);

// Share of the energy of a voice of period P that lies in the odd harmonics
// of 1/P. For a periodic signal r(P/2) = (E_even − E_odd)/E and r(P) = 1;
// white noise lowers both by the same factor S/(S + N), so
//   oddShare = (ρ(P) − ρ(P/2)) / (2·ρ(P)),  clipped to 0 .. 1,
// is E_odd / E whatever the noise. It is near 0 when the true period is P/2
// (every harmonic of 1/P that sounds is even) and 0 when ρ(P) ≤ 0.
float oddShare(float periodicityAtPeriod, float periodicityAtHalf);

// How much worse the signal repeats after a shorter lag than after a longer
// one, as the ratio of their aperiodicities:
//   repeatRatio = (max(1 − ρ(short), 0) + s) / (max(1 − ρ(long), 0) + s),
// with the slack s = repeatSlack keeping a clean voice's tiny values from
// dividing by 0. Near 1 (or below) where the shorter lag is a period of the
// voice as well; where it is not, the harmonics it misses count as
// aperiodic energy after it, however strong or weak they are.
inline constexpr float repeatSlack = 0.03f;
float repeatRatio(float periodicityAtShorter, float periodicityAtLonger);

}  // namespace talvoro
