#pragma once
// The signal measures the octave check weighs, each on the samples around one
// analysis frame. A reference window ref[0 .. W) of the signal is compared
// with the windows L samples later, L a lag in samples:
//   r(L) = Σ ref[j]·ref[L+j] / √(Σ ref[j]² · Σ ref[L+j]²),  j < W,
// 0 when either window is silent. The energy of the window at the first lag
// of a run of neighbouring lags is summed afresh and slides on one sample a
// lag (in double precision) to the next three.

namespace talvoro {

// How well the signal repeats after a (fractional) period P: from
// L0 = round(P) the search climbs to the local maximum of r, at most
// 1 + P/50 lags away, and refines it by the parabola through it and its
// neighbours:
//   ρ(P) = vertex value of (r(L−1), r(L), r(L+1)), at most 1,
// or the best r reached when there is no peak within reach, or the best of
// the first three when none of them is above 0 (no climb). The lags
// round(P) − 1 .. round(P) + 2 form one run; every other lag the climb
// reaches has its energy summed afresh.
// Reads the lags round(P) ± periodicityReach(P), at least lag 1.
int periodicityReach(double period);

// ρ at half a period P, at P and at twice P of one reference window of w
// samples, in one pass over the signal for the first lags of all three.
// Reads ref[0 .. w + round(2P) + periodicityReach(2P)).
struct OctavePeriodicities {
  float atHalfPeriod = 0.0f;
  float atPeriod = 0.0f;
  float atDoublePeriod = 0.0f;
};
OctavePeriodicities octavePeriodicities(const float* ref, int w, double period);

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
