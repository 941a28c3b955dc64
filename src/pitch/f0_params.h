#pragma once
#include <cstdint>

namespace talvoro {

// Settings of one tracker run. A run never changes them.
struct F0Params {
  float candidateThreshold = 0.3f;    // peak clip, fraction of the frame's best correlation
  float lagPenalty = 0.3f;            // lag penalties
  float pitchJumpWeight = 0.02f;      // voiced-to-voiced transition cost
  float voicingChangeCost = 0.005f;   // fixed part of voicing-change costs
  float levelChangeWeight = 0.5f;     // weight of the level ratio in voicing changes
  float spectrumChangeWeight = 0.5f;  // weight of the stationarity in voicing changes
  float unvoicedBias = 0.0f;          // added to the unvoiced candidate's local cost
  float octaveJumpCost = 0.35f;       // extra cost of halving or doubling
  float expectedF0Hz = 200.0f;        // not read by the analysis
  float expectedF0Weight = 0.0f;      // not read by the analysis
  float f0FloorHz = 100.0f;           // the longest lag
  float f0CeilingHz = 800.0f;         // the shortest lag
  // Between frames; a run steps by it rounded to whole samples, which is the
  // secondsPerFrame every frame time uses (tracker_settings.h).
  float frameIntervalSeconds = 0.01f;
  float correlationWindowSeconds = 0.01f;
  std::int32_t candidateLimit = 20;  // candidates per frame, the unvoiced one included
  std::int32_t spareOption = 0;      // not read by the analysis

  bool operator==(const F0Params&) const = default;
};

}  // namespace talvoro
