#include "project/tracks.h"

#include <algorithm>

namespace talvoro {

void Tracks::fitToFrameCount() {
  const auto frames = static_cast<std::size_t>(std::max(frameCount(), 0));
  f0_.resize(frames, 0.0f);
  volume_.resize(frames, 0);
}

void Tracks::takeF0FromOutput() {
  TrackerOutput& output = tracker_->output;
  const auto frames = static_cast<std::size_t>(std::max(output.count, 0));
  f0_.assign(frames, 0.0f);
  std::copy_n(output.f0.begin(), std::min(frames, output.f0.size()), f0_.begin());
  std::vector<float>().swap(output.f0);
}

bool Tracks::takeRun(std::unique_ptr<PitchTracker> tracker) {
  tracker_ = std::move(tracker);
  takeF0FromOutput();
  // Another frame count (a loaded project held another frame interval): the
  // volume track is rebuilt for the new count instead of being read past its end.
  if (volume_.size() == f0_.size()) return false;
  volume_.assign(f0_.size(), 0);
  return true;
}

void Tracks::restore(const F0Params& settings, std::int32_t frames, std::vector<float> f0,
                     std::vector<std::int8_t> volume) {
  tracker_ = std::make_unique<PitchTracker>();
  tracker_->params = settings;
  tracker_->output.count = frames;
  f0_ = std::move(f0);
  volume_ = std::move(volume);
  fitToFrameCount();
}

void Tracks::setF0(std::vector<float> f0) {
  f0_ = std::move(f0);
  fitToFrameCount();
}

void Tracks::setVolume(std::vector<std::int8_t> volume) {
  volume_ = std::move(volume);
  fitToFrameCount();
}

void Tracks::clear() {
  tracker_.reset();
  f0_.clear();
  volume_.clear();
}

}  // namespace talvoro
