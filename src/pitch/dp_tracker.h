#pragma once
// The dynamic program over the frames' candidates. Every frame offers its
// voiced candidates and one unvoiced candidate (lag −1); the local cost of a
// voiced candidate is 1 − peak · (1 − lag · perLagCost), of the unvoiced one
// bestValue + unvoicedBias. Transitions, with S the frame's stationarity and Q
// its level ratio:
//   voiced → voiced     jumpWeight · min(|r|, |r ± ln 2| + octaveJumpCost),
//                       r = ln(Lk / Lj)
//   voiced → unvoiced   voicingChangeCost + spectrumChangeWeight·S + levelChangeWeight·Q
//   unvoiced → voiced   voicingChangeCost + spectrumChangeWeight·S + levelChangeWeight/Q
//   unvoiced → unvoiced 0
// The frames live in a ring of FrameNodes; after each block the tracker looks
// back for the frame where all surviving paths merge and emits the frames up
// to it, newest first, so memory stays bounded by the ring. The candidates
// come from a BlockAnalyser; the dynamic program reads nothing of the signal.

#include <cstdint>
#include <vector>

#include "pitch/block_frames.h"
#include "pitch/f0_params.h"
#include "pitch/tracker_messages.h"
#include "pitch/tracker_settings.h"

namespace talvoro {

struct CandidateRecord {
  std::int16_t count = 0;
  std::vector<std::int16_t> lags;
  std::vector<float> peaks;
  std::vector<float> localCosts;
  std::vector<float> f0;
  std::vector<std::int16_t> backPointers;
  std::vector<float> pathCosts;
};

struct FrameNode {
  CandidateRecord candidates;
  float level = 0.0f;
  int next = 0;  // index in the node store
  int previous = 0;
};

// Frames emitted by one block, newest first.
struct EmittedFrames {
  std::vector<float> f0;
  std::vector<float> voicing;
  std::vector<float> level;
  std::vector<float> peak;
  int count = 0;
  int capacity = 0;
};

class DpTracker {
 public:
  // Derives the settings and builds the ring; false when memory runs out.
  bool prepareTracking(const F0Params& params, int sampleRate, int& blockLength, int& blockStep);
  // Links the block's frames into the paths and emits what has settled; 0 on
  // success, 1 after a message (the block's own messages come first).
  int trackBlock(TrackerMessages& messages, const BlockFrames& frames, bool lastBlock);
  void releaseTracking();

  const TrackerSettings& settings() const { return settings_; }
  const EmittedFrames& emitted() const { return emitted_; }

 private:
  bool newFrameNode(int candidateCount);
  bool growRing();
  void fillCandidates(FrameNode& node, const BlockFrames& frames, int frame);
  void linkToPrevious(FrameNode& node, const FrameNode& previous, float stationarity,
                      float levelRatio);
  bool emitFrames(int startNode, int candidate);
  bool addFrame(TrackerMessages& messages, const BlockFrames& frames, int i, bool lastFrameOfBlock);
  bool findMergePoint(int& start, int& candidate);
  bool lookBackAndEmit(int frames, bool lastBlock);

  F0Params params_;
  TrackerSettings settings_;
  std::vector<FrameNode> nodes_;
  int currentNode_ = 0;
  int oldestNode_ = 0;
  int startNode_ = 0;
  int growthCount_ = 0;
  int accumulatedFrames_ = 0;
  bool firstBlock_ = true;
  bool anyFrame_ = false;
  std::vector<std::int32_t> pathCandidates_;
  EmittedFrames emitted_;
};

}  // namespace talvoro
