#pragma once
// Spectral stationarity of every frame of a block: the 30 ms window of the
// frame (Hanning, pre-emphasis 0.4, stability 30) is compared with the window
// 20 ms earlier by the inverse-filter distance d = D − 0.8, giving 0.2 / d
// (about 1 for equal spectra, smaller as they differ), together with the
// frame's windowed level and its ratio (level + 0.001) / earlier level.
//
// The earlier window's analysis comes from a SpectrumMemory of the last
// A20 / step frames; windows reaching back before the block start come from an
// overlap memory of A20 + A30 samples carried over from the previous block.
// One StationarityAnalyser belongs to one tracker.

#include <array>
#include <cstdint>
#include <vector>

#include "pitch/linear_prediction.h"
#include "pitch/signal_windows.h"

namespace talvoro {

// The analyses of the last N frames, oldest first.
class SpectrumMemory {
 public:
  static constexpr int entrySize = maxLpcOrder + 3;  // r[0 .. 100], error, level

  bool reset(int entries);
  void release();
  int entries() const { return entries_; }
  void rememberSpectrum(const float* r, int order, float error, float level);
  bool oldestSpectrum(float* r, int order, float& error, float& level) const;

 private:
  std::vector<float> data_;
  int entries_ = 0;
  int oldest_ = 0;
};

struct StationarityTrack {
  std::vector<float> stationarity;
  std::vector<float> level;
  std::vector<float> levelRatio;
  int capacity = 0;
};

class StationarityAnalyser {
 public:
  explicit StationarityAnalyser(const SignalKernels& kernels)
      : kernels_(&kernels), windows_(kernels), predictor_(kernels) {}

  SpectrumMemory& memory() { return memory_; }

  // The track of the block's frames, or null when it cannot be had.
  const StationarityTrack* computeStationarity(TrackerMessages& messages, const float* block,
                                               double rate, int blockLength, int frameCount,
                                               int step, bool firstBlock);

  // Carries the memories over a block that is not the first without
  // measuring its frames: the spectra of its last frames and the samples
  // before the next block, as computeStationarity of the block leaves them.
  // False, with nothing carried that the full measure would not carry,
  // when the block's frames do not allow the short way.
  bool carryOver(TrackerMessages& messages, const float* block, double rate, int blockLength,
                 int frameCount, int step);

  float compareSpectra(TrackerMessages& messages, int order, int n, const float* earlier,
                       const float* current, float& level, float& levelRatio, float preemphasis,
                       float stability, int type, bool start);

  void release();

 private:
  // The window lengths at a rate and the prediction order (capped, with a message).
  struct Lengths {
    int a20 = 0;
    int a30 = 0;
    int offset = 0;
    int nmem = 0;
    int order = 0;
  };
  static Lengths lengths(TrackerMessages& messages, double rate);
  // A window's autocorrelation, normalised error and level.
  struct Spectrum {
    std::array<float, maxLpcOrder + 1> r{};
    float error = 0.0f;
    float level = 0.0f;
  };
  enum class FrameKind : std::uint8_t {
    compares,            // with the window 20 ms earlier
    starts,              // the first window of the signal
    comparesUnmeasured,  // as the two above, for a window the prediction refused
    startsUnmeasured,
    fixed,      // before the first whole window: fixed values
    untouched,  // its window runs past the block
  };
  float compareWithEarlier(int order, const float* a, const float* r, float error, float level,
                           const Spectrum* measured, float& levelRatio, bool start);
  void measureWindow(TrackerMessages& messages, int order, int n, const float* window, float* a,
                     float* r, float& error, float& level, float preemphasis, float stability,
                     int type);
  bool prepareTrack(int frameCount, int nmem, bool firstBlock);
  void keepTail(const float* block, int blockLength, int nextStart, int half);

  const SignalKernels* kernels_;
  SignalWindows windows_;
  LinearPredictor predictor_;
  SpectrumMemory memory_;
  StationarityTrack track_;
  std::vector<float> overlap_;
  bool haveTrack_ = false;
  // The block's frames between measuring and comparing their windows.
  std::vector<FrameKind> kinds_;
  std::vector<float> spectra_;      // r[0 .. order] of each frame
  std::vector<float> predictors_;   // a[0 .. order]
  std::vector<float> reflections_;  // the recursion's reflection coefficients
  std::vector<float> errors_;
  std::vector<Spectrum> earlier_;  // without a memory: the windows 20 ms earlier
};

}  // namespace talvoro
