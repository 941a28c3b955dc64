#pragma once
// The pitch tracker's outside face: construct, optionally set the F0 limits,
// run once on a SignalBuffer, read the result, destroy.

#include "pitch/f0_params.h"
#include "pitch/signal_buffer.h"
#include "pitch/tracker_output.h"
#include "platform/host.h"

namespace talvoro {

class PitchTracker {
 public:
  PitchTracker() = default;

  // Analyses the signal; shows the progress notice and every failure through
  // `host`. True on success, when `output` holds `output.count` frames.
  bool run(Host& host, const SignalBuffer& signal);

  F0Params params;
  TrackerOutput output;
};

}  // namespace talvoro
