#include "project/tracker_notice.h"

namespace talvoro {

bool runTrackerWithNotice(Host& host, PitchTracker& tracker, const SignalBuffer& signal,
                          WorkerPool* pool) {
  host.beginProgress();
  const TrackerRun run = tracker.run(
      signal, [&host](double fractionDone) { host.reportProgress(fractionDone); }, pool);
  for (const TrackerMessage& m : run.messages) {
    host.messageBox(m.text, m.caption, Buttons::ok, Owner::none);
  }
  host.endProgress();
  return run.succeeded;
}

}  // namespace talvoro
