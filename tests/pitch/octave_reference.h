#pragma once
// The octave check's periodicity in its straightforward form: every run of
// lags correlated through a SignalKernels table, each lag the climb reaches
// correlated on its own. With the vectorised table it gives the one-pass
// measures' very bits (octave_measures.h).

#include "pitch/signal_kernels.h"

namespace talvoro::testing {

// ρ(P) of the reference window ref[0 .. w).
float referencePeriodicity(const SignalKernels& kernels, const float* ref, int w, double period);

}  // namespace talvoro::testing
