#pragma once
// Hints to the kernel about large buffers.

#include <cstddef>

namespace talvoro {

// Asks for huge pages under the whole 2 MiB pages of [data, data + bytes):
// filling a buffer of tens of megabytes then takes a few page faults instead
// of thousands. Call it before the buffer is first written; a kernel without
// huge pages ignores it.
void adviseHugePages(void* data, std::size_t bytes);

}  // namespace talvoro
