#pragma once
// Autocorrelation, the Levinson-Durbin recursion, windowed linear prediction
// and the inverse-filter spectral distance used by the stationarity measure.
//
//   autocorrelate:  e = Σ x², r[0] = 1, r[k] = (1/e) Σ x[j]·x[j+k], level √(e/n)
//                   (e = 0 gives level 1 and r[1..p] = 0)
//   levinsonDurbin: inverse filter 1 + Σ a[j−1]·z^(−j), reflection k, error E
//   lpc:            window, autocorrelate, optional stability scaling
//                   ρ[k] = r[k] / (1 + 10^(−s/20)), recursion, level corrected
//                   for the window's own level
//   inverseFilterAutocorrelation: b0 = 1 + Σ a[i]², b[k−1] = 2(a[k] + Σ a[j]a[j+k])
//   spectralDistance: (b0 + Σ b[k−1]·r[k]) / E

#include <vector>

#include "pitch/signal_kernels.h"
#include "pitch/signal_windows.h"
#include "pitch/tracker_messages.h"

namespace talvoro {

inline constexpr int maxLpcOrder = 100;

void autocorrelate(const SignalKernels& kernels, int n, const float* x, int p, float* r,
                   float* level);

void levinsonDurbin(const SignalKernels& kernels, const float* r, float* k, float* a, int p,
                    float* error);

void inverseFilterAutocorrelation(const SignalKernels& kernels, const float* a, float* b, float* b0,
                                  int p);

float spectralDistance(int p, const float* b, float b0, const float* r, float error);

// What the window of `type` (0 .. 3) does to the level of a signal.
float windowLevelCorrection(int type);

// Linear prediction of one window; owns the windowed copy of the input.
class LinearPredictor {
 public:
  explicit LinearPredictor(const SignalKernels& kernels) : kernels_(&kernels) {}

  // a[0 .. p] with a[0] = 1. r, reflection, normalisedError and level may be
  // null. With a non-zero pre-emphasis n + 1 inputs are read.
  bool lpc(TrackerMessages& messages, SignalWindows& windows, int p, float stability, int n,
           const float* in, float* a, float* r, float* reflection, float* normalisedError,
           float* level, float preemphasis, int type);

  // lpc's first half: the window and its autocorrelation r[0 .. p], scaled
  // for stability, with the windowed level before its correction. The
  // predictor then follows from levinsonDurbin (or levinsonFrames) of r.
  bool autocorrelation(TrackerMessages& messages, SignalWindows& windows, int p, float stability,
                       int n, const float* in, float* r, float* level, float preemphasis, int type);

 private:
  const SignalKernels* kernels_;
  std::vector<float> windowed_;
  float stability_ = 0.0f;  // the stability the factor below belongs to
  float stabilityFactor_ = 1.0f;
};

}  // namespace talvoro
