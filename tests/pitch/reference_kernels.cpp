#include "reference_kernels.h"

#include <cmath>

namespace talvoro::testing {

namespace {

float plainSum(const float* x, int n) {
  float s = 0.0f;
  for (int j = 0; j < n; ++j) s += x[j];
  return s;
}

float plainDot(const float* a, const float* b, int n) {
  float s = 0.0f;
  for (int j = 0; j < n; ++j) s += a[j] * b[j];
  return s;
}

void plainCorrelateLags(const float* ref, const float* data, int n, int lagCount, float* out) {
  for (int i = 0; i < lagCount; ++i) out[i] = plainDot(ref, data + i, n);
}

// Lag k has only n - k pairs inside the frame, so nothing beyond x[n - 1] is read.
void plainLagProducts(const float* x, int n, int lagCount, float* out) {
  for (int k = 0; k < lagCount; ++k) out[k] = plainDot(x, x + k, n - k);
}

// ext must hold (outputCount - 1) * factor + tapCount values: 3 outputs at factor 22 with 221 taps
// read 265.
void plainFirDecimate(const float* ext, const float* taps, int tapCount, int factor,
                      int outputCount, float* out) {
  for (int m = 0; m < outputCount; ++m) out[m] = plainDot(taps, ext + m * factor, tapCount);
}

// The mean comes from the first n values alone but is subtracted from all count values; n must be
// positive.
std::vector<float> centred(const float* data, int n, int count) {
  float sum = 0.0f;
  for (int j = 0; j < n; ++j) sum += data[j];
  const float mean = sum / static_cast<float>(n);
  std::vector<float> x(count);
  for (int j = 0; j < count; ++j) x[j] = data[j] - mean;
  return x;
}

void plainLevinson(const float* r, float* k, float* a, int p, float* error) {
  referenceLevinson(r, k, a, p, *error);
}

void plainLevinsonFrames(const float* r, float* k, float* a, int p, float* error, int count,
                         int stride) {
  for (int f = 0; f < count; ++f) {
    const std::size_t at = static_cast<std::size_t>(f) * static_cast<std::size_t>(stride);
    referenceLevinson(r + at, k + at, a + at, p, error[f]);
  }
}

void plainPreemphasise(const float* x, const float* w, float c, int n, float* out) {
  for (int i = 0; i < n; ++i) out[i] = w[i] * (x[i + 1] - c * x[i]);
}

void plainMultiply(const float* a, const float* b, int n, float* out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] * b[i];
}

void plainAddScaled(float* sums, const float* x, float c, int n) {
  for (int i = 0; i < n; ++i) sums[i] += c * x[i];
}

}  // namespace

const SignalKernels& plainKernels() {
  static const SignalKernels kernels{
      plainSum,         plainDot,      plainCorrelateLags,  plainLagProducts,
      plainFirDecimate, plainLevinson, plainLevinsonFrames, plainPreemphasise,
      plainMultiply,    plainAddScaled};
  return kernels;
}

ReferenceCorrelation referenceCrossf(const float* data, int n, int s, int m) {
  ReferenceCorrelation out;
  out.values.assign(m, 0.0f);
  // The energy update at the last lag reads x[s + m - 1 + n], hence n + s + m values.
  const std::vector<float> x = centred(data, n, n + s + m);
  float refEnergy = 0.0f;
  for (int j = 0; j < n; ++j) refEnergy += x[j] * x[j];
  out.energy = refEnergy;
  if (refEnergy <= 0.0f) return out;
  double e = 0.0;
  for (int j = 0; j < n; ++j) e += x[s + j] * x[s + j];
  out.bestLag = -1;
  for (int i = 0; i < m; ++i) {
    float c = 0.0f;
    for (int j = 0; j < n; ++j) c += x[j] * x[s + i + j];
    const float v = static_cast<float>(c / std::sqrt(e * refEnergy));
    out.values[i] = v;
    // Drops the sample leaving the window and adds the one entering. The floor of 1 keeps rounding
    // from pushing the energy to zero or below before the next square root.
    e = e - x[s + i] * x[s + i] + x[s + i + n] * x[s + i + n];
    if (e < 1.0) e = 1.0;
    if (v > out.bestValue) {
      out.bestValue = v;
      out.bestLag = s + i;
    }
  }
  return out;
}

