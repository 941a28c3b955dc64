#pragma once
// A tracker run as the user sees it: the host's progress notice while the
// tracker works, then every message the run left, then the notice closes.

#include "pitch/pitch_tracker.h"
#include "pitch/signal_buffer.h"
#include "platform/host.h"
#include "platform/worker_pool.h"

namespace talvoro {

// True when the run succeeded.
// With a `pool` the tracker spreads its work over the pool's threads.
bool runTrackerWithNotice(Host& host, PitchTracker& tracker, const SignalBuffer& signal,
                          WorkerPool* pool = nullptr);

}  // namespace talvoro
