#pragma once
// The inner products the octave check's periodicities are made of, several
// sums to a pass over the signal. Each sum takes its terms in the order the
// vectorised SignalKernels take them (signal_kernels.h): a product at a lag
// as correlateLags sums it, an energy as dotProduct does. The measures thus
// keep the very bits they have when each sum is taken on its own, while a
// pass keeps enough sums running to fill the processor's vector units.
//
// ref is a reference window of n samples; a lag L names the window of n
// samples that starts at ref + L.

namespace talvoro {

// What one pass gives for the three lag groups of a frame.
struct OctaveFrameSums {
  float referenceEnergy = 0.0f;  // Σ ref[j]²
  // products[g][i] = Σ ref[j]·ref[lag_g + i + j] at the lags lag_g .. lag_g + 2,
  // firstEnergy[g] = Σ ref[lag_g + j]², the energy of the group's first window.
  float products[3][3] = {};
  float firstEnergy[3] = {};
};

// The sums of three groups of three consecutive lags, whose first lags are
// lags[0 .. 2] (each at least 1). Reads ref[0 .. max(lags) + n + 1].
OctaveFrameSums octaveFrameSums(const float* ref, int n, const int lags[3]);

// products[i] = Σ ref[j]·ref[lag + i + j] and energies[i] = Σ ref[lag + i + j]²
// for i < count, 1 ≤ count ≤ octaveLagSumsMost (three lags' running sums
// are as many as the registers of an x86-64-v3 processor hold). Reads
// ref[0 .. lag + count + n − 2].
inline constexpr int octaveLagSumsMost = 3;
void octaveLagSums(const float* ref, int n, int lag, int count, float* products, float* energies);

}  // namespace talvoro
