#include "transcription/averaged_down.h"

#include <iterator>

#include "transcription/cue_kernel.h"

namespace talvoro {

namespace {

// A factor known when compiled lets the compiler vectorise the runs.
template <int factor>
TALVORO_CUE_KERNEL void averageRunsBy(const std::int16_t* x, std::size_t runs, float* out) {
  for (std::size_t j = 0; j < runs; ++j) {
    std::int32_t sum = 0;
    for (int i = 0; i < factor; ++i) sum += x[j * factor + i];
    out[j] = static_cast<float>(sum) / static_cast<float>(factor);
  }
}

}  // namespace

void averageRuns(const std::int16_t* x, std::size_t runs, int factor, float* out) {
  using Averaging = void (*)(const std::int16_t*, std::size_t, float*);
  constexpr Averaging byFactor[] = {averageRunsBy<1>, averageRunsBy<2>, averageRunsBy<3>,
                                    averageRunsBy<4>, averageRunsBy<5>, averageRunsBy<6>};
  if (factor <= static_cast<int>(std::size(byFactor))) {
    byFactor[factor - 1](x, runs, out);
    return;
  }
  for (std::size_t j = 0; j < runs; ++j) {
    std::int32_t sum = 0;
    for (int i = 0; i < factor; ++i) sum += x[j * static_cast<std::size_t>(factor) + i];
    out[j] = static_cast<float>(sum) / static_cast<float>(factor);
  }
}

}  // namespace talvoro
