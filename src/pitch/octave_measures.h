#pragma once
// The signal measures the octave check weighs, each on the samples around one
// analysis frame. x is the signal, c the frame's centre sample, W a window
// length in samples, L a lag in samples.

#include <vector>

namespace talvoro {

// Normalised correlation of the two W-sample windows that lie L apart and
// are centred together on c, a = c − (W + L)/2 their first sample:
//   r(L) = Σ x[a+j]·x[a+L+j] / √(Σ x[a+j]² · Σ x[a+L+j]²),  j < W,
// 0 when either window is silent. Both windows must lie inside `x`.
float lagCorrelation(const std::vector<float>& x, int c, int w, int lag);

// The best r over the whole lags within ±(1 + period/50) of a (fractional)
// period, the peak refined by the parabola through it and its neighbours:
//   ρ(P) = max_L r(L), L = round(P) − h .. round(P) + h, then
//   ρ = vertex value of (r(L−1), r(L), r(L+1)), at most 1.
// So ρ(P) is near 1 when the signal repeats after P samples.
float periodicity(const std::vector<float>& x, int c, int w, double period);

// Share of the energy of a voice of period P that lies in the odd harmonics
// of 1/P. For a periodic signal r(P/2) = (E_even − E_odd)/E and r(P) = 1;
// white noise lowers both by the same factor S/(S + N), so
//   oddShare = (ρ(P) − ρ(P/2)) / (2·ρ(P)),  clipped to 0 .. 1,
// is E_odd / E whatever the noise. It is near 0 when the true period is P/2
// (every harmonic of 1/P that sounds is even) and 0 when ρ(P) ≤ 0.
float oddShare(float periodicityAtPeriod, float periodicityAtHalf);

}  // namespace talvoro
