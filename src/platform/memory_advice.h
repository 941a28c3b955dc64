#pragma once
// Hints to the kernel about large buffers.

#include <cstddef>

namespace talvoro {

class WorkerPool;

// Asks for huge pages under the whole 2 MiB pages of [data, data + bytes):
// filling a buffer of tens of megabytes then takes a few page faults instead
// of thousands. Call it before the buffer is first written; a kernel without
// huge pages ignores it.
void adviseHugePages(void* data, std::size_t bytes);

// Has the kernel map and clear the pages of [data, data + bytes) now, one
// part per thread of the pool, so that the first write of a fresh buffer does
// not clear tens of megabytes on one thread. The contents stay as they were;
// a kernel that cannot prefault leaves the pages to the first write.
void prefaultInParts(WorkerPool& pool, void* data, std::size_t bytes);

}  // namespace talvoro