ReferenceCorrelation referenceCrossfi(const float* data, int n, int s0, int m0, int width,
                                      const std::vector<int>& lags) {
  ReferenceCorrelation out;
  out.values.assign(m0, 0.0f);
  const std::vector<float> x = centred(data, n, n + s0 + m0);
  float refEnergy = 0.0f;
  for (int j = 0; j < n; ++j) refEnergy += x[j] * x[j];
  out.energy = refEnergy;
  if (refEnergy <= 0.0f) return out;
  out.bestLag = -1;
  for (int lag : lags) {
    // With width 7, lag 20 covers 17 to 23. If s0 is 18, the window shifts to 18 to 24; at the
    // upper limit it is cut short instead.
    int a = lag - width / 2;
    if (a < s0) a = s0;
    int last = a + width - 1;
    if (last > s0 + m0 - 1) last = s0 + m0 - 1;
    float e = 0.0f;
    for (int j = 0; j < n; ++j) e += x[a + j] * x[a + j];
    for (int l = a; l <= last; ++l) {
      float c = 0.0f;
      for (int j = 0; j < n; ++j) c += x[j] * x[l + j];
      if (e < 1.0f) e = 1.0f;
      // The added constant pulls quiet frames towards zero: with both energies at 100 and c = 100,
      // v is 100 / sqrt(20000) = 0.71 instead of 1.
      const float v = c / std::sqrt(e * refEnergy + 10000.0f);
      out.values[l - s0] = v;
      e = e - x[l] * x[l] + x[l + n] * x[l + n];
      if (v > out.bestValue) {
        out.bestValue = v;
        out.bestLag = l;
      }
    }
  }
  return out;
}

std::vector<float> referenceAutocorrelate(const float* x, int n, int p, float& level) {
  std::vector<float> r(p + 1, 0.0f);
  float e = 0.0f;
  for (int j = 0; j < n; ++j) e += x[j] * x[j];
  r[0] = 1.0f;
  if (e == 0.0f) {
    level = 1.0f;
    return r;
  }
  level = std::sqrt(e / static_cast<float>(n));
  const float inverse = 1.0f / e;
  for (int k = 1; k <= p; ++k) {
    float s = 0.0f;
    for (int j = 0; j < n - k; ++j) s += x[j] * x[j + k];
    r[k] = inverse * s;
  }
  return r;
}

void referenceLevinson(const float* r, float* k, float* a, int p, float& error) {
  std::vector<float> c(p);
  float e = r[0];
  k[0] = -r[1] / e;
  a[0] = k[0];
  e = e * (1.0f - k[0] * k[0]);
  for (int i = 1; i < p; ++i) {
    float sum = 0.0f;
    for (int j = 0; j < i; ++j) sum += a[j] * r[i - j];
    const float s = -sum;
    k[i] = (s - r[i + 1]) / e;
    a[i] = k[i];
    // The update reads the old coefficients in mirrored order, so it needs a copy; working in
    // place would mix new values with old.
    for (int j = 0; j <= i; ++j) c[j] = a[j];
    for (int j = 0; j < i; ++j) a[j] = a[j] + k[i] * c[i - j - 1];
    e = e * (1.0f - k[i] * k[i]);
  }
  error = e;
}

std::vector<float> referenceDoFir(ReferenceFirState& carried, const float* in, int inputCount,
                                  int outputCount, int advance, int h, const float* half,
                                  int factor, int flags) {
  const int taps = 2 * h - 1;
  std::vector<float> full(taps);
  for (int j = 0; j < h - 1; ++j) full[j] = half[h - 1 - j];
  full[h - 1] = half[0];
  for (int j = 0; j < h - 1; ++j) full[taps - 1 - j] = full[j];

  std::vector<float> memory(taps, 0.0f);
  // Slots 0 to h - 2 hold carried inputs and the rest new ones, which puts the centre tap of the
  // first output on in[0].
  for (int j = 0; j < h; ++j) memory[h - 1 + j] = in[j];
  if ((flags & 1) != 0) carried.state.assign(h - 1, 0.0f);
  for (int j = 0; j < h - 1; ++j) memory[j] = carried.state[j];

  std::vector<float> out;
  if (factor <= 1) return out;
  int next = h;  // next input to append
  const auto produce = [&](bool zeros) {
    float sum = 0.0f;
    for (int j = 0; j < taps; ++j) sum += memory[j] * full[j];
    out.push_back(sum >= 0.0f ? sum + 0.5f : sum - 0.5f);
    for (int j = 0; j < taps - factor; ++j) memory[j] = memory[j + factor];
    for (int j = 0; j < factor; ++j) {
      memory[taps - factor + j] = zeros ? 0.0f : in[next];
      ++next;
    }
  };
  for (int m = 0; m < outputCount; ++m) produce(false);
  if ((flags & 2) != 0) {
    const int extra = (inputCount - outputCount * factor) / factor;
    for (int m = 0; m < extra; ++m) produce(true);
    return out;
  }
  // Keeps the h - 1 inputs just before in[advance], where the next block starts; advance must be
  // at least h - 1.
  for (int j = 0; j < h - 1; ++j) carried.state[j] = in[advance - h + 1 + j];
  return out;
}

}  // namespace talvoro::testing
