#pragma once
// A tracker's signal that is still being written while the tracker runs (the
// import's envelope pass reads the recording into it). Before a thread of
// the run reads samples it asks for them here, and reads them once they are
// final; a run over a signal that is already whole asks nobody.
//
// Thread affinity: every thread of a run calls it at once, each with its own
// lane.

#include <cstdint>

#include "platform/worker_pool.h"

namespace talvoro {

class SignalFill {
 public:
  virtual ~SignalFill() = default;

  // Makes samples [from, end) of the signal final before the caller reads
  // them: writes those no other thread is writing, on the calling thread, and
  // waits for the rest. `lane` (0 .. fillLanes(pool) - 1) is the calling
  // thread's own, never used by two threads at once. False when the samples
  // cannot be had as they will finally be (a read failed): the run then
  // fails, and its result stands for no signal.
  virtual bool fill(int lane, std::int64_t from, std::int64_t end) = 0;
  // The thread on `lane` asks for no more samples in this run: what the lane
  // holds may go now, on that thread, alongside the others.
  virtual void laneDone(int lane) { (void)lane; }
};

// The lanes of a run over `pool` (or none): one for each of its threads and
// one for the calling thread.
inline int fillLanes(const WorkerPool* pool) { return pool != nullptr ? pool->threads() + 1 : 1; }

}  // namespace talvoro
