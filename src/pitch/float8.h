#pragma once
// The eight-float vector the signal kernels are written with, its load and
// the sum of its lanes, and how a kernel is built: twice, for x86-64-v3 (AVX2
// and FMA) and for the baseline x86-64, the loader picking the one the
// processor runs. The tracker's kernels and the octave check's share these,
// so that their sums take their terms in one order and agree to the bit.
// Only for the kernels' own source files.

#include <cstring>

// The eight-float helpers are always inlined, so how such a value would be
// passed between functions never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

// ThreadSanitizer cannot run the clone resolvers, which run before it starts;
// its builds keep the baseline code only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TALVORO_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define TALVORO_KERNEL
#endif
#define TALVORO_INLINE inline __attribute__((always_inline))

namespace talvoro::float8 {

using Float8 = float __attribute__((vector_size(32)));

TALVORO_INLINE Float8 load8(const float* p) {
  Float8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The lanes summed in pairs four apart, then the pairs' sums pairwise.
TALVORO_INLINE float lanes(Float8 v) {
  return ((v[0] + v[4]) + (v[1] + v[5])) + ((v[2] + v[6]) + (v[3] + v[7]));
}

}  // namespace talvoro::float8
