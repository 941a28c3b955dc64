#pragma once
// Analysis windows with optional pre-emphasis, and the windowed level.
//
// Weights for i = 0 .. n-1 with θ(i) = (i + 0.5) · 6.2831854 / n:
//   0 rectangular  1
//   1 Hamming      0.54 − 0.46 · cos θ(i)
//   2 cos⁴         (0.5 · (1 − cos θ(i)))⁴
//   3 Hanning      0.5 − 0.5 · cos θ(i)
// With pre-emphasis p ≠ 0: out[i] = w(i) · (in[i+1] − p · in[i]), reading n + 1
// inputs. wind_energy = sqrt(Σ (w(i) · x[i])² / n).
//
// One SignalWindows belongs to one tracker; the weight tables are kept for the
// last length asked of each type.

#include <vector>

#include "pitch/signal_kernels.h"
#include "pitch/tracker_messages.h"

namespace talvoro {

enum WindowType : int {
  rectangularWindow = 0,
  hammingWindow = 1,
  cos4Window = 2,
  hanningWindow = 3
};

class SignalWindows {
 public:
  explicit SignalWindows(const SignalKernels& kernels) : kernels_(&kernels) {}

  // False, after a message, for a type outside 0 .. 3.
  bool window(TrackerMessages& messages, const float* in, float* out, int n, float preemphasis,
              int type);
  // The bare window shape of length n.
  bool xget_window(TrackerMessages& messages, float* out, int n, int type);
  // Windowed RMS of n values; 0 when the scratch cannot be had.
  float wind_energy(TrackerMessages& messages, const float* x, int n, int type);

 private:
  bool weights(int n, int type, const float*& table);

  const SignalKernels* kernels_;
  std::vector<float> tables_[4];
  std::vector<float> ones_;
  std::vector<float> energyWindow_;
  std::vector<float> energyProduct_;
  int energyType_ = -1;
};

}  // namespace talvoro
