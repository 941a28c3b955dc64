// Written with the compiler's portable vector type of eight floats and built,
// as the tracker's kernels are, for x86-64-v3 (AVX2 and FMA) and for the
// baseline x86-64. A product's eight running sums and an energy's four groups
// of eight are those of correlateLags and dotProduct in signal_kernels.cpp,
// summed in their order; the tests hold the two to the same bits. There is
// no x86-64-v4 (AVX-512) build: what GCC makes of the scalar tails there
// gives other bits than the tracker's kernels.

#include "pitch/octave_kernels.h"

#include <cstring>

#include "pitch/float8.h"

namespace talvoro {
namespace {

using float8::Float8;
using float8::lanes;
using float8::load8;

// out[e] = Σ x[e][j]², j < n: four vectors of running sums taking turns a
// block of 32, the blocks of 8 after the last whole 32 in the first one.
template <int E>
TALVORO_INLINE void energies(const float* const (&x)[E], int n, float* out) {
  Float8 acc[E][4] = {};
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    for (int e = 0; e < E; ++e) {
      for (int q = 0; q < 4; ++q) {
        const Float8 v = load8(x[e] + j + 8 * q);
        acc[e][q] += v * v;
      }
    }
  }
  for (; j + 8 <= n; j += 8) {
    for (int e = 0; e < E; ++e) {
      const Float8 v = load8(x[e] + j);
      acc[e][0] += v * v;
    }
  }
  for (int e = 0; e < E; ++e) {
    float s = lanes((acc[e][0] + acc[e][1]) + (acc[e][2] + acc[e][3]));
    for (int t = j; t < n; ++t) s += x[e][t] * x[e][t];
    out[e] = s;
  }
}

// products<C> and energies<C> of the windows lagged[0 .. C) in one loop, so
// that the products' chains of running sums, each waiting on its last
// addition, leave the processor room for the energies' sums.
template <int C>
TALVORO_INLINE void lagSums(const float* ref, int n, int lag, float* productsOut,
                            float* energiesOut) {
  const float* lagged[C];
  for (int i = 0; i < C; ++i) lagged[i] = ref + lag + i;
  Float8 product[C] = {};
  Float8 energy[C][4] = {};
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    for (int q = 0; q < 4; ++q) {
      const Float8 r = load8(ref + j + 8 * q);
      for (int i = 0; i < C; ++i) {
        const Float8 v = load8(lagged[i] + j + 8 * q);
        product[i] += r * v;
        energy[i][q] += v * v;
      }
    }
  }
  for (; j + 8 <= n; j += 8) {
    const Float8 r = load8(ref + j);
    for (int i = 0; i < C; ++i) {
      const Float8 v = load8(lagged[i] + j);
      product[i] += r * v;
      energy[i][0] += v * v;
    }
  }
  for (int i = 0; i < C; ++i) {
    float p = lanes(product[i]);
    float e = lanes((energy[i][0] + energy[i][1]) + (energy[i][2] + energy[i][3]));
    for (int t = j; t < n; ++t) {
      p += ref[t] * lagged[i][t];
      e += lagged[i][t] * lagged[i][t];
    }
    productsOut[i] = p;
    energiesOut[i] = e;
  }
}

}  // namespace

// The reference's energy rides along with the nine products, whose loads
// of the reference it shares; the three first windows' energies take a
// second loop, as all of them together would not fit the registers.
TALVORO_KERNEL OctaveFrameSums octaveFrameSums(const float* ref, int n, const int lags[3]) {
  const float* lagged[9];
  for (int g = 0; g < 3; ++g) {
    for (int i = 0; i < 3; ++i) lagged[3 * g + i] = ref + lags[g] + i;
  }
  Float8 product[9] = {};
  Float8 energy[4] = {};
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    for (int q = 0; q < 4; ++q) {
      const Float8 r = load8(ref + j + 8 * q);
      energy[q] += r * r;
      for (int g = 0; g < 9; ++g) product[g] += r * load8(lagged[g] + j + 8 * q);
    }
  }
  for (; j + 8 <= n; j += 8) {
    const Float8 r = load8(ref + j);
    energy[0] += r * r;
    for (int g = 0; g < 9; ++g) product[g] += r * load8(lagged[g] + j);
  }
  OctaveFrameSums sums;
  for (int g = 0; g < 9; ++g) {
    float p = lanes(product[g]);
    for (int t = j; t < n; ++t) p += ref[t] * lagged[g][t];
    sums.products[g / 3][g % 3] = p;
  }
  float e = lanes((energy[0] + energy[1]) + (energy[2] + energy[3]));
  for (int t = j; t < n; ++t) e += ref[t] * ref[t];
  sums.referenceEnergy = e;
  const float* firsts[3] = {lagged[0], lagged[3], lagged[6]};
  energies<3>(firsts, n, sums.firstEnergy);
  return sums;
}

TALVORO_KERNEL void octaveLagSums(const float* ref, int n, int lag, int count, float* products,
                                  float* energies) {
  switch (count) {
    case 1:
      lagSums<1>(ref, n, lag, products, energies);
      break;
    case 2:
      lagSums<2>(ref, n, lag, products, energies);
      break;
    default:
      lagSums<3>(ref, n, lag, products, energies);
      break;
  }
}

}  // namespace talvoro
