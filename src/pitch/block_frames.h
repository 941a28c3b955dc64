#pragma once
// The signal-only result of one block: every frame's level, stationarity and
// level ratio and its candidates (the voiced ones, then the unvoiced one with
// lag −1), each with its local cost and the F0 it stands for. The dynamic
// program needs nothing else of the signal, so blocks can be analysed apart
// from it and ahead of it.

#include <cstdint>
#include <vector>

#include "pitch/tracker_messages.h"

namespace talvoro {

// A message and the frame whose analysis left it (−1: the block's signal step).
struct FrameMessage {
  int frame = -1;
  TrackerMessage message;
};

struct BlockFrames {
  int frameCount = 0;
  int stride = 0;  // room for candidates per frame: the candidate limit
  std::vector<float> level;
  std::vector<float> stationarity;
  std::vector<float> levelRatio;
  std::vector<std::int16_t> candidateCount;
  // Frame f's candidates are entries f · stride .. f · stride + count − 1.
  std::vector<std::int16_t> lags;
  std::vector<float> peaks;
  std::vector<float> localCosts;
  std::vector<float> f0;  // Hz with the lag refined between its neighbours, 0 for unvoiced
  std::vector<FrameMessage> messages;  // in the order they arose
  bool signalFailed = false;           // the signal step failed; `messages` say why
};

}  // namespace talvoro
