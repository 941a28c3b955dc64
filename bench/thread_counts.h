#pragma once
// The worker-pool sizes the analysis benchmarks run at, timed by the wall
// clock with the CPU time of the whole process beside it.

#include <benchmark/benchmark.h>

namespace talvoro {

inline void onThreadCounts(benchmark::internal::Benchmark* b) {
  for (const int threads : {1, 2, 4, 8, 15}) b->Arg(threads);
  b->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

}  // namespace talvoro
