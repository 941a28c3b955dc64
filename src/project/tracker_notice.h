#pragma once
// A tracker run as the user sees it: the host's progress notice while the
// tracker works, then every message the run left, then the notice closes.

#include "pitch/pitch_tracker.h"
#include "pitch/signal_buffer.h"
#include "platform/host.h"

namespace talvoro {

// True when the run succeeded.
bool runTrackerWithNotice(Host& host, PitchTracker& tracker, const SignalBuffer& signal);

}  // namespace talvoro
