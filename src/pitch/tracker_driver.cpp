// The tracker's run: output sizing, parameter checks and the block loop
// through the dynamic program, with progress after every block.

#include <algorithm>
#include <cmath>
#include <vector>

#include "pitch/f0_limits.h"
#include "pitch/pitch_tracker.h"

#include <new>

#include "pitch/block_pipeline.h"
#include "pitch/scratch_storage.h"

namespace talvoro {

TrackerRun PitchTracker::run(const SignalBuffer& signal, const TrackerProgress& progress,
                             WorkerPool* pool, SignalFill* fill) {
  TrackerRun result;
  if (running_) return result;  // a run started from inside the progress callback
  input_ = &signal;
  running_ = true;

  const auto fail = [&](MessageKind kind) {
    result.messages.push_back(trackerMessage(kind, {}, CaptionKind::trackerDriver));
    running_ = false;
    input_ = nullptr;
    return result;
  };

  const double frames =
      static_cast<double>(signal.capacity) / (static_cast<double>(signal.sampleRate) *
                                              static_cast<double>(params.frameIntervalSeconds)) +
      0.5;
  const std::int32_t n = std::isfinite(frames) && frames > 0.0 && frames < 2147483647.0
                             ? static_cast<std::int32_t>(frames)
                             : 0;
  if (!init_out_params(n)) return fail(MessageKind::trackerInitOutParams);
  if (get_f0(result.messages, progress, pool, fill) != 0) return fail(MessageKind::trackerGetF0);

  running_ = false;
  input_ = nullptr;
  result.succeeded = true;
  return result;
}

bool PitchTracker::init_out_params(std::int32_t n) {
  output = TrackerOutput{};
  if (n <= 0) return false;
  const auto size = static_cast<std::size_t>(n);
  return tryResize(output.f0, size) && tryResize(output.voicing, size) &&
         tryResize(output.level, size) && tryResize(output.peakValue, size);
}

bool PitchTracker::checkParams(double rate) const {
  // Written so that a value that is not a number fails every test.
  const F0Params& p = params;
  const bool accepted = p.candidateThreshold >= 0.01f && p.candidateThreshold <= 0.99f &&
                        p.correlationWindowSeconds <= 0.1f &&
                        p.correlationWindowSeconds >= 0.0001f && p.candidateLimit <= 100 &&
                        p.candidateLimit >= 3 &&
                        checkF0Limits(p.f0FloorHz, p.f0CeilingHz, rate) == F0LimitFault::none &&
                        p.frameIntervalSeconds <= 0.1f && p.frameIntervalSeconds >= 1.0 / rate;
  return accepted;
}

// Appends a block's frames (newest first) in time order, growing the output
// past the capacity computed before the run when the rounded frame step needs it.
bool PitchTracker::appendFrames(const EmittedFrames& frames) {
  const auto needed = static_cast<std::size_t>(output.count) + frames.count;
  if (needed > output.f0.size()) {
    const std::size_t grown = std::max(needed, output.f0.size() * 2);
    if (!tryResize(output.f0, grown) || !tryResize(output.voicing, grown) ||
        !tryResize(output.level, grown) || !tryResize(output.peakValue, grown)) {
      return false;
    }
  }
  for (int k = frames.count - 1; k >= 0; --k) {
    output.f0[output.count] = frames.f0[k];
    output.voicing[output.count] = frames.voicing[k];
    output.level[output.count] = frames.level[k];
    output.peakValue[output.count] = frames.peak[k];
    ++output.count;
  }
  return true;
}

int PitchTracker::get_f0(TrackerMessages& messages, const TrackerProgress& progress,
                         WorkerPool* pool, SignalFill* fill) {
  const SignalBuffer& signal = *input_;
  const std::int32_t capacity = readableSamples(signal);
  const std::int32_t first = std::max(signal.firstSample, 0);
  const std::int32_t last = std::min(signal.endSample - signal.firstSample, capacity - 1);
  if (first > last) return 0;

  const int rate = signal.sampleRate;
  if (!checkParams(rate)) return 1;
  std::int32_t total = last - first + 1;
  if (total <
      static_cast<double>(2.0f * params.frameIntervalSeconds + params.correlationWindowSeconds) *
          rate) {
    return 1;
  }

  int blockLength = 0;
  int blockStep = 0;
  std::vector<BlockSpan> blocks;
  if (!dp_.prepareTracking(params, rate, blockLength, blockStep) ||
      !planBlocks(first, total, capacity, blockLength, blockStep, blocks)) {
    dp_.releaseTracking();
    return 1;
  }
  BlockPipeline pipeline(*kernels_);
  bool tracked = false;
  try {
    tracked = pipeline.run(
        params, dp_.settings(), signal, blocks, pool, fill,
        [&](const BlockFrames& frames, const BlockSpan& span) {
          if (dp_.trackBlock(messages, frames, span.last) != 0 || !appendFrames(dp_.emitted())) {
            return false;
          }
          if (progress) progress(span.fractionDone);
          return true;
        });
  } catch (const std::bad_alloc&) {
    tracked = false;  // the pool's bookkeeping could not be had
  }
  dp_.releaseTracking();
  return tracked ? 0 : 1;
}

}  // namespace talvoro
