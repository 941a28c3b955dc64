#include "pitch/dp_tracker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pitch/scratch_storage.h"

namespace talvoro {

namespace {

// The largest finite float, the starting value of the search for a minimum.
constexpr float largestCost = 3.4028235e38f;

}  // namespace

// Each list gets its full length here, so filling a frame later needs no allocation. A failed
// allocation becomes false instead of an exception, and the node is appended only once complete.
bool DpTracker::newFrameNode(int candidateCount) {
  try {
    FrameNode node;
    const auto n = static_cast<std::size_t>(candidateCount);
    node.candidates.lags.assign(n, 0);
    node.candidates.peaks.assign(n, 0.0f);
    node.candidates.localCosts.assign(n, 0.0f);
    node.candidates.f0.assign(n, 0.0f);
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

  // The ring.
  nodes_.clear();
  // Links are indices, not pointers, because nodes_ may move when it grows. With four nodes, node
  // 3 leads to 0 and node 0 back to 3.
  for (int k = 0; k < s.ringSize; ++k) {
    if (!newFrameNode(params.candidateLimit)) return false;
    nodes_[k].next = (k + 1) % s.ringSize;
    nodes_[k].previous = (k + s.ringSize - 1) % s.ringSize;
  }
  currentNode_ = 0;
  oldestNode_ = 0;
  startNode_ = 0;
  growthCount_ = 0;

  // The lists and the result arrays.
  const auto ring = static_cast<std::size_t>(s.ringSize);
  if (!tryAssign(pathCandidates_, static_cast<std::size_t>(params.candidateLimit), 0) ||
      !tryResize(emitted_.f0, ring) || !tryResize(emitted_.voicing, ring) ||
      !tryResize(emitted_.level, ring) || !tryResize(emitted_.peak, ring)) {
    return false;
  }
  emitted_.capacity = s.ringSize;
  emitted_.count = 0;

  firstBlock_ = true;
  anyFrame_ = false;
  accumulatedFrames_ = 0;
  blockLength = s.blockLength;
  blockStep = s.blockStep;
  return true;
}

// Splices ringSize new nodes in after the current one. With nodes 0 to 3 and the current node 3,
// the order becomes 3, 4, 5, 6, 7, 0, so the frames already stored keep their neighbours. All
// nodes are allocated before any link changes.
bool DpTracker::growRing() {
  const int size = settings_.ringSize;
  const int first = static_cast<int>(nodes_.size());
  for (int k = 0; k < size; ++k) {
    if (!newFrameNode(params_.candidateLimit)) return false;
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

// A frame's candidates start at frame * stride in the block's flat arrays: frame 3 with stride 20
// starts at 60. The count must not exceed candidateLimit, the length of the node's lists.
void DpTracker::fillCandidates(FrameNode& node, const BlockFrames& frames, int frame) {
  CandidateRecord& c = node.candidates;
  const auto base = static_cast<std::size_t>(frame) * static_cast<std::size_t>(frames.stride);
  const int n = frames.candidateCount[static_cast<std::size_t>(frame)];
  std::copy_n(frames.lags.begin() + base, n, c.lags.begin());
  std::copy_n(frames.peaks.begin() + base, n, c.peaks.begin());
  std::copy_n(frames.localCosts.begin() + base, n, c.localCosts.begin());
  std::copy_n(frames.f0.begin() + base, n, c.f0.begin());
  c.count = static_cast<std::int16_t>(n);
  node.level = frames.level[static_cast<std::size_t>(frame)];
}

// Gives each current candidate its cheapest predecessor; a lag of 0 or less counts as unvoiced.
// The level ratio works in opposite directions: 0.5 halves the level term for turning unvoiced and
// doubles it for turning voiced, so it must not be zero.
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
          // The cost grows with the log ratio of the lags, but a jump near an octave can be had
          // for the octave cost instead. With ln2 about 0.693, going from lag 200 to 100 gives r =
          // -0.693, and the r + ln2 branch leaves only octave.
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
      // Strictly smaller, so the earliest predecessor wins a tie.
      if (total < best) {
        best = total;
        from = j;
      }
    }
    cur.pathCosts[k] = cur.localCosts[k] + best;
    cur.backPointers[k] = static_cast<std::int16_t>(from);
  }
}

// Follows the back pointers from startNode to the oldest node, so index 0 of the emitted arrays is
// the newest frame and time runs backwards. A failed allocation returns before oldestNode_ or the
// count is changed.
bool DpTracker::emitFrames(int startNode, int candidate) {
  int count = 0;
  // A start just before the oldest node is taken to mean that nothing new is settled, and the
  // count becomes 0.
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
      emitted_.voicing[count] = cand.lags[c] <= 0 ? 0.0f : 1.0f;
      emitted_.f0[count] = cand.f0[c];
      ++count;
      c = cand.backPointers[c];
      if (node == oldestNode_) break;
      node = frame.previous;
    }
    // The emitted nodes are free from here on; the next output begins at the frame after
    // startNode.
    oldestNode_ = nodes_[startNode].next;
  }
  emitted_.count = count;
  accumulatedFrames_ -= count;
  return true;
}

