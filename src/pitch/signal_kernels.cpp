// Vectorised inner loops. Written with the compiler's portable vector type of
// eight floats; each kernel is built twice, for x86-64-v3 (AVX2 and FMA) and
// for the baseline x86-64, and the loader picks the one the processor runs.
// Where the processor has AVX-512 the lag products and the decimating filter
// run in vectors of sixteen, laid out so that every sum takes its terms in
// the order of the eight-float kernel: the same bits on either.

#include "pitch/signal_kernels.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pitch/float8.h"

namespace talvoro {
namespace {

using float8::Float8;
using float8::lanes;
using float8::load8;

TALVORO_KERNEL float vectorSum(const float* x, int n) {
  Float8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    a0 += load8(x + j);
    a1 += load8(x + j + 8);
    a2 += load8(x + j + 16);
    a3 += load8(x + j + 24);
  }
  for (; j + 8 <= n; j += 8) a0 += load8(x + j);
  float s = lanes((a0 + a1) + (a2 + a3));
  for (; j < n; ++j) s += x[j];
  return s;
}

TALVORO_INLINE float dotInline(const float* a, const float* b, int n) {
  Float8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    a0 += load8(a + j) * load8(b + j);
    a1 += load8(a + j + 8) * load8(b + j + 8);
    a2 += load8(a + j + 16) * load8(b + j + 16);
    a3 += load8(a + j + 24) * load8(b + j + 24);
  }
  for (; j + 8 <= n; j += 8) a0 += load8(a + j) * load8(b + j);
  float s = lanes((a0 + a1) + (a2 + a3));
  for (; j < n; ++j) s += a[j] * b[j];
  return s;
}

TALVORO_KERNEL float vectorDotProduct(const float* a, const float* b, int n) {
  return dotInline(a, b, n);
}

// G lags at once: every reference vector is loaded once for all of them.
template <int G>
TALVORO_INLINE void correlateGroup(const float* ref, const float* data, int n, float* out) {
  Float8 acc[G] = {};
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const Float8 r = load8(ref + j);
    for (int g = 0; g < G; ++g) acc[g] += r * load8(data + g + j);
  }
  for (int g = 0; g < G; ++g) {
    float s = lanes(acc[g]);
    for (int t = j; t < n; ++t) s += ref[t] * data[g + t];
    out[g] = s;
  }
}

// The last 1 .. 7 lags of a run as one group of eight: the lanes past the
// run repeat its last lag, so nothing past the run is read, and each lag's
// sum is the one correlateGroup gives it.
TALVORO_INLINE void correlateLastLags(const float* ref, const float* data, int n, int count,
                                      float* out) {
  const float* lag[8];
  for (int g = 0; g < 8; ++g) lag[g] = data + (g < count ? g : count - 1);
  Float8 acc[8] = {};
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const Float8 r = load8(ref + j);
    for (int g = 0; g < 8; ++g) acc[g] += r * load8(lag[g] + j);
  }
  for (int g = 0; g < count; ++g) {
    float s = lanes(acc[g]);
    for (int t = j; t < n; ++t) s += ref[t] * data[g + t];
    out[g] = s;
  }
}

TALVORO_KERNEL void vectorCorrelateLags(const float* ref, const float* data, int n, int lagCount,
                                        float* out) {
  int i = 0;
  for (; i + 8 <= lagCount; i += 8) correlateGroup<8>(ref, data + i, n, out + i);
  if (i < lagCount) correlateLastLags(ref, data + i, n, lagCount - i, out + i);
}

// Lags k0 .. k0 + G - 1 of an autocorrelation: the common span of all G lags
// runs vectorised, the few products past it run per lag.
template <int G>
TALVORO_INLINE void lagGroup(const float* x, int n, int k0, float* groupOut) {
  const int common = n - (k0 + G - 1);
  Float8 acc[G] = {};
  int j = 0;
  for (; j + 8 <= common; j += 8) {
    const Float8 r = load8(x + j);
    for (int g = 0; g < G; ++g) acc[g] += r * load8(x + k0 + g + j);
  }
  for (int g = 0; g < G; ++g) {
    float s = lanes(acc[g]);
    const int end = n - (k0 + g);
    for (int t = j; t < end; ++t) s += x[t] * x[t + k0 + g];
    groupOut[g] = s;
  }
}

