#pragma once
// A tracker run as the user sees it: its progress told to a listener (the
// front end's progress notice) while the tracker works; the messages the run
// left come back in the outcome, for the front end to show once the notice
// has closed.

#include "pitch/pitch_tracker.h"
#include "pitch/signal_buffer.h"
#include "platform/notice.h"
#include "platform/progress_listener.h"
#include "platform/worker_pool.h"

namespace talvoro {

// Done when the run succeeded. Every message of the run, in order, is a
// warning of the outcome: an ownerless OK box (on failure the cause and then
// the run's own failure text; on success at most warnings).
// `progress`, when given, hears the run begin, its progress and its end.
// With a `pool` the tracker spreads its work over the pool's threads; with a
// `fill` it runs while the signal is still being written (signal_fill.h).
Outcome runTrackerWithNotice(PitchTracker& tracker, const SignalBuffer& signal,
                             ProgressListener* progress, WorkerPool* pool = nullptr,
                             SignalFill* fill = nullptr);

}  // namespace talvoro
