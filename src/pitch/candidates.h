#pragma once
// Pitch-period candidates of one frame: a coarse correlation over the whole lag
// range on the decimated signal, its peaks interpolated to the full rate (with
// a penalty growing with the lag), then a fine correlation in seven-lag
// neighbourhoods of those lags, whose peaks are the frame's candidates. At most
// candidateLimit − 1 survive, largest first, leaving room for the unvoiced one.

#include <vector>

#include "pitch/correlation.h"
#include "pitch/f0_params.h"

namespace talvoro {

// Peak values with their lags; `capacity` is maxPeaks.
struct PeakList {
  std::vector<float> values;
  std::vector<int> lags;
  int count = 0;
  int capacity = 0;
};

// Peaks of record.values[0 .. lagCount − 1] above threshold · bestValue, at
// indices 1 .. lagCount − 3, in increasing lag order.
void pickPeaks(const CorrelationRecord& record, PeakList& peaks, int lagCount, float threshold);

// When count ≥ candidateLimit, keeps the candidateLimit − 1 largest peaks in
// decreasing order (equal values keep their order).
void limitCandidates(PeakList& peaks, int candidateLimit);

struct FrameGeometry {
  int step = 0;        // frame step in samples
  int window = 0;      // W, correlation window in samples
  int decimation = 1;  // D
  int minLag = 0;
  int lagCount = 0;
};

// Candidates of frame i; the record ends up describing the fine pass.
CorrelationResult findCandidates(TrackerMessages& messages, Correlator& correlator,
                                 const float* block, const float* decimated, int frame,
                                 const FrameGeometry& geometry, CorrelationRecord& record,
                                 PeakList& peaks, const F0Params& params);

}  // namespace talvoro
