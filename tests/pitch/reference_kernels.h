#pragma once
// The straightforward forms of the optimised parts of the tracker, written
// directly from their definitions with sequential single-precision sums. The
// production code must agree with them.

#include <vector>

#include "pitch/signal_kernels.h"

namespace talvoro::testing {

// Sequential loops behind the SignalKernels table.
const SignalKernels& plainKernels();

struct ReferenceCorrelation {
  float energy = 0.0f;
  int bestLag = 0;
  float bestValue = 0.0f;
  std::vector<float> values;
};

// crossf: mean removal, lag-by-lag inner products and sliding energy.
ReferenceCorrelation referenceCrossf(const float* data, int n, int s, int m);
// crossfi: every neighbourhood computed afresh, as many times as it occurs.
ReferenceCorrelation referenceCrossfi(const float* data, int n, int s0, int m0, int width,
                                      const std::vector<int>& lags);
// autocorrelate: r[0 .. p] and the level.
std::vector<float> referenceAutocorrelate(const float* x, int n, int p, float& level);
// Levinson-Durbin with its sums in index order.
void referenceLevinson(const float* r, float* k, float* a, int p, float& error);
// do_fir with its memory shifted left by D per output and refilled from the
// input (zeros in the last block's flush).
struct ReferenceFirState {
  std::vector<float> state;  // H − 1 carried inputs
};
std::vector<float> referenceDoFir(ReferenceFirState& carried, const float* in, int inputCount,
                                  int outputCount, int advance, int h, const float* half,
                                  int factor, int flags);

}  // namespace talvoro::testing