// The candidate step of frame i of the block: a ring node (growing the ring
// when the paths have not merged for too long), its candidates and the best
// path to each of them.
bool DpTracker::addFrame(TrackerMessages& messages, const BlockFrames& frames, int i,
                         bool lastFrameOfBlock) {
  if (currentNode_ == nodes_[oldestNode_].previous) {
    if (growthCount_ > 5) {
      messages.push_back(
          trackerMessage(MessageKind::trackerTooManyRequests, {static_cast<double>(growthCount_)}));
      return false;
    }
    if (!growRing()) return false;
    ++growthCount_;
  }
  for (const FrameMessage& m : frames.messages) {
    if (m.frame == i) messages.push_back(m.message);
  }
  FrameNode& node = nodes_[currentNode_];
  fillCandidates(node, frames, i);
  CandidateRecord& cand = node.candidates;
  if (firstBlock_ && i == 0) {
    for (int k = 0; k < cand.count; ++k) {
      cand.pathCosts[k] = cand.localCosts[k];
      cand.backPointers[k] = 0;
    }
  } else {
    linkToPrevious(node, nodes_[node.previous], frames.stationarity[i], frames.levelRatio[i]);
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
  // pathCandidates_[c] holds the candidate that the path ending in c passes through at the node
  // under test. Back pointers 2, 2, 2 merge one frame back at candidate 2; with 2, 1, 2 the walk
  // goes on.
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
    // Checked after the node has been tested, so the oldest frame can still be the merge point.
    if (node == oldestNode_) return false;
  }
}

// The look-back and output step: once enough frames have gathered (or at the
// end), emits the frames up to where the paths merged; at the end, or when
// they have not merged within the longest look-back, follows the best path
// from the newest frame.
bool DpTracker::lookBackAndEmit(int frames, bool lastBlock) {
  const TrackerSettings& s = settings_;
  accumulatedFrames_ += frames;
  // Short blocks only add to the count until minBacktrack is reached; their frames come out with a
  // later block.
  if (!anyFrame_ || (accumulatedFrames_ < s.minBacktrack && !lastBlock)) return true;

  const CandidateRecord& cur = nodes_[currentNode_].candidates;
  int best = 0;
  for (int c = 1; c < cur.count; ++c) {
    if (cur.pathCosts[c] < cur.pathCosts[best]) best = c;
  }
  int start = -1;
  int candidate = 0;
  // The last block skips the merge search and emits everything along the cheapest path. Otherwise
  // start stays -1 when no merge is found, and output is put off until maxBacktrack forces a
  // choice.
  if (lastBlock || (!findMergePoint(start, candidate) && accumulatedFrames_ >= s.maxBacktrack)) {
    start = currentNode_;
    candidate = best;
  }
  if (start < 0) return true;
  startNode_ = start;
  return emitFrames(start, candidate);
}

// Returns 0 on success and 1 on failure. Messages with a negative frame number belong to the block
// as a whole and go out before those of its frames. The emitted arrays hold this block's output
// only until the next call resets the count.
int DpTracker::trackBlock(TrackerMessages& messages, const BlockFrames& frames, bool lastBlock) {
  emitted_.count = 0;
  for (const FrameMessage& m : frames.messages) {
    if (m.frame < 0) messages.push_back(m.message);
  }
  if (frames.signalFailed) return 1;
  const int count = frames.frameCount;
  if (!firstBlock_ && count > 0) currentNode_ = nodes_[currentNode_].next;
  for (int i = 0; i < count; ++i) {
    if (!addFrame(messages, frames, i, i == count - 1)) return 1;
  }
  if (!lookBackAndEmit(count, lastBlock)) return 1;
  firstBlock_ = false;
  return 0;
}

// Leaves no nodes behind, so prepareTracking has to run again before the next trackBlock.
void DpTracker::releaseTracking() {
  nodes_ = {};
  pathCandidates_ = {};
  emitted_ = {};
  currentNode_ = oldestNode_ = startNode_ = 0;
  accumulatedFrames_ = 0;
}

}  // namespace talvoro
