#pragma once
// The octave check: finds the runs of frames whose F0 the tracker reported an
// octave off, from the signal itself, and says how to fix them. It reads the
// signal and an F0 track and changes nothing; applying its result is the
// caller's edit.
//
// Per voiced frame two measures of different kinds weigh the reported F0 f
// against 2f and f/2 (see octave_measures.h). The odd-harmonic share: a true
// pitch of 2f leaves the odd harmonics of f silent, so their share of the
// energy is near 0; a true pitch of f/2 shows as odd harmonics of f/2 that a
// voice at f cannot have. The repeat ratio: a voice whose true period is the
// shorter of two lags repeats after it about as well as after the longer,
// while a formant on an even harmonic, which lowers the odd share of a
// correct note, leaves the signal repeating clearly worse after half its
// period. A path search over each voiced run then chooses one of three octave
// states per frame (as reported, doubled, halved); its switching cost keeps a
// note in one octave and lets a sung octave leap with its harmonics intact
// through. A jump between neighbouring frames costs nothing where one of them
// does not repeat after its reported period at all and reports a pitch
// unrelated to the other's by octaves (noise or a consonant): such a frame
// does not hold the end of a stretch in the wrong octave. A stretch it
// changes is kept only when each measure on its own favours the change and
// the change gains the path a clear margin; when the measures disagree the
// frames stay as reported. Last, a glitch of up to three frames an octave off
// its neighbours on both sides, which agree with each other and whose own
// measures (or an agreed change) hold them where they are, is moved to their
// octave: a voice does not leap an octave and back so quickly, and such
// frames straddle a consonant or a rough onset.

#include <cstdint>
#include <vector>

#include "pitch/f0_params.h"
#include "pitch/signal_buffer.h"

namespace talvoro {

// Where the frames lie in the signal and which F0 the analysis allowed.
struct OctaveCheckSetup {
  int stepSamples = 0;       // frame k's window starts at sample k · stepSamples
  int windowSamples = 0;     // the frame's own analysis window; its middle is the frame's centre
  float f0FloorHz = 0.0f;    // nothing is halved below it
  float f0CeilingHz = 0.0f;  // doubling above it needs clearer evidence
};

// The frames of a track that `params` produced from a signal at `sampleRate`,
// and its limits. A step of 0 (frame interval not usable) makes the check
// find nothing.
OctaveCheckSetup octaveCheckSetup(const F0Params& params, int sampleRate);

// Frames firstFrame .. endFrame − 1 whose F0 is to be multiplied by `factor`
// (2 or 0.5).
struct OctaveFix {
  std::int32_t firstFrame = 0;
  std::int32_t endFrame = 0;
  float factor = 1.0f;

  bool operator==(const OctaveFix&) const = default;
};

// What the signal says about one voiced frame with reported F0 f (period T
// samples): periodicity ρ at T/2, T and 2T (octave_measures.h).
struct OctaveEvidence {
  bool measured = false;  // false when the frame's span leaves the signal
  float atHalfPeriod = 0.0f;
  float atPeriod = 0.0f;
  float atDoublePeriod = 0.0f;
};

OctaveEvidence measureOctaveEvidence(const SignalBuffer& signal, const OctaveCheckSetup& setup,
                                     std::int32_t frame, float f0);

// The fixes for frames first .. end − 1 of `f0` (Hz, 0 unvoiced), clamped to
// the track, in frame order, never overlapping. Runs are judged whole: a
// voiced run that the range cuts is judged with its frames outside the range
// as context, and only its frames inside the range are fixed.
std::vector<OctaveFix> findOctaveErrors(const SignalBuffer& signal, const std::vector<float>& f0,
                                        const OctaveCheckSetup& setup, std::int32_t first,
                                        std::int32_t end);

// Frames and runs that `fixes` change.
struct OctaveFixCount {
  std::int32_t frames = 0;
  std::int32_t runs = 0;
};
OctaveFixCount countOctaveFixes(const std::vector<OctaveFix>& fixes);

}  // namespace talvoro
