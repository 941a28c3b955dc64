#include "project/tracker_notice.h"

namespace talvoro {

Outcome runTrackerWithNotice(PitchTracker& tracker, const SignalBuffer& signal,
                             ProgressListener* progress, WorkerPool* pool, SignalFill* fill) {
  if (progress) progress->begin();
  TrackerRun run = tracker.run(
      signal,
      [progress](double fractionDone) {
        if (progress) progress->report(fractionDone);
      },
      pool, fill);
  if (progress) progress->end();
  Outcome outcome = run.succeeded ? Outcome::success() : Outcome::failure();
  for (TrackerMessage& m : run.messages) outcome.warnings.push_back(std::move(m));
  return outcome;
}

}  // namespace talvoro
