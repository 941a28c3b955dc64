#pragma once
// The inner loops of the tracker: sums, inner products, correlations over a run
// of lags, the decimating FIR product and the Levinson-Durbin recursion. Every analysis step calls
// them through a SignalKernels table, so the vectorised set used in production and the plain
// sequential loops kept beside the tests run the very same algorithm.
//
// All arithmetic is single precision; the vectorised set only sums in another
// order (the element-by-element kernels not even that).

namespace talvoro {

struct SignalKernels {
  // Σ x[j] for j < n.
  float (*sum)(const float* x, int n);
  // Σ a[j] · b[j] for j < n.
  float (*dotProduct)(const float* a, const float* b, int n);
  // out[i] = Σ ref[j] · data[i + j] for j < n, i < lagCount. Reads
  // data[0 .. n + lagCount - 2].
  void (*correlateLags)(const float* ref, const float* data, int n, int lagCount, float* out);
  // out[k] = Σ x[j] · x[j + k] for j < n - k, k < lagCount (lagCount ≤ n).
  void (*lagProducts)(const float* x, int n, int lagCount, float* out);
  // out[m] = Σ taps[j] · ext[m · factor + j] for j < tapCount, m < outputCount.
  void (*firDecimate)(const float* ext, const float* taps, int tapCount, int factor,
                      int outputCount, float* out);
  // The Levinson-Durbin recursion of order p ≤ 100 on r[0 .. p]: reflection
  // k[0 .. p−1], predictor a[0 .. p−1], normalised error (see levinsonDurbin).
  void (*levinson)(const float* r, float* k, float* a, int p, float* error);
  // levinson on `count` frames at once: frame f reads r + f · stride and
  // writes k + f · stride, a + f · stride and error[f], the same bits as
  // levinson frame by frame (stride ≥ p + 1).
  void (*levinsonFrames)(const float* r, float* k, float* a, int p, float* error, int count,
                         int stride);
  // Element by element, each product rounded before the sum (no fused
  // multiply-add), so the vectorised set gives the plain loops' bits:
  // out[i] = w[i] · (x[i + 1] − c · x[i]) for i < n (reads x[0 .. n]);
  void (*preemphasise)(const float* x, const float* w, float c, int n, float* out);
  // out[i] = a[i] · b[i] for i < n;
  void (*multiply)(const float* a, const float* b, int n, float* out);
  // sums[i] += c · x[i] for i < n.
  void (*addScaled)(float* sums, const float* x, float c, int n);
};

// The vectorised kernels (AVX2/FMA where the processor has them, SSE2
// otherwise; AVX-512 for the lag products and the filter where it has that).
const SignalKernels& vectorKernels();

}  // namespace talvoro
