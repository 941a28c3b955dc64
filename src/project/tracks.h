#pragma once
// The tracks of a document: F0 (Hz, 0 = unvoiced) and volume (0..72) per
// AnalysisFrame, and the tracker whose settings and frame count they belong
// to. Both tracks always hold exactly the tracker's frame count (none without
// a tracker): whatever sets them (a run, a project file, an undo step, a
// fixture) is cut or padded with zeros here, once, so a reader indexes frames
// 0 .. frameCount() - 1 of either track without checking.
//
// Thread affinity: the user-interface thread (or the one thread of a
// command-line document).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "pitch/f0_params.h"
#include "pitch/pitch_tracker.h"

namespace talvoro {

class Tracks {
 public:
  // ---- reading -------------------------------------------------------------
  // The tracker output's frame count, 0 without a tracker.
  std::int32_t frameCount() const { return tracker_ ? tracker_->output.count : 0; }
  // The tracker that made (or a file that loaded) the tracks; null before.
  const PitchTracker* tracker() const { return tracker_.get(); }
  // Its settings, the defaults without a tracker.
  F0Params settings() const { return tracker_ ? tracker_->params : F0Params{}; }
  const std::vector<float>& f0() const { return f0_; }
  const std::vector<std::int8_t>& volume() const { return volume_; }

  // ---- replacing -------------------------------------------------------------
  // Takes over `tracker` after its successful run: its settings, its frame
  // count and its F0 (the run's own copy is freed). The volume track keeps its
  // frames when it already has the new count; otherwise it becomes that many
  // zeros and true is returned, for the caller to compute it.
  bool takeRun(std::unique_ptr<PitchTracker> tracker);
  // Tracks as a project file holds them: a tracker with `settings` and
  // `frames` frames that has not run, and the two tracks (cut or padded to
  // `frames`, none when it is negative).
  void restore(const F0Params& settings, std::int32_t frames, std::vector<float> f0,
               std::vector<std::int8_t> volume);
  void clear();

  // ---- editing ---------------------------------------------------------------
  // Applies `operation` to the F0 of frames firstFrame .. endFrame - 1, within
  // the track.
  template <typename Operation>
  void editF0(std::int64_t firstFrame, std::int64_t endFrame, Operation operation) {
    const auto last = std::min<std::int64_t>(endFrame, static_cast<std::int64_t>(f0_.size()));
    for (std::int64_t i = firstFrame; i < last; ++i) f0_[i] = operation(f0_[i]);
  }
  template <typename Operation>
  void editVolume(std::int64_t firstFrame, std::int64_t endFrame, Operation operation) {
    const auto last = std::min<std::int64_t>(endFrame, static_cast<std::int64_t>(volume_.size()));
    for (std::int64_t i = firstFrame; i < last; ++i) volume_[i] = operation(volume_[i]);
  }
  // Whole tracks for the current frame count: a computed volume track, or
  // tracks a caller built frame by frame; cut or padded to the frame count.
  void setF0(std::vector<float> f0);
  void setVolume(std::vector<std::int8_t> volume);

 private:
  void takeF0FromOutput();
  // Cuts or pads both tracks to the frame count.
  void fitToFrameCount();

  std::unique_ptr<PitchTracker> tracker_;
  std::vector<float> f0_;
  std::vector<std::int8_t> volume_;
};

}  // namespace talvoro
