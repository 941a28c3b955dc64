// Edits of the F0 and volume tracks over a selected time range, and the
// re-analysis with the F0 limits typed into edit boxes 211 and 212.
//
// Edit range of a selection a..b (seconds): c = frame of a, d = frame of b,
// then c is raised to 0 and d lowered to the frame count; frames c .. d - 1
// are changed. An empty selection, or c = d before clamping, changes nothing
// and updates nothing; a range clamped to nothing still updates the display.
#include <algorithm>
#include <string>

#include "project/f0_limit_text.h"
#include "project/tracker_notice.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

// Frames c .. d - 1 of a selection, or nothing when the edit is a no-op.
struct FrameRange {
  bool apply = false;
  std::int32_t first = 0;
  std::int32_t end = 0;
};

FrameRange editRange(const VoiceProject& project, float a, float b) {
  FrameRange range;
  if (a == b) return range;
  const std::int32_t c = project.secondsToFrame(a);
  const std::int32_t d = project.secondsToFrame(b);
  if (c == d) return range;
  range.apply = true;
  range.first = std::max(c, 0);
  range.end = std::min(d, project.frameCount());
  return range;
}

template <typename Value, typename Operation>
void applyToRange(std::vector<Value>& track, const FrameRange& range, Operation operation) {
  // Never past the track itself, whatever the frame count says.
  const auto end = std::min<std::int64_t>(range.end, static_cast<std::int64_t>(track.size()));
  for (std::int64_t i = range.first; i < end; ++i) track[i] = operation(track[i]);
}

// The display updates after every F0 edit.
void f0Changed(VoiceProject& project) {
  project.updateF0Axis();
  project.buildPixelCaches();
}

// One F0 edit: the operation over the range, then the F0 axis and the caches.
template <typename Operation>
void editF0(VoiceProject& project, float a, float b, Operation operation) {
  const FrameRange range = editRange(project, a, b);
  if (!range.apply) return;
  applyToRange(project.f0Track, range, operation);
  f0Changed(project);
}

}  // namespace

void VoiceProject::clearF0(float a, float b) {
  editF0(*this, a, b, [](float) { return 0.0f; });
}

void VoiceProject::doubleF0(float a, float b) {
  editF0(*this, a, b, [](float f0) { return f0 * 2.0f; });
}

void VoiceProject::halveF0(float a, float b) {
  editF0(*this, a, b, [](float f0) { return f0 * 0.5f; });
}

OctaveFixCount VoiceProject::fixOctaves(float a, float b) {
  if (!tracker) return {};
  FrameRange range{true, 0, frameCount()};
  if (a != b) range = editRange(*this, a, b);
  if (!range.apply) return {};
  const std::vector<OctaveFix> fixes =
      findOctaveErrors(signal, f0Track, octaveCheckSetup(tracker->params, signal.sampleRate),
                       range.first, range.end);
  if (fixes.empty()) return {};
  for (const OctaveFix& fix : fixes) {
    applyToRange(f0Track, {true, fix.first, fix.end},
                 [factor = fix.factor](float f0) { return f0 * factor; });
  }
  f0Changed(*this);
  return countOctaveFixes(fixes);
}

void VoiceProject::clearVolume(float a, float b) {
  const FrameRange range = editRange(*this, a, b);
  if (!range.apply) return;
  applyToRange(volumeTrack, range, [](std::int8_t) { return std::int8_t{0}; });
  buildPixelCaches();
}

bool VoiceProject::retrack() {
  if (host == nullptr) return false;
  // The new tracker is built aside: a failed run leaves the previous tracker,
  // its parameters and its frame count in place, so nothing that a later save
  // writes is lost.
  auto fresh = std::make_unique<PitchTracker>();
  // A box without a number gives 0, which the tracker's check refuses.
  fresh->params.f0Floor = parseF0LimitText(host->editText(controlId::f0Floor)).value_or(0.0f);
  fresh->params.f0Ceiling = parseF0LimitText(host->editText(controlId::f0Ceiling)).value_or(0.0f);
  if (!runTrackerWithNotice(*host, *fresh, signal)) return false;

  tracker = std::move(fresh);
  TrackerOutput& output = tracker->output;
  const auto count = static_cast<std::size_t>(std::max(output.count, 0));
  f0Track.assign(count, 0.0f);
  std::copy_n(output.f0.begin(), std::min(count, output.f0.size()), f0Track.begin());
  std::vector<float>().swap(output.f0);

  // Another frame count (a loaded project held another frame interval): the
  // volume track is rebuilt for the new count instead of being read past its end.
  if (volumeTrack.size() != count) {
    volumeTrack.assign(count, 0);
    computeVolume();
  }

  updateF0Axis();
  buildPixelCaches();
  return true;
}

}  // namespace talvoro
