#include "pitch/linear_prediction.h"

#include <array>
#include <cmath>

#include "pitch/scratch_storage.h"

namespace talvoro {

void autocorrelate(const SignalKernels& kernels, int n, const float* x, int p, float* r,
                   float* level) {
  const float e = n > 0 ? kernels.dotProduct(x, x, n) : 0.0f;
  r[0] = 1.0f;
  if (e == 0.0f) {
    *level = 1.0f;
    for (int k = 1; k <= p; ++k) r[k] = 0.0f;
    return;
  }
  *level = std::sqrt(e / static_cast<float>(n));
  const float inverse = 1.0f / e;
  // A window of n samples has no products beyond lag n − 1: with n = 3 and p = 5, r[1] and r[2]
  // are computed and r[3 .. 5] become 0.
  const int lags = p + 1 < n ? p + 1 : n;
  std::array<float, maxLpcOrder + 1> products{};
  kernels.lagProducts(x, n, lags, products.data());
  for (int k = 1; k <= p; ++k) r[k] = k < lags ? inverse * products[k] : 0.0f;
}

void levinsonDurbin(const SignalKernels& kernels, const float* r, float* k, float* a, int p,
                    float* error) {
  kernels.levinson(r, k, a, p, error);
}

void inverseFilterAutocorrelation(const SignalKernels& kernels, const float* a, float* b, float* b0,
                                  int p) {
  // a[1 .. p] hold the predictor; a[0] = 1 is implied. The products are added
  // row by row, each b[k − 1] still summing over j in increasing order.
  *b0 = 1.0f + kernels.dotProduct(a + 1, a + 1, p);
  std::array<float, maxLpcOrder> sums{};
  for (int k = 1; k <= p; ++k) sums[k - 1] = a[k];
  for (int j = 1; j < p; ++j) kernels.addScaled(sums.data(), a + j + 1, a[j], p - j);
  for (int k = 0; k < p; ++k) b[k] = 2.0f * sums[k];
}

float spectralDistance(int p, const float* b, float b0, const float* r, float error) {
  // r[1 .. p] of the reference frame.
  float s = b0;
  for (int k = 1; k <= p; ++k) s += b[k - 1] * r[k];
  return s / error;
}

bool LinearPredictor::autocorrelation(TrackerMessages& messages, SignalWindows& windows, int p,
                                      float stability, int n, const float* in, float* r,
                                      float* level, float preemphasis, int type) {
  // Check inputs.
  if (n <= 0 || in == nullptr || p > maxLpcOrder || p < 1) return false;
  if (static_cast<int>(windowed_.size()) != n &&
      !tryResize(windowed_, static_cast<std::size_t>(n))) {
    messages.push_back(trackerMessage(MessageKind::trackerLpcMemory));
    return false;
  }
  if (!windows.window(messages, in, windowed_.data(), n, preemphasis, type)) return false;

  // Autocorrelation, optionally scaled for stability.
  autocorrelate(*kernels_, n, windowed_.data(), p, r, level);
  if (stability > 1.0f) {
    if (stability != stability_) {
      stabilityFactor_ = static_cast<float>(1.0 / (1.0 + std::pow(10.0, -stability / 20.0)));
      stability_ = stability;
    }
    for (int k = 1; k <= p; ++k) r[k] *= stabilityFactor_;
  }
  return true;
}

bool LinearPredictor::lpc(TrackerMessages& messages, SignalWindows& windows, int p, float stability,
                          int n, const float* in, float* a, float* r, float* reflection,
                          float* normalisedError, float* level, float preemphasis, int type) {
  std::array<float, maxLpcOrder + 1> localR{};
  float* rr = r != nullptr ? r : localR.data();
  float autoLevel = 0.0f;
  if (!autocorrelation(messages, windows, p, stability, n, in, rr, &autoLevel, preemphasis, type)) {
    return false;
  }

  // Predictor.
  std::array<float, maxLpcOrder> localK{};
  float* kk = reflection != nullptr ? reflection : localK.data();
  float error = 0.0f;
  levinsonDurbin(*kernels_, rr, kk, a + 1, p, &error);
  a[0] = 1.0f;

  if (level != nullptr) *level = autoLevel / windowLevelCorrection(type);
  if (normalisedError != nullptr) *normalisedError = error;
  return true;
}

float windowLevelCorrection(int type) {
  static constexpr float levelCorrection[4] = {1.0f, 0.630397f, 0.443149f, 0.612372f};
  return levelCorrection[type];
}

}  // namespace talvoro
