// Placeholder until the tracker is written; replaced by it.
#include "pitch/pitch_tracker.h"

namespace talvoro {

bool PitchTracker::run(Host& host, const SignalBuffer&) {
  host.messageBox("error: pitch tracker not built yet", "", Buttons::ok, Owner::none);
  return false;
}

}  // namespace talvoro
