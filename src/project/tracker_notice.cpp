/*
 * Brackets one tracker run with the host's progress calls and turns its result and messages into
 * an outcome.
 */
#include "project/tracker_notice.h"

namespace talvoro {

Outcome runTrackerWithNotice(Host& host, PitchTracker& tracker, const SignalBuffer& signal,
                             WorkerPool* pool) {
  host.beginProgress();
  TrackerRun run = tracker.run(
      signal, [&host](double fractionDone) { host.reportProgress(fractionDone); }, pool);
  // Comes before success is checked, so a run that reports failure ends the progress too.
  host.endProgress();
  Outcome outcome = run.succeeded ? Outcome::success() : Outcome::failure();
  for (TrackerMessage& m : run.messages) {
    outcome.warnings.push_back({std::move(m.text), std::move(m.caption), Owner::none});
  }
  return outcome;
}

}  // namespace talvoro