// Lags run in groups of eight; a last partial group is computed as a whole
// one when the signal is long enough, keeping only the lags asked for.
TALVORO_KERNEL void vectorLagProducts(const float* x, int n, int lagCount, float* out) {
  int k = 0;
  for (; k + 8 <= lagCount; k += 8) lagGroup<8>(x, n, k, out + k);
  if (k < lagCount && k + 8 <= n) {
    float group[8];
    lagGroup<8>(x, n, k, group);
    for (; k < lagCount; ++k) out[k] = group[k % 8];
  }
  for (; k < lagCount; ++k) lagGroup<1>(x, n, k, out + k);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TALVORO_WIDE_KERNELS 1
#define TALVORO_WIDE __attribute__((target("arch=x86-64-v4")))

using Float16 = float __attribute__((vector_size(64)));
using Index16 = int __attribute__((vector_size(64)));

// Eight floats at p in the low half; the high half is left as it comes.
TALVORO_WIDE TALVORO_INLINE Float16 low8(const float* p) {
  return _mm512_castps256_ps512(_mm256_loadu_ps(p));
}
// Eight floats at p in both halves.
TALVORO_WIDE TALVORO_INLINE Float16 twice8(const float* p) {
  return __builtin_shuffle(low8(p), Index16{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7});
}
TALVORO_INLINE Float16 load16(const float* p) {
  Float16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
TALVORO_INLINE Float8 lowHalf(Float16 v) {
  return Float8{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}
TALVORO_INLINE Float8 highHalf(Float16 v) {
  return Float8{v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
}

// x[k0 + G + j .. + 16) from `near` = x[k0 + j .. + 16) and `far`, whose low
// half is x[k0 + j + 15 .. + 8): lag G in the low half, lag G + 8 in the high.
template <int G>
TALVORO_INLINE Float16 shifted(Float16 near, Float16 far) {
  constexpr auto at = [](int e) { return e < 16 ? e : e + 1; };
  return __builtin_shuffle(near, far,
                           Index16{at(G), at(G + 1), at(G + 2), at(G + 3), at(G + 4), at(G + 5),
                                   at(G + 6), at(G + 7), at(G + 8), at(G + 9), at(G + 10),
                                   at(G + 11), at(G + 12), at(G + 13), at(G + 14), at(G + 15)});
}

// Two of lagGroup<8>'s groups, lags k0 .. k0 + 15, in the vectors of sixteen:
// lag k0 + g in the low half of sum g and lag k0 + g + 8 in its high half.
// Half of the sums read their data straight from memory and half shift it
// out of two loads, so that neither the loads nor the shuffles hold the
// products up. Every lag's eight running sums take the very terms in the very
// order lagGroup<8> gives them, so the sums have the same bits.
TALVORO_WIDE void lagGroup16(const float* x, int n, int k0, float* groupOut) {
  const int commonLow = n - (k0 + 7);
  const int commonHigh = n - (k0 + 15);
  const float* data = x + k0;
  Float16 acc[8] = {};
  int j = 0;
  for (; j + 8 <= commonHigh; j += 8) {
    const Float16 r = twice8(x + j);
    const Float16 near = load16(data + j);
    const Float16 far = low8(data + j + 15);
    acc[0] += r * near;
    acc[1] += r * load16(data + 1 + j);
    acc[2] += r * load16(data + 2 + j);
    acc[3] += r * load16(data + 3 + j);
    acc[4] += r * shifted<4>(near, far);
    acc[5] += r * shifted<5>(near, far);
    acc[6] += r * shifted<6>(near, far);
    acc[7] += r * shifted<7>(near, far);
  }
  Float8 sums[16];
  for (int g = 0; g < 8; ++g) {
    sums[g] = lowHalf(acc[g]);
    sums[g + 8] = highHalf(acc[g]);
  }
  const int jHigh = j;
  for (; j + 8 <= commonLow; j += 8) {
    const Float8 r = load8(x + j);
    for (int g = 0; g < 8; ++g) sums[g] += r * load8(data + g + j);
  }
  const int jLow = j;
  for (int g = 0; g < 16; ++g) {
    float s = lanes(sums[g]);
    const int end = n - (k0 + g);
    for (int t = g < 8 ? jLow : jHigh; t < end; ++t) s += x[t] * x[t + k0 + g];
    groupOut[g] = s;
  }
}

// vectorLagProducts in vectors of sixteen, with its groups and its bits.
TALVORO_WIDE void wideLagProducts(const float* x, int n, int lagCount, float* out) {
  int k = 0;
  for (; k + 16 <= lagCount; k += 16) lagGroup16(x, n, k, out + k);
  // The groups lagGroup<8> would compute whole: a full one and a partial
  // one that the signal is long enough for.
  if (k + 8 <= lagCount && k + 16 <= n && k + 16 > lagCount) {
    float group[16];
    lagGroup16(x, n, k, group);
    for (; k < lagCount; ++k) out[k] = group[k % 16];
    return;
  }
  for (; k + 8 <= lagCount; k += 8) lagGroup<8>(x, n, k, out + k);
  if (k < lagCount && k + 8 <= n) {
    float group[8];
    lagGroup<8>(x, n, k, group);
    for (; k < lagCount; ++k) out[k] = group[k % 8];
  }
  for (; k < lagCount; ++k) lagGroup<1>(x, n, k, out + k);
}

TALVORO_KERNEL void vectorFirDecimate(const float* ext, const float* taps, int tapCount, int factor,
                                      int outputCount, float* out);

// Eight floats at p in the low half and eight at q in the high half.
TALVORO_WIDE TALVORO_INLINE Float16 pair8(const float* p, const float* q) {
  return _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_loadu_ps(p)), _mm256_loadu_ps(q), 1);
}

// vectorFirDecimate in vectors of sixteen: eight outputs at once, two to a
// vector, each with the terms and order of vectorFirDecimate's groups of
// four, so the sums have the same bits.
TALVORO_WIDE void wideFirDecimate(const float* ext, const float* taps, int tapCount, int factor,
                                  int outputCount, float* out) {
  int m = 0;
  for (; m + 8 <= outputCount; m += 8) {
    const float* e = ext + m * factor;
    Float16 acc[4] = {};
    int j = 0;
    for (; j + 8 <= tapCount; j += 8) {
      const Float16 t = twice8(taps + j);
      for (int q = 0; q < 4; ++q) {
        acc[q] += t * pair8(e + 2 * q * factor + j, e + (2 * q + 1) * factor + j);
      }
    }
    for (int q = 0; q < 4; ++q) {
      float low = lanes(lowHalf(acc[q]));
      float high = lanes(highHalf(acc[q]));
      const float* e0 = e + 2 * q * factor;
      const float* e1 = e0 + factor;
      for (int t = j; t < tapCount; ++t) {
        low += taps[t] * e0[t];
        high += taps[t] * e1[t];
      }
      out[m + 2 * q] = low;
      out[m + 2 * q + 1] = high;
    }
  }
  vectorFirDecimate(ext + m * factor, taps, tapCount, factor, outputCount - m, out + m);
}

bool processorHasWideVectors() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
}
#endif

// Four outputs at once share every load of the taps.
TALVORO_KERNEL void vectorFirDecimate(const float* ext, const float* taps, int tapCount, int factor,
                                      int outputCount, float* out) {
  int m = 0;
  for (; m + 4 <= outputCount; m += 4) {
    const float* e0 = ext + m * factor;
    const float* e1 = e0 + factor;
    const float* e2 = e1 + factor;
    const float* e3 = e2 + factor;
    Float8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    int j = 0;
    for (; j + 8 <= tapCount; j += 8) {
      const Float8 t = load8(taps + j);
      a0 += t * load8(e0 + j);
      a1 += t * load8(e1 + j);
      a2 += t * load8(e2 + j);
      a3 += t * load8(e3 + j);
    }
    float s0 = lanes(a0), s1 = lanes(a1), s2 = lanes(a2), s3 = lanes(a3);
    for (; j < tapCount; ++j) {
      s0 += taps[j] * e0[j];
      s1 += taps[j] * e1[j];
      s2 += taps[j] * e2[j];
      s3 += taps[j] * e3[j];
    }
    out[m] = s0;
    out[m + 1] = s1;
    out[m + 2] = s2;
    out[m + 3] = s3;
  }
  for (; m < outputCount; ++m) out[m] = dotInline(taps, ext + m * factor, tapCount);
}

// Σ a[j] · r[i − j] runs as an inner product with r reversed:
// reversed[p − t] = r[t], so r[i − j] = reversed[p − i + j]. The predictor and
// the reversed copy are zero past their ends, so every inner product and
// update runs in whole vectors.
TALVORO_KERNEL void vectorLevinson(const float* r, float* k, float* a, int p, float* error) {
  constexpr int room = 112;  // p ≤ 100, plus a vector of zeros
  alignas(32) float work[room] = {};
  alignas(32) float reversed[room] = {};
  alignas(32) float copy[room] = {};
  for (int t = 0; t <= p; ++t) reversed[p - t] = r[t];
  float e = r[0];
  k[0] = -r[1] / e;
  work[0] = k[0];
  e *= 1.0f - k[0] * k[0];
  for (int i = 1; i < p; ++i) {
    const int whole = (i + 7) & ~7;
    Float8 acc0 = {}, acc1 = {};
    int j = 0;
    for (; j + 16 <= whole; j += 16) {
      acc0 += load8(work + j) * load8(reversed + (p - i) + j);
      acc1 += load8(work + j + 8) * load8(reversed + (p - i) + j + 8);
    }
    if (j < whole) acc0 += load8(work + j) * load8(reversed + (p - i) + j);
    const float s = -lanes(acc0 + acc1);
    const float ki = (s - r[i + 1]) / e;
    k[i] = ki;
    work[i] = ki;
    // copy[i .. whole) stay zero, so work[i] and the zeros past it keep their values.
    for (int t = 0; t < i; ++t) copy[t] = work[i - 1 - t];
    const Float8 factor = {ki, ki, ki, ki, ki, ki, ki, ki};
    for (int t = 0; t < whole; t += 8) {
      const Float8 updated = load8(work + t) + factor * load8(copy + t);
      std::memcpy(work + t, &updated, sizeof updated);
    }
    e *= 1.0f - ki * ki;
  }
  for (int t = 0; t < p; ++t) a[t] = work[t];
  *error = e;
}

// vectorLevinson on eight frames at once, one a lane: every step does what
// vectorLevinson does, with the same sums in the same order. The inner
// product's sixteen running sums take the terms t ≡ q (mod 16); its terms
// past the step are zeros there and change nothing.
TALVORO_KERNEL void levinsonEight(const float* r, float* k, float* a, int p, float* error,
                                  int stride) {
  constexpr int room = 101;
  Float8 rr[room + 1];
  Float8 work[room];
  for (int t = 0; t <= p; ++t) {
    for (int f = 0; f < 8; ++f) rr[t][f] = r[f * stride + t];
  }
  Float8 e = rr[0];
  Float8 ki = -rr[1] / e;
  work[0] = ki;
  for (int f = 0; f < 8; ++f) k[f * stride] = ki[f];
  e *= 1.0f - ki * ki;
  for (int i = 1; i < p; ++i) {
    Float8 partial[16] = {};
    for (int t = 0; t < i; ++t) partial[t & 15] += work[t] * rr[i - t];
    const Float8 u0 = partial[0] + partial[8], u1 = partial[1] + partial[9];
    const Float8 u2 = partial[2] + partial[10], u3 = partial[3] + partial[11];
    const Float8 u4 = partial[4] + partial[12], u5 = partial[5] + partial[13];
    const Float8 u6 = partial[6] + partial[14], u7 = partial[7] + partial[15];
    const Float8 sum = -(((u0 + u4) + (u1 + u5)) + ((u2 + u6) + (u3 + u7)));
    ki = (sum - rr[i + 1]) / e;
    for (int f = 0; f < 8; ++f) k[f * stride + i] = ki[f];
    for (int t = 0, u = i - 1; t <= u; ++t, --u) {
      const Float8 low = work[t];
      const Float8 high = work[u];
      work[t] = low + ki * high;
      if (t != u) work[u] = high + ki * low;
    }
    work[i] = ki;
    e *= 1.0f - ki * ki;
  }
  for (int t = 0; t < p; ++t) {
    for (int f = 0; f < 8; ++f) a[f * stride + t] = work[t][f];
  }
  for (int f = 0; f < 8; ++f) error[f] = e[f];
}

// Eight frames a pass; a last short group is filled up with copies of its
// first frame, whose results are dropped.
void vectorLevinsonFrames(const float* r, float* k, float* a, int p, float* error, int count,
                          int stride) {
  int f = 0;
  for (; f + 8 <= count; f += 8) {
    const std::size_t at = static_cast<std::size_t>(f) * static_cast<std::size_t>(stride);
    levinsonEight(r + at, k + at, a + at, p, error + f, stride);
  }
  if (f == count) return;
  const int left = count - f;
  float rs[8 * (101 + 1)];
  float ks[8 * (101 + 1)];
  float as[8 * (101 + 1)];
  float es[8];
  const int padded = p + 1;
  for (int g = 0; g < 8; ++g) {
    const float* from = r + static_cast<std::size_t>(f + (g < left ? g : 0)) * stride;
    std::memcpy(rs + g * padded, from, sizeof(float) * static_cast<std::size_t>(padded));
  }
  levinsonEight(rs, ks, as, p, es, padded);
  for (int g = 0; g < left; ++g) {
    const std::size_t at = static_cast<std::size_t>(f + g) * static_cast<std::size_t>(stride);
    std::memcpy(k + at, ks + g * padded, sizeof(float) * static_cast<std::size_t>(p));
    std::memcpy(a + at, as + g * padded, sizeof(float) * static_cast<std::size_t>(p));
    error[f + g] = es[g];
  }
}

// The element-by-element kernels keep every product rounded on its own:
// the same bits at every vector width, and as the plain loops.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TALVORO_ELEMENTWISE \
  __attribute__((target_clones("arch=x86-64-v3", "default"), optimize("fp-contract=off")))
#elif defined(__GNUC__) && !defined(__clang__)
#define TALVORO_ELEMENTWISE __attribute__((optimize("fp-contract=off")))
#else
#define TALVORO_ELEMENTWISE
#endif

TALVORO_ELEMENTWISE void vectorPreemphasise(const float* __restrict x, const float* __restrict w,
                                            float c, int n, float* __restrict out) {
  for (int i = 0; i < n; ++i) out[i] = w[i] * (x[i + 1] - c * x[i]);
}

TALVORO_ELEMENTWISE void vectorMultiply(const float* __restrict a, const float* __restrict b, int n,
                                        float* __restrict out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] * b[i];
}

TALVORO_ELEMENTWISE void vectorAddScaled(float* __restrict sums, const float* __restrict x, float c,
                                         int n) {
  for (int i = 0; i < n; ++i) sums[i] += c * x[i];
}

}  // namespace

const SignalKernels& vectorKernels() {
  static const SignalKernels kernels = [] {
    SignalKernels k{vectorSum,         vectorDotProduct, vectorCorrelateLags,  vectorLagProducts,
                    vectorFirDecimate, vectorLevinson,   vectorLevinsonFrames, vectorPreemphasise,
                    vectorMultiply,    vectorAddScaled};
#ifdef TALVORO_WIDE_KERNELS
    if (processorHasWideVectors()) {
      k.lagProducts = wideLagProducts;
      k.firDecimate = wideFirDecimate;
    }
#endif
    return k;
  }();
  return kernels;
}

}  // namespace talvoro
