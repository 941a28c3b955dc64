// Edits of the F0 and volume tracks over a selected time range, and the
// re-analysis with new F0 limits.
//
// Edit range of a selection a..b (seconds): c = frame of a, d = frame of b,
// then c is raised to 0 and d lowered to the frame count; frames c .. d - 1
// are changed. An empty selection, or c = d before clamping, changes nothing
// and reports nothing changed; a range clamped to nothing still reports a
// change, so that the views are refreshed as after any other edit.
#include <algorithm>
#include <string>

#include "project/f0_limit_text.h"
#include "project/tracker_notice.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

// Frames c .. d - 1 of a selection, or nothing when the edit is a no-op.
struct EditRange {
  bool apply = false;
  std::int32_t firstFrame = 0;
  std::int32_t endFrame = 0;
};

EditRange editRange(const VoiceProject& project, float startSeconds, float endSeconds) {
  EditRange range;
  if (startSeconds == endSeconds) return range;
  const std::int32_t startFrame = project.secondsToFrame(startSeconds);
  const std::int32_t endFrame = project.secondsToFrame(endSeconds);
  if (startFrame == endFrame) return range;
  range.apply = true;
  range.firstFrame = std::max(startFrame, 0);
  range.endFrame = std::min(endFrame, project.frameCount());
  return range;
}

// One F0 edit: the operation over the range.
template <typename Operation>
bool editF0(VoiceProject& project, float startSeconds, float endSeconds, Operation operation) {
  const EditRange range = editRange(project, startSeconds, endSeconds);
  if (!range.apply) return false;
  project.tracks().editF0(range.firstFrame, range.endFrame, operation);
  return true;
}

}  // namespace

bool VoiceProject::clearF0(float startSeconds, float endSeconds) {
  return editF0(*this, startSeconds, endSeconds, [](float) { return 0.0f; });
}

bool VoiceProject::doubleF0(float startSeconds, float endSeconds) {
  return editF0(*this, startSeconds, endSeconds, [](float f0) { return f0 * 2.0f; });
}

bool VoiceProject::halveF0(float startSeconds, float endSeconds) {
  return editF0(*this, startSeconds, endSeconds, [](float f0) { return f0 * 0.5f; });
}

OctaveFixCount VoiceProject::fixOctaves(float startSeconds, float endSeconds) {
  if (!tracks_.tracker()) return {};
  EditRange range{true, 0, frameCount()};
  if (startSeconds != endSeconds) range = editRange(*this, startSeconds, endSeconds);
  if (!range.apply) return {};
  const SignalBuffer& signal = recording_.signal();
  const std::vector<OctaveFix> fixes = findOctaveErrors(
      signal, tracks_.f0(), octaveCheckSetup(tracks_.settings(), signal.sampleRate),
      range.firstFrame, range.endFrame);
  if (fixes.empty()) return {};
  for (const OctaveFix& fix : fixes) {
    tracks_.editF0(fix.firstFrame, fix.endFrame,
                   [factor = fix.factor](float f0) { return f0 * factor; });
  }
  return countOctaveFixes(fixes);
}

bool VoiceProject::clearVolume(float startSeconds, float endSeconds) {
  const EditRange range = editRange(*this, startSeconds, endSeconds);
  if (!range.apply) return false;
  tracks_.editVolume(range.firstFrame, range.endFrame, [](std::int8_t) { return std::int8_t{0}; });
  return true;
}

Outcome VoiceProject::retrack(const F0Limits& limits, ProgressListener* progress) {
  // The new tracker is built aside: a failed run leaves the previous tracker,
  // its parameters and its frame count in place, so nothing that a later save
  // writes is lost.
  auto fresh = std::make_unique<PitchTracker>();
  fresh->params.f0FloorHz = limits.floorHz;
  fresh->params.f0CeilingHz = limits.ceilingHz;
  Outcome tracked = runTrackerWithNotice(*fresh, recording_.signal(), progress, workerPool_);
  if (!tracked) return tracked;

  if (tracks_.takeRun(std::move(fresh))) computeVolume();

  return tracked;
}

}  // namespace talvoro
