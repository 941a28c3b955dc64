#pragma once
// Runs a PitchTracker on generated samples the way the voice project does
// (first sample 0, end sample = capacity = sample count).

#include <vector>

#include "pitch/pitch_tracker.h"
#include "support/synth_voice.h"

namespace talvoro::testing {

// The samples rounded to 16 bits, as a recording holds them.
inline SignalBuffer makeSignal(const std::vector<float>& samples, int rate) {
  SignalBuffer signal;
  signal.sampleRate = rate;
  signal.firstSample = 0;
  signal.endSample = static_cast<std::int32_t>(samples.size());
  signal.capacity = static_cast<std::int32_t>(samples.size());
  const std::vector<std::int16_t> pcm = pcm16(samples);
  signal.samples.assign(pcm.begin(), pcm.end());
  return signal;
}

// A run with the fractions its progress callback received.
struct RecordedRun {
  TrackerRun result;
  std::vector<double> progress;

  bool succeeded() const { return result.succeeded; }
  const TrackerMessages& messages() const { return result.messages; }
};

inline RecordedRun runRecorded(PitchTracker& tracker, const SignalBuffer& signal) {
  RecordedRun recorded;
  recorded.result =
      tracker.run(signal, [&recorded](double fraction) { recorded.progress.push_back(fraction); });
  return recorded;
}

// Frames k whose time k · step / rate lies in [from, to) seconds.
inline bool frameIn(int k, int step, int rate, double from, double to) {
  const double t = static_cast<double>(k) * step / rate;
  return t >= from && t < to;
}

}  // namespace talvoro::testing
