/*
 * Rounds the buffer's start up and its end down to 2 MiB boundaries, so memory outside it is never
 * advised, and does nothing when no whole page fits.
 */
#include "platform/memory_advice.h"

#include <sys/mman.h>

#include <cstdint>

namespace talvoro {

void adviseHugePages(void* data, std::size_t bytes) {
  constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
  const std::uintptr_t end = (begin + bytes) & ~(hugePage - 1);
  if (end <= first) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace talvoro
