#include "pitch/block_analyser.h"

#include <algorithm>
#include <cmath>

#include "pitch/scratch_storage.h"

namespace talvoro {

namespace {

// Tags each message with its frame and empties the source, so that the next frame's messages are
// not mixed with these.
void keepMessages(TrackerMessages& from, int frame, std::vector<FrameMessage>& to) {
  for (TrackerMessage& m : from) to.push_back({frame, std::move(m)});
  from.clear();
}

}  // namespace

BlockAnalyser::BlockAnalyser(const SignalKernels& kernels)
    : correlator_(kernels), decimator_(kernels), stationarity_(kernels) {}

bool BlockAnalyser::prepare(const F0Params& params, const TrackerSettings& settings,
                            int sampleRate) {
  params_ = params;
  settings_ = settings;
  sampleRate_ = sampleRate;
  const TrackerSettings& s = settings_;
  geometry_ = {s.stepSamples, s.windowSamples, s.decimation, s.minLag, s.lagCount};
  const auto peaks = static_cast<std::size_t>(s.maxPeaks);
  // One value more than the lags: with D = 1 the coarse pass fills
  // lagCount + 1 values.
  if (!tryAssign(record_.values, static_cast<std::size_t>(s.lagCount) + 1, 0.0f) ||
      !tryResize(peaks_.values, peaks) || !tryResize(peaks_.lags, peaks) ||
      !stationarity_.memory().reset(static_cast<int>(0.02 * sampleRate) / s.stepSamples)) {
    return false;
  }
  peaks_.capacity = s.maxPeaks;
  peaks_.count = 0;
  return true;
}

int BlockAnalyser::carryOverBlocks() const {
  // The spectrum memory reaches back A20 / step frames, the overlap memory
  // A20 + A30 samples and the decimator's memory half its filter.
  const TrackerSettings& s = settings_;
  const int remembered = static_cast<int>(0.02 * sampleRate_) / s.stepSamples;
  const int overlap = static_cast<int>(0.02 * sampleRate_) + static_cast<int>(0.03 * sampleRate_) +
                      static_cast<int>(0.005 * sampleRate_) + 1;
  // Both counts round up. At 16000 Hz the overlap is 320 + 480 + 80 + 1 = 881 samples, which with
  // a block step of 400 takes three blocks. The larger need wins, and one block is the least.
  const int byFrames = (remembered + s.framesPerBlock - 1) / s.framesPerBlock;
  const int bySamples = (overlap + s.blockStep - 1) / s.blockStep;
  return std::max({byFrames, bySamples, 1});
}

bool BlockAnalyser::signalStep(TrackerMessages& messages, const float* block, int blockLength,
                               int blockStep, double rate, bool firstBlock, bool lastBlock,
                               int frames, const float*& decimated,
                               const StationarityTrack*& track) {
  const TrackerSettings& s = settings_;
  decimated = block;
  if (s.decimation > 1 && frames > 0) {
    int outputCount = ((frames - 1) * s.stepSamples + s.correlationSpan) / s.decimation;
    decimated = decimator_.downsample(messages, block, blockLength, blockStep, rate, outputCount,
                                      s.decimation, firstBlock, lastBlock);
    if (decimated == nullptr) {
      messages.push_back(trackerMessage(MessageKind::trackerNoDownsampledData));
      return false;
    }
  }
  track = stationarity_.computeStationarity(messages, block, rate, blockLength, frames,
                                            s.stepSamples, firstBlock);
  if (track == nullptr) {
    messages.push_back(trackerMessage(MessageKind::trackerNoStationarity));
    return false;
  }
  return true;
}

void BlockAnalyser::carryOver(const float* block, int blockLength, int blockStep, double rate,
                              bool firstBlock) {
  const TrackerSettings& s = settings_;
  const int frames = countFrames(blockLength, s.blockLead, s.stepSamples);
  // The short way: the memories taken from the block's samples and the
  // spectra of its last frames, instead of the whole block's signal step.
  const bool carried =
      !firstBlock && frames > 0 &&
      stationarity_.carryOver(messages_, block, rate, blockLength, frames, s.stepSamples) &&
      (s.decimation <= 1 ||
       decimator_.carryState(messages_, block, blockLength, blockStep, rate, s.decimation));
  if (!carried) {
    const float* decimated = nullptr;
    const StationarityTrack* track = nullptr;
    signalStep(messages_, block, blockLength, blockStep, rate, firstBlock, false, frames, decimated,
               track);
  }
  messages_.clear();  // the block's own analysis shows them
}

// The frame's candidates from the peaks, with their local costs and the F0
// each stands for: the lag refined by a parabola through its neighbours.
void BlockAnalyser::addCandidates(BlockFrames& frames, int frame, float bestValue, double rate) {
  const TrackerSettings& s = settings_;
  const auto base = static_cast<std::size_t>(frame) * static_cast<std::size_t>(frames.stride);
  std::int16_t* lags = frames.lags.data() + base;
  float* peaks = frames.peaks.data() + base;
  float* costs = frames.localCosts.data() + base;
  float* f0 = frames.f0.data() + base;
  const int n = peaks_.count;
  for (int j = 0; j < n; ++j) {
    const int lag = peaks_.lags[j];
    lags[j] = static_cast<std::int16_t>(lag);
    peaks[j] = peaks_.values[j];
    // A peak is discounted by its lag, so of equal peaks the shorter lag is cheaper: with a
    // per-lag cost of 0.001, a peak of 0.9 costs 0.19 at lag 100 and 0.28 at lag 200.
    costs[j] = 1.0f - peaks_.values[j] * (1.0f - static_cast<float>(lag) * s.perLagCost);
    if (lag <= 0) {
      f0[j] = 0.0f;
      continue;
    }
    float refined = static_cast<float>(lag);
    // Refining needs a value on both sides, so the end lags stay whole. The record starts at
    // minLag, which makes y[1] the value at the lag itself.
    if (lag > s.minLag && lag < s.maxLag) {
      const float* y = record_.values.data() + (lag - s.minLag - 1);
      const float a = 2.0f * (y[0] + y[2] - 2.0f * y[1]);
      // A nearly straight triple has no usable vertex and would divide by almost nothing. Values
      // 0.8, 1.0, 0.9 around lag 100 give a = -0.6 and a refined lag of 100.17.
      if (std::fabs(a) > 0.000001f) refined = static_cast<float>(lag) + (y[0] - y[2]) / a;
    }
    f0[j] = static_cast<float>(rate / refined);
  }
  // The unvoiced entry takes slot n, so n has to stay below the stride or it would land in the
  // next frame's row. Its cost grows with the best correlation, which makes a clearly periodic
  // frame dear to call unvoiced.
  lags[n] = -1;
  peaks[n] = bestValue;
  costs[n] = bestValue + params_.unvoicedBias;
  f0[n] = 0.0f;
  frames.candidateCount[static_cast<std::size_t>(frame)] = static_cast<std::int16_t>(n + 1);
}

void BlockAnalyser::analyse(const float* block, int blockLength, int blockStep, double rate,
                            bool firstBlock, bool lastBlock, BlockFrames& frames) {
  const TrackerSettings& s = settings_;
  const int count = countFrames(blockLength, s.blockLead, s.stepSamples);
  // Stays zero until every frame is filled, so a block that fails partway shows no frames.
  frames.frameCount = 0;
  frames.stride = params_.candidateLimit;
  frames.messages.clear();
  frames.signalFailed = false;

  const float* decimated = nullptr;
  const StationarityTrack* track = nullptr;
  const bool signalOk = signalStep(messages_, block, blockLength, blockStep, rate, firstBlock,
                                   lastBlock, count, decimated, track);
  // Done before the failure check, so the messages explaining a failed step reach the caller.
  keepMessages(messages_, -1, frames.messages);
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  const std::size_t slots = n * static_cast<std::size_t>(frames.stride);
  if (!signalOk || !tryResize(frames.level, n) || !tryResize(frames.stationarity, n) ||
      !tryResize(frames.levelRatio, n) || !tryResize(frames.candidateCount, n) ||
      !tryResize(frames.lags, slots) || !tryResize(frames.peaks, slots) ||
      !tryResize(frames.localCosts, slots) || !tryResize(frames.f0, slots)) {
    frames.signalFailed = true;
    return;
  }
  for (int i = 0; i < count; ++i) {
    frames.level[i] = track->level[i];
    frames.stationarity[i] = track->stationarity[i];
    frames.levelRatio[i] = track->levelRatio[i];
    const CorrelationResult found = findCandidates(messages_, correlator_, block, decimated, i,
                                                   geometry_, record_, peaks_, params_);
    keepMessages(messages_, i, frames.messages);
    addCandidates(frames, i, found.bestValue, rate);
  }
  frames.frameCount = count;
}

void BlockAnalyser::release() {
  record_ = {};
  peaks_ = {};
  messages_ = {};
  stationarity_.release();
}

}  // namespace talvoro
