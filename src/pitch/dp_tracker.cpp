#include "pitch/dp_tracker.h"

#include <cmath>
#include <string>

#include "pitch/scratch_storage.h"

namespace talvoro {

namespace {

constexpr float largestCost = 3.4028235e38f;

}  // namespace

DpTracker::DpTracker(const SignalKernels& kernels)
    : correlator_(kernels), decimator_(kernels), stationarity_(kernels) {}

bool DpTracker::newFrameNode(int lagCount, int candidateCount) {
  try {
    FrameNode node;
    // One value more than the lags: with D = 1 the coarse pass fills
    // lagCount + 1 values.
    node.correlation.values.assign(static_cast<std::size_t>(lagCount) + 1, 0.0f);
    const auto n = static_cast<std::size_t>(candidateCount);
    node.candidates.lags.assign(n, 0);
    node.candidates.peaks.assign(n, 0.0f);
    node.candidates.localCosts.assign(n, 0.0f);
    node.candidates.backPointers.assign(n, 0);
    node.candidates.pathCosts.assign(n, 0.0f);
    nodes_.push_back(std::move(node));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool DpTracker::prepareTracking(const F0Params& params, int sampleRate, int& blockLength,
                                int& blockStep) {
  params_ = params;
  settings_ = deriveSettings(params, sampleRate);
  const TrackerSettings& s = settings_;
  geometry_ = {s.stepSamples, s.windowSamples, s.decimation, s.minLag, s.lagCount};

  // The ring.
  nodes_.clear();
  for (int k = 0; k < s.ringSize; ++k) {
    if (!newFrameNode(s.lagCount, params.candidateLimit)) return false;
    nodes_[k].next = (k + 1) % s.ringSize;
    nodes_[k].previous = (k + s.ringSize - 1) % s.ringSize;
  }
  currentNode_ = 0;
  oldestNode_ = 0;
  startNode_ = 0;
  growthCount_ = 0;

  // The lists and the result arrays.
  const auto peaks = static_cast<std::size_t>(s.maxPeaks);
  const auto ring = static_cast<std::size_t>(s.ringSize);
  if (!tryAssign(pathCandidates_, static_cast<std::size_t>(params.candidateLimit), 0) ||
      !tryResize(peaks_.values, peaks) || !tryResize(peaks_.lags, peaks) ||
      !tryResize(emitted_.f0, ring) || !tryResize(emitted_.voicing, ring) ||
      !tryResize(emitted_.level, ring) || !tryResize(emitted_.peak, ring) ||
      !stationarity_.memory().reset(static_cast<int>(0.02 * sampleRate) / s.stepSamples)) {
    return false;
  }
  peaks_.capacity = s.maxPeaks;
  peaks_.count = 0;
  emitted_.capacity = s.ringSize;
  emitted_.count = 0;

  firstBlock_ = true;
  anyFrame_ = false;
  accumulatedFrames_ = 0;
  blockLength = s.blockLength;
  blockStep = s.blockStep;
  return true;
}

bool DpTracker::growRing() {
  const int size = settings_.ringSize;
  const int first = static_cast<int>(nodes_.size());
  for (int k = 0; k < size; ++k) {
    if (!newFrameNode(settings_.lagCount, params_.candidateLimit)) return false;
  }
  const int after = nodes_[currentNode_].next;
  for (int k = 0; k < size; ++k) {
    FrameNode& node = nodes_[first + k];
    node.previous = k == 0 ? currentNode_ : first + k - 1;
    node.next = k == size - 1 ? after : first + k + 1;
  }
  nodes_[currentNode_].next = first;
  nodes_[after].previous = first + size - 1;
  return true;
}

void DpTracker::fillCandidates(FrameNode& node, const PeakList& peaks, float bestValue) {
  CandidateRecord& c = node.candidates;
  const int n = peaks.count;
  for (int j = 0; j < n; ++j) {
    const int lag = peaks.lags[j];
    c.lags[j] = static_cast<std::int16_t>(lag);
    c.peaks[j] = peaks.values[j];
    c.localCosts[j] =
        1.0f - peaks.values[j] * (1.0f - static_cast<float>(lag) * settings_.perLagCost);
  }
  c.lags[n] = -1;
  c.peaks[n] = bestValue;
  c.localCosts[n] = bestValue + params_.unvoicedBias;
  c.count = static_cast<std::int16_t>(n + 1);
}

void DpTracker::linkToPrevious(FrameNode& node, const FrameNode& previous, float stationarity,
                               float levelRatio) {
  CandidateRecord& cur = node.candidates;
  const CandidateRecord& prev = previous.candidates;
  const float change = params_.voicingChangeCost + params_.spectrumChangeWeight * stationarity;
  const float toUnvoiced = change + params_.levelChangeWeight * levelRatio;
  const float toVoiced = change + params_.levelChangeWeight / levelRatio;
  const float ln2 = settings_.ln2;
  const float octave = params_.octaveJumpCost;
  for (int k = 0; k < cur.count; ++k) {
    const int lagK = cur.lags[k];
    float best = largestCost;
    int from = 0;
    for (int j = 0; j < prev.count; ++j) {
      const int lagJ = prev.lags[j];
      float cost;
      if (lagK > 0) {
        if (lagJ > 0) {
          const float r = std::log(static_cast<float>(lagK) / static_cast<float>(lagJ));
          cost = settings_.jumpWeight *
                 std::fmin(std::fabs(r),
                           std::fmin(std::fabs(r + ln2) + octave, std::fabs(r - ln2) + octave));
        } else {
          cost = toVoiced;
        }
      } else {
        cost = lagJ > 0 ? toUnvoiced : 0.0f;
      }
      const float total = prev.pathCosts[j] + cost;
      if (total < best) {
        best = total;
        from = j;
      }
    }
    cur.pathCosts[k] = cur.localCosts[k] + best;
    cur.backPointers[k] = static_cast<std::int16_t>(from);
  }
}

bool DpTracker::emitFrames(int startNode, int candidate, double rate) {
  const TrackerSettings& s = settings_;
  int count = 0;
  if (startNode != nodes_[oldestNode_].previous) {
    int node = startNode;
    int c = candidate;
    for (;;) {
      if (count == emitted_.capacity) {
        const auto doubled = static_cast<std::size_t>(emitted_.capacity) * 2;
        if (!tryResize(emitted_.f0, doubled) || !tryResize(emitted_.voicing, doubled) ||
            !tryResize(emitted_.level, doubled) || !tryResize(emitted_.peak, doubled)) {
          return false;
        }
        emitted_.capacity = static_cast<int>(doubled);
      }
      const FrameNode& frame = nodes_[node];
      const CandidateRecord& cand = frame.candidates;
      emitted_.level[count] = frame.level;
      emitted_.peak[count] = cand.peaks[c];
      emitted_.voicing[count] = 1.0f;
      const int lag = cand.lags[c];
      if (lag <= 0) {
        emitted_.f0[count] = 0.0f;
        emitted_.voicing[count] = 0.0f;
      } else {
        float refined = static_cast<float>(lag);
        if (lag > s.minLag && lag < s.maxLag) {
          const float* y = frame.correlation.values.data() + (lag - s.minLag - 1);
          const float a = 2.0f * (y[0] + y[2] - 2.0f * y[1]);
          if (std::fabs(a) > 0.000001f) refined = static_cast<float>(lag) + (y[0] - y[2]) / a;
        }
        emitted_.f0[count] = static_cast<float>(rate / refined);
      }
      ++count;
      c = cand.backPointers[c];
      if (node == oldestNode_) break;
      node = frame.previous;
    }
    oldestNode_ = nodes_[startNode].next;
  }
  emitted_.count = count;
  accumulatedFrames_ -= count;
  return true;
}

// The signal step: the decimated block for the coarse pass and the block's
// stationarity track. Null `track` after a message.
bool DpTracker::analyseBlockSignal(TrackerMessages& messages, const float* block, int blockLength,
                                   int blockStep, double rate, bool lastBlock, int frames,
                                   const float*& decimated, const StationarityTrack*& track) {
  const TrackerSettings& s = settings_;
  decimated = block;
  if (s.decimation > 1 && frames > 0) {
    int outputCount = ((frames - 1) * s.stepSamples + s.correlationSpan) / s.decimation;
    decimated = decimator_.downsample(messages, block, blockLength, blockStep, rate, outputCount,
                                      s.decimation, firstBlock_, lastBlock);
    if (decimated == nullptr) {
      messages.push_back({"can't get downsampled data.", ""});
      return false;
    }
  }
  track = stationarity_.computeStationarity(messages, block, rate, blockLength, frames,
                                            s.stepSamples, firstBlock_);
  if (track == nullptr) {
    messages.push_back({"can't get stationarity", ""});
    return false;
  }
  return true;
}

// The candidate step of frame i of the block: a ring node (growing the ring
// when the paths have not merged for too long), its candidates and the best
// path to each of them.
bool DpTracker::addFrame(TrackerMessages& messages, const float* block, const float* decimated,
                         const StationarityTrack& track, int i, bool lastFrameOfBlock) {
  if (currentNode_ == nodes_[oldestNode_].previous) {
    if (growthCount_ > 5) {
      messages.push_back({"too many requests (" + std::to_string(growthCount_) +
                              ") for dynamically allocating space.\n   There may be a problem in "
                              "finding converged path.",
                          ""});
      return false;
    }
    if (!growRing()) return false;
    ++growthCount_;
  }
  FrameNode& node = nodes_[currentNode_];
  node.level = track.level[i];
  const CorrelationResult found = findCandidates(messages, correlator_, block, decimated, i,
                                                 geometry_, node.correlation, peaks_, params_);
  fillCandidates(node, peaks_, found.bestValue);
  CandidateRecord& cand = node.candidates;
  if (firstBlock_ && i == 0) {
    for (int k = 0; k < cand.count; ++k) {
      cand.pathCosts[k] = cand.localCosts[k];
      cand.backPointers[k] = 0;
    }
  } else {
    linkToPrevious(node, nodes_[node.previous], track.stationarity[i], track.levelRatio[i]);
  }
  anyFrame_ = true;
  if (!lastFrameOfBlock) currentNode_ = node.next;
  return true;
}

// Walks back from the newest frame until every candidate's best path runs
// through one candidate of an earlier frame. True with that frame and
// candidate; false when the paths have not merged within the ring.
bool DpTracker::findMergePoint(int& start, int& candidate) {
  const CandidateRecord& cur = nodes_[currentNode_].candidates;
  for (int c = 0; c < cur.count; ++c) pathCandidates_[c] = cur.backPointers[c];
  int node = currentNode_;
  for (;;) {
    node = nodes_[node].previous;
    bool merged = cur.count < 2;
    for (int c = 1; c < cur.count && !merged; ++c) {
      if (pathCandidates_[c] != pathCandidates_[0]) break;
      merged = c == cur.count - 1;
    }
    if (merged) {
      start = node;
      candidate = pathCandidates_[0];
      return true;
    }
    const CandidateRecord& back = nodes_[node].candidates;
    for (int c = 0; c < cur.count; ++c) pathCandidates_[c] = back.backPointers[pathCandidates_[c]];
    if (node == oldestNode_) return false;
  }
}

// The look-back and output step: once enough frames have gathered (or at the
// end), emits the frames up to where the paths merged; at the end, or when
// they have not merged within the longest look-back, follows the best path
// from the newest frame.
bool DpTracker::lookBackAndEmit(int frames, bool lastBlock, double rate) {
  const TrackerSettings& s = settings_;
  accumulatedFrames_ += frames;
  if (!anyFrame_ || (accumulatedFrames_ < s.minBacktrack && !lastBlock)) return true;

  const CandidateRecord& cur = nodes_[currentNode_].candidates;
  int best = 0;
  for (int c = 1; c < cur.count; ++c) {
    if (cur.pathCosts[c] < cur.pathCosts[best]) best = c;
  }
  int start = -1;
  int candidate = 0;
  if (lastBlock || (!findMergePoint(start, candidate) && accumulatedFrames_ >= s.maxBacktrack)) {
    start = currentNode_;
    candidate = best;
  }
  if (start < 0) return true;
  startNode_ = start;
  return emitFrames(start, candidate, rate);
}

int DpTracker::trackBlock(TrackerMessages& messages, const float* block, int blockLength,
                          int blockStep, double rate, bool lastBlock) {
  const int frames = countFrames(blockLength, settings_.blockLead, settings_.stepSamples);
  emitted_.count = 0;

  const float* decimated = nullptr;
  const StationarityTrack* track = nullptr;
  if (!analyseBlockSignal(messages, block, blockLength, blockStep, rate, lastBlock, frames,
                          decimated, track)) {
    return 1;
  }
  if (!firstBlock_ && frames > 0) currentNode_ = nodes_[currentNode_].next;
  for (int i = 0; i < frames; ++i) {
    if (!addFrame(messages, block, decimated, *track, i, i == frames - 1)) return 1;
  }
  if (!lookBackAndEmit(frames, lastBlock, rate)) return 1;
  firstBlock_ = false;
  return 0;
}

void DpTracker::releaseTracking() {
  nodes_ = {};
  pathCandidates_ = {};
  peaks_ = {};
  emitted_ = {};
  stationarity_.release();
  currentNode_ = oldestNode_ = startNode_ = 0;
  accumulatedFrames_ = 0;
}

}  // namespace talvoro
