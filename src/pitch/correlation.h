#pragma once
// Normalised cross-correlation of a reference window with the signal at a run
// of lags, after removing the reference window's mean from every value read.
//
//   crossf  (all lags s .. s+m−1):  v = Σ x[j]x[s+i+j] / √(e·E_ref), e the
//           lagged window's energy in double precision, floored at 1 after
//           each sliding update.
//   crossfi (seven-lag neighbourhoods around given lags):
//           v = Σ x[j]x[a+i+j] / √(e·E_ref + 10000), e floored at 1.
//
// One Correlator belongs to one tracker and keeps the mean-removed copy. It
// computes each inner product of a frame once, however many neighbourhoods
// share the lag.

#include <cstdint>
#include <vector>

#include "pitch/signal_kernels.h"
#include "pitch/tracker_messages.h"

namespace talvoro {

// One frame's correlation; entry k of `values` belongs to lag `lagOrigin` + k.
struct CorrelationRecord {
  float refLevel = 0.0f;
  float bestValue = 0.0f;
  std::int16_t bestLag = 0;
  std::int16_t lagOrigin = 0;
  std::vector<float> values;
};

struct CorrelationResult {
  float energy = 0.0f;
  int bestLag = 0;
  float bestValue = 0.0f;
};

class Correlator {
 public:
  explicit Correlator(const SignalKernels& kernels) : kernels_(&kernels) {}

  // Reads n + s + m values of data. Leaves `result` and `values` as they were
  // when the scratch cannot be had.
  void crossf(TrackerMessages& messages, const float* data, int n, int s, int m,
              CorrelationResult& result, float* values);

  // Reads n + s0 + m0 values of data; `lags` holds `lagListCount` lags.
  void crossfi(TrackerMessages& messages, const float* data, int n, int s0, int m0, int width,
               CorrelationResult& result, float* values, const int* lags, int lagListCount);

 private:
  bool removeMean(const float* data, int n, int count);

  const SignalKernels* kernels_;
  std::vector<float> centred_;
  std::vector<float> products_;     // inner product per lag of the current frame
  std::vector<std::uint8_t> done_;  // whether products_ holds the lag yet
};

}  // namespace talvoro
