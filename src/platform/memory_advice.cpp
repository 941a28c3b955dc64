#include "platform/memory_advice.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "platform/worker_pool.h"

namespace talvoro {

void adviseHugePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
  const std::uintptr_t end = (begin + bytes) & ~(hugePage - 1);
  if (end <= first) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void prefaultInParts(WorkerPool& pool, void* data, std::size_t bytes) {
  constexpr std::uintptr_t page = 4096;
  constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  if (end <= first) return;
  // The parts meet at huge page boundaries, so no huge page is split between
  // two threads.
  const auto threads = static_cast<std::uintptr_t>(pool.threads());
  const std::uintptr_t partBytes = std::max((end - first) / threads, hugePage);
  const auto parts = static_cast<int>((end - first + partBytes - 1) / partBytes);
  const auto boundary = [&](int part) {
    const std::uintptr_t at = first + static_cast<std::uintptr_t>(part) * partBytes;
    return part == 0 ? first : std::min((at + hugePage - 1) & ~(hugePage - 1), end);
  };
  pool.forEach(parts, [&](int part) {
    const std::uintptr_t from = boundary(part);
    const std::uintptr_t to = boundary(part + 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  });
}

}  // namespace talvoro
