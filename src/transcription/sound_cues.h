#pragma once
// Measures of the sound at the tracks' frames, read off the recording's
// samples, that tell where a syllable's vowel starts. Frame k is centred on
// sample round(k · frameSamples).
//
//   frameLevels:  L[k] = 10 log10(ε + (1/N) Σ x[j]²) dB over the N samples of a
//                 25 ms window centred on frame k (ε = 1: digital silence
//                 reads 0 dB instead of −∞)
//   levelRise:    R[k] = L[k + 1] − L[k − 1] dB, 0 at the ends
//   spectralChange: D[k] = (10 / ln 10) · √(2 Σ_{i=1..12} (c_i[k + 1] − c_i[k − 1])²) dB,
//                 the cepstral distance between the spectral envelopes of the
//                 frames on either side of k, 0 at the ends; c_i are the
//                 cepstra of a 12th-order all-pole envelope (autocorrelation
//                 method, 25 ms Hamming window, pre-emphasis 0.97) of the
//                 signal averaged down to 8-12 kHz (the formants a vowel is
//                 told by lie below 4 kHz)
//   noiseFloor:   the recording's noise, heard in its pauses: the floor
//                 F = 5th percentile of L; N = median of D[k] over the
//                 unvoiced frames with L[k] <= F + 6 dB (what noise alone
//                 moves the envelope by; digital silence gives 0, as does a
//                 recording without such frames); and how far F lies below
//                 the median L of the voiced frames (the signal-to-noise ratio)
//   vowelBandShare: B[k] = L_b[k] − L_a[k] dB, where L_a is L of the signal
//                 averaged down to 10-20 kHz (means of ⌊rate / 10 kHz⌋
//                 samples, at least one; frame k centred on its sample
//                 round(k · frameSamples / that many)) and L_b is L of that signal through
//                 a 2nd-order Butterworth high-pass at 1 kHz and a 2nd-order
//                 Butterworth low-pass at 4 kHz (bilinear transform; the
//                 low-pass left out when 4 kHz is not below the Nyquist
//                 rate): the share of the level that lies where an open
//                 vowel's second and third formants are, and which the murmur
//                 of a nasal or an /l/ lacks
//   dipWobble:    W(i, near, far) = min over both sides s of
//                 (max − min of v over frames i ± near .. i ± far on side s);
//                 how much a level wobbles anyway around a dip at i

#include <cstdint>
#include <span>
#include <vector>

namespace talvoro {

// The samples the proposals may listen to; empty when only the tracks are known.
struct ProposalSignal {
  std::span<const float> samples;  // in any fixed scale (the tracker's samples)
  int sampleRate = 0;
  double frameSamples = 0.0;  // samples from one frame to the next
  bool usable() const { return !samples.empty() && sampleRate > 0 && frameSamples > 0.0; }
};

// L[k] for frames 0 .. frameCount − 1; empty when the signal is not usable.
std::vector<float> frameLevels(const ProposalSignal& signal, std::int32_t frameCount);

// D[k] for frames 0 .. frameCount − 1; empty when the signal is not usable.
std::vector<float> spectralChange(const ProposalSignal& signal, std::int32_t frameCount);

// B[k] for frames 0 .. frameCount − 1; empty when the signal is not usable.
std::vector<float> vowelBandShare(const ProposalSignal& signal, std::int32_t frameCount);

struct NoiseFloor {
  double change = 0.0;      // N, dB
  double belowVoice = 0.0;  // dB from F up to the voiced frames' median level
};

// The noise floor over the frames `levels` and `change` share; `f0` tells the
// voiced frames (Hz, 0 unvoiced), frames past its end count as unvoiced.
// Zeros when there are no frames or no voiced frame.
NoiseFloor noiseFloor(std::span<const float> levels, std::span<const float> change,
                      std::span<const float> f0);

// R[k] for every frame of `levels`.
std::vector<float> levelRise(std::span<const float> levels);

// W(i, near, far) over any per-frame level `v`; sides that lie outside `v`
// are left out, and 0 when neither side has a frame.
double dipWobble(std::span<const double> v, std::ptrdiff_t i, std::ptrdiff_t near,
                 std::ptrdiff_t far);

}  // namespace talvoro
