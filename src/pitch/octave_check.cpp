#include "pitch/octave_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pitch/octave_measures.h"
#include "pitch/tracker_settings.h"

namespace talvoro {
namespace {

// The check's settings, chosen by measurement on generated singing (see
// tests/pitch/octave_check_quality_test.cpp for the table they give).
namespace tuning {
// Analysis windows hold whole periods of the reported F0 and at least 15 ms.
constexpr double minimumWindowSeconds = 0.015;
constexpr int minimumWindowPeriods = 2;
// Evidence is measured on every second frame of a steady stretch, every
// fourth where the last measured frame left no doubt (every vote of both
// measures fully against a change); a frame whose F0 is more than 2 % off
// the last measured one is measured itself.
constexpr int evidenceHop = 2;
constexpr int clearEvidenceHop = 4;
constexpr float evidenceReuseTolerance = 0.02f;
// Odd-harmonic share of f below which 2f is the likelier pitch, and the
// clearer gap asked for when 2f lies above the ceiling.
constexpr float doubleBelowShare = 0.08f;
constexpr float doubleAboveCeilingBelowShare = 0.06f;
// Odd-harmonic share of f/2 above which f/2 is the likelier pitch, raised by
// this part of the aperiodic energy at 2T: in a breathy or noisy high voice
// the share of f/2 scatters by about the aperiodic part, while a voice that
// truly sings at f/2 repeats cleanly after 2T.
constexpr float halveAboveShare = 0.04f;
constexpr float halveAperiodicWeight = 0.5f;
// Share difference that makes a frame's vote full (±1).
constexpr float shareScale = 0.04f;
// The second measure, of another kind: the repeat ratio (octave_measures.h)
// of the shorter period of a pair over the longer. Where the shorter period
// is a period of the voice the ratio stays near 1 (breath noise, coloured by
// the formants, spreads it up to about 1.6); where it is not, the harmonics
// it misses raise it above 2.5 however they are weighted, so a formant on an
// even harmonic, which lowers the odd share, does not fool it. The ratio at
// which the measure has no preference, and the distance from it that makes
// a vote full.
constexpr float repeatNeutralRatio = 2.0f;
constexpr float repeatRatioScale = 0.5f;
// A stretch the path search changes is kept only when each measure on its
// own favours it (its mean vote over the stretch is below 0) and their mean
// vote together is at most minus this margin.
constexpr float agreementMargin = 0.25f;
// ... and when changing it gains the path at least this much over leaving
// it as reported: its votes, less the switches in and out, plus the octave
// jumps to its neighbours it removes. The frames whose windows straddle a
// sung leap may favour moving the leap by a few frames, which gains about
// nothing; a single frame an octave off its neighbours, fully favoured,
// gains 2.
constexpr float minimumGain = 1.0f;
// A glitch: a stretch of at most this many frames inside a run an octave
// (within this many octaves of one) from its neighbours on both sides, which
// agree with each other within the last figure. A neighbour left as
// reported is settled when its measures' mean vote against moving it to the
// glitch's octave is at least settledCost.
constexpr std::size_t longestGlitchFrames = 3;
constexpr float octaveTolerance = 0.25f;
constexpr float neighbourAgreement = 0.1f;
constexpr float settledCost = 0.5f;
// Below this periodicity at the reported period a frame carries no vote for
// doubling, below it at twice the period none for halving.
constexpr float minimumPeriodicity = 0.5f;
// Below this periodicity at the reported period the reported F0 is no pitch
// of the signal at all (noise, a consonant); a jump from such a frame to a
// neighbour it is not an octave relation of costs nothing (jumpCostBetween).
constexpr float pitchedAbovePeriodicity = 0.3f;
// Path costs: entering or leaving a state, and each octave the corrected
// contour jumps between neighbouring frames. A jump costs more than a switch,
// so a run an octave off its neighbours is pulled back; a sung leap keeps its
// octave because its frames vote against the switch.
constexpr float switchCost = 1.0f;
constexpr float jumpCostPerOctave = 1.5f;
}  // namespace tuning

enum State { asReported = 0, doubled = 1, halved = 2, stateCount = 3 };
constexpr std::array<float, stateCount> stateFactor = {1.0f, 2.0f, 0.5f};
constexpr std::array<float, stateCount> stateOctaves = {0.0f, 1.0f, -1.0f};
constexpr float impossible = std::numeric_limits<float>::infinity();

float shareVote(float margin) { return std::clamp(margin / tuning::shareScale, -1.0f, 1.0f); }

// The repeat measure's vote against the shorter of two periods being a
// period of the voice, from the periodicity after each: negative where the
// signal repeats after the shorter one about as well as after the longer.
float repeatVote(float atShorter, float atLonger) {
  const float ratio = repeatRatio(atShorter, atLonger);
  return std::clamp((ratio - tuning::repeatNeutralRatio) / tuning::repeatRatioScale, -1.0f, 1.0f);
}

// What each measure says about each state at one frame: negative where it
// favours the state. The reported state gets no votes: the others are
// judged against it.
struct FrameVotes {
  std::array<float, stateCount> share{};
  std::array<float, stateCount> repeat{};
  bool halvingAllowed = true;  // f/2 lies on or above the floor
  bool pitched = false;        // the signal repeats after the reported period at all
};

FrameVotes frameVotes(const OctaveEvidence& e, float f0, const OctaveCheckSetup& setup) {
  FrameVotes votes;
  votes.halvingAllowed = f0 * 0.5f >= setup.f0FloorHz;
  if (!e.measured) return votes;
  votes.pitched = e.atPeriod >= tuning::pitchedAbovePeriodicity;
  // A voice whose period is T/2 repeats after T too.
  if (e.atPeriod >= tuning::minimumPeriodicity) {
    const float oddOfF = oddShare(e.atPeriod, e.atHalfPeriod);
    const float doubleLimit = f0 * 2.0f > setup.f0CeilingHz ? tuning::doubleAboveCeilingBelowShare
                                                            : tuning::doubleBelowShare;
    votes.share[doubled] = shareVote(oddOfF - doubleLimit);
    votes.repeat[doubled] = repeatVote(e.atHalfPeriod, e.atPeriod);
  }
  // One whose period is 2T repeats after 2T, whatever it does after T: a
  // track doubled by hand reports a period after which the signal need not
  // repeat at all.
  if (votes.halvingAllowed && e.atDoublePeriod >= tuning::minimumPeriodicity) {
    const float oddOfHalf = oddShare(e.atDoublePeriod, e.atPeriod);
    const float aperiodic = 1.0f - std::max(e.atDoublePeriod, 0.0f);
    const float halveLimit = tuning::halveAboveShare + tuning::halveAperiodicWeight * aperiodic;
    votes.share[halved] = shareVote(halveLimit - oddOfHalf);
    // Halving asks that T is not a period of the voice where 2T is.
    votes.repeat[halved] = -repeatVote(e.atPeriod, e.atDoublePeriod);
  }
  return votes;
}

// Whether every vote of a frame is fully against leaving its reported octave.
bool leavesNoDoubt(const FrameVotes& votes) {
  for (const State s : {doubled, halved}) {
    if (votes.share[s] < 1.0f || votes.repeat[s] < 1.0f) return false;
  }
  return true;
}

// Local cost of each state at one frame: the mean of the two measures' votes.
std::array<float, stateCount> localCosts(const FrameVotes& votes) {
  std::array<float, stateCount> cost{};
  for (int s = 0; s < stateCount; ++s) cost[s] = 0.5f * (votes.share[s] + votes.repeat[s]);
  if (!votes.halvingAllowed) cost[halved] = impossible;
  return cost;
}

// The cost per octave of a jump between neighbouring frames: none where one
// of them reports an F0 that is no period of the signal and unrelated to
// its neighbour's by octaves (noise or a consonant reported at some other
// pitch): it says nothing about which octave the neighbour belongs in.
float jumpCostBetween(const std::vector<FrameVotes>& votes, const std::vector<float>& f0,
                      std::size_t a, std::size_t b) {
  if (votes[a].pitched && votes[b].pitched) return tuning::jumpCostPerOctave;
  const float octaves = std::log2(f0[b] / f0[a]);
  const bool related = std::fabs(octaves - std::round(octaves)) <= tuning::octaveTolerance;
  return related ? tuning::jumpCostPerOctave : 0.0f;
}

// The cheapest state sequence over one voiced run (Viterbi).
std::vector<State> bestPath(const std::vector<std::array<float, stateCount>>& costs,
                            const std::vector<FrameVotes>& votes, const std::vector<float>& f0) {
  const std::size_t n = costs.size();
  std::vector<std::array<std::uint8_t, stateCount>> from(n);
  // A run that starts changed pays for the switch as well: a short run
  // needs as clear a margin as a stretch inside a longer one.
  std::array<float, stateCount> total = costs[0];
  for (int s = 0; s < stateCount; ++s) {
    if (s != asReported) total[s] += tuning::switchCost;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const float reportedJump = std::log2(f0[k] / f0[k - 1]);
    const float jumpCost = jumpCostBetween(votes, f0, k - 1, k);
    std::array<float, stateCount> next{};
    for (int s = 0; s < stateCount; ++s) {
      float best = impossible;
      int bestFrom = asReported;
      for (int p = 0; p < stateCount; ++p) {
        if (total[p] == impossible) continue;
        const float jump = std::fabs(reportedJump + stateOctaves[s] - stateOctaves[p]);
        const float c = total[p] + (s == p ? 0.0f : tuning::switchCost) + jumpCost * jump;
        if (c < best) {
          best = c;
          bestFrom = p;
        }
      }
      next[s] = best + costs[k][s];
      from[k][s] = static_cast<std::uint8_t>(bestFrom);
    }
    total = next;
  }
  std::vector<State> path(n);
  int s = asReported;
  for (int t = 1; t < stateCount; ++t) {
    if (total[t] < total[s]) s = t;
  }
  for (std::size_t k = n; k-- > 0;) {
    path[k] = static_cast<State>(s);
    s = from[k][s];
  }
  return path;
}

// Whether both measures favour `state` over frames first .. end − 1 of a
// run by a clear margin.
bool measuresAgree(const std::vector<FrameVotes>& votes, std::size_t first, std::size_t end,
                   State state) {
  float share = 0.0f;
  float repeat = 0.0f;
  for (std::size_t k = first; k < end; ++k) {
    share += votes[k].share[state];
    repeat += votes[k].repeat[state];
  }
  const float limit = -tuning::agreementMargin * static_cast<float>(end - first);
  return share < 0.0f && repeat < 0.0f && 0.5f * (share + repeat) <= limit;
}

// What changing frames first .. end − 1 of a run to `state` gains the path
// over leaving them as reported, its neighbours as reported.
float stretchGain(const std::vector<std::array<float, stateCount>>& costs,
                  const std::vector<FrameVotes>& votes, const std::vector<float>& f0,
                  std::size_t first, std::size_t end, State state) {
  float gain = 0.0f;
  for (std::size_t k = first; k < end; ++k) gain -= costs[k][state];
  // Entering costs a switch at the run's start too; leaving one at its end
  // does not.
  gain -= tuning::switchCost * (end < f0.size() ? 2.0f : 1.0f);
  const auto jumpSaved = [&](std::size_t before, std::size_t after, float octaves) {
    const float jump = std::log2(f0[after] / f0[before]);
    return jumpCostBetween(votes, f0, before, after) *
           (std::fabs(jump) - std::fabs(jump + octaves));
  };
  if (first > 0) gain += jumpSaved(first - 1, first, stateOctaves[state]);
  if (end < f0.size()) gain += jumpSaved(end - 1, end, -stateOctaves[state]);
  return gain;
}

// The states the path search chose for one voiced run, kept only on the
// stretches on which the measures agree and that gain the path a clear
// margin; the other frames stay as reported.
std::vector<State> agreedStates(const std::vector<State>& path,
                                const std::vector<FrameVotes>& votes,
                                const std::vector<std::array<float, stateCount>>& costs,
                                const std::vector<float>& f0) {
  std::vector<State> states(path.size(), asReported);
  for (std::size_t k = 0; k < path.size();) {
    std::size_t e = k;
    while (e < path.size() && path[e] == path[k]) ++e;
    if (path[k] != asReported && measuresAgree(votes, k, e, path[k]) &&
        stretchGain(costs, votes, f0, k, e, path[k]) >= tuning::minimumGain) {
      std::fill(states.begin() + static_cast<std::ptrdiff_t>(k),
                states.begin() + static_cast<std::ptrdiff_t>(e), path[k]);
    }
    k = e;
  }
  return states;
}

// The state an octave above (+1) or below (−1) `state`, or stateCount when
// there is none.
State shifted(State state, int octaves) {
  const float wanted = stateOctaves[state] + static_cast<float>(octaves);
  for (int s = 0; s < stateCount; ++s) {
    if (stateOctaves[s] == wanted) return static_cast<State>(s);
  }
  return stateCount;
}

// Whether frame k, in `state`, is settled against moving `octaves` towards
// a glitch beside it: it was changed on agreed evidence, or its measures
// are against the move, or there is no such state.
bool settled(const std::vector<std::array<float, stateCount>>& costs, std::size_t k, State state,
             int octaves) {
  if (state != asReported) return true;
  const State towards = shifted(state, octaves);
  return towards == stateCount || costs[k][towards] >= tuning::settledCost;
}

// Moves the glitches of a run to their neighbours' octave: a stretch of at
// most a few frames whose settled neighbours on both sides agree with each
// other and lie an octave from it. A voice does not leap an octave and back
// within a few frames, and the measures of such a stretch are the least to
// be trusted: its windows straddle a consonant, a glottal irregularity or
// the edge of a sung leap.
void moveGlitches(std::vector<State>& states,
                  const std::vector<std::array<float, stateCount>>& costs,
                  const std::vector<float>& f0) {
  const std::size_t n = states.size();
  const auto corrected = [&](std::size_t k) { return f0[k] * stateFactor[states[k]]; };
  for (std::size_t g0 = 1; g0 + 1 < n; ++g0) {
    const float step = std::log2(corrected(g0) / corrected(g0 - 1));
    const int octaves = step > 0.0f ? 1 : -1;
    if (std::fabs(std::fabs(step) - 1.0f) > tuning::octaveTolerance) continue;
    std::size_t g1 = g0 + 1;
    while (g1 < n && g1 - g0 <= tuning::longestGlitchFrames &&
           std::fabs(std::log2(corrected(g1) / corrected(g0 - 1)) - static_cast<float>(octaves)) <=
               tuning::octaveTolerance) {
      ++g1;
    }
    if (g1 >= n || g1 - g0 > tuning::longestGlitchFrames ||
        std::fabs(std::log2(corrected(g1) / corrected(g0 - 1))) > tuning::neighbourAgreement) {
      continue;
    }
    if (!settled(costs, g0 - 1, states[g0 - 1], octaves) ||
        !settled(costs, g1, states[g1], octaves)) {
      continue;
    }
    bool movable = true;
    for (std::size_t k = g0; k < g1; ++k) {
      const State to = shifted(states[k], -octaves);
      movable = movable && to != stateCount && costs[k][to] != impossible;
    }
    if (!movable) continue;
    for (std::size_t k = g0; k < g1; ++k) states[k] = shifted(states[k], -octaves);
    g0 = g1;
  }
}

// Appends the fixes of one voiced run that starts at frame `runFirst`, cut
// to the frames from .. to − 1 that may change.
void appendRunFixes(const std::vector<State>& states, std::int32_t runFirst, std::int32_t from,
                    std::int32_t to, std::vector<OctaveFix>& fixes) {
  for (std::size_t k = 0; k < states.size();) {
    std::size_t e = k;
    while (e < states.size() && states[e] == states[k]) ++e;
    const std::int32_t first = std::max(runFirst + static_cast<std::int32_t>(k), from);
    const std::int32_t end = std::min(runFirst + static_cast<std::int32_t>(e), to);
    if (states[k] != asReported && first < end) {
      fixes.push_back({first, end, stateFactor[states[k]]});
    }
    k = e;
  }
}

// The frames after a measured one read the signal a few steps further on. A
// long take is far larger than the processor's caches, and the frames read
// mostly samples no frame has read before: asking for those of the next few
// frames while one is measured hides the memory's latency (a fifth to a quarter
// of the check's time on a three-minute take). Only a hint: nothing is read.
constexpr int prefetchedFrames = 4;
void prefetchSamples(const SignalBuffer& signal, std::int64_t from, std::int64_t end) {
  constexpr auto perLine =
      static_cast<std::int64_t>(64 / sizeof(decltype(SignalBuffer::samples)::value_type));
  for (std::int64_t i = from; i < end; i += perLine) __builtin_prefetch(signal.samples.data() + i);
}

}  // namespace

OctaveCheckSetup octaveCheckSetup(const F0Params& params, int sampleRate) {
  OctaveCheckSetup setup;
  setup.f0FloorHz = params.f0FloorHz;
  setup.f0CeilingHz = params.f0CeilingHz;
  const bool usable =
      sampleRate > 0 && params.frameIntervalSeconds > 0.0f && params.frameIntervalSeconds <= 1.0f &&
      params.correlationWindowSeconds > 0.0f && params.correlationWindowSeconds <= 1.0f;
  if (!usable) return setup;
  setup.stepSamples = frameStepSamples(params.frameIntervalSeconds, sampleRate);
  setup.windowSamples = static_cast<int>(
      std::lround(static_cast<double>(params.correlationWindowSeconds) * sampleRate));
  return setup;
}

namespace {

// The evidence of one frame, read from the samples around it widened into
// `samples` (kept from call to call).
OctaveEvidence measureEvidence(const SignalBuffer& signal, const OctaveCheckSetup& setup,
                               std::int32_t frame, float f0, std::vector<float>& samples) {
  OctaveEvidence evidence;
  const double rate = signal.sampleRate;
  if (!(f0 > 0.0f) || rate <= 0.0 || setup.stepSamples <= 0) return evidence;
  const double period = rate / f0;
  // Half a period of fewer than 4 samples cannot show its harmonics.
  if (!(period >= 8.0)) return evidence;
  const double periods = std::max<double>(tuning::minimumWindowPeriods,
                                          std::ceil(tuning::minimumWindowSeconds * rate / period));
  const double window = periods * period;
  const double longest = 2.0 * period + periodicityReach(2.0 * period) + 2.0;
  const double centre = static_cast<double>(frame) * setup.stepSamples + 0.5 * setup.windowSamples;
  const double usable = readableSamples(signal);
  // The reference window starts (W + P)/2 before the centre; the longest lag
  // reads W + longest samples from there.
  const double from = centre - (window + period) / 2.0;
  if (!(window >= 2.0 && window < 1e7) || from - 1.0 < 0.0 ||
      from + window + longest + 2.0 >= usable) {
    return evidence;
  }
  const int w = static_cast<int>(std::lround(window));
  // One reference window for the three lags, placed so that the pair at the
  // reported period is centred on the frame.
  const int a = static_cast<int>(centre - (window + period) / 2.0);
  const auto readEnd = static_cast<std::int64_t>(from + window + longest);
  prefetchSamples(signal, readEnd,
                  std::min(readEnd + prefetchedFrames * std::int64_t{setup.stepSamples},
                           static_cast<std::int64_t>(usable)));
  // The widened window covers every lag a climb reaches, with room to spare
  // for the lags a pass sums beyond it.
  const auto count = static_cast<std::int32_t>(
      std::min(usable - a, static_cast<double>(w) + std::ceil(longest) + 8.0));
  if (samples.size() < static_cast<std::size_t>(count))
    samples.resize(static_cast<std::size_t>(count));
  readSignal(signal, a, count, samples.data());
  const OctavePeriodicities p = octavePeriodicities(samples.data(), w, period);
  evidence.measured = true;
  evidence.atHalfPeriod = p.atHalfPeriod;
  evidence.atPeriod = p.atPeriod;
  evidence.atDoublePeriod = p.atDoublePeriod;
  return evidence;
}

}  // namespace

OctaveEvidence measureOctaveEvidence(const SignalBuffer& signal, const OctaveCheckSetup& setup,
                                     std::int32_t frame, float f0) {
  std::vector<float> samples;
  return measureEvidence(signal, setup, frame, f0, samples);
}

std::vector<OctaveFix> findOctaveErrors(const SignalBuffer& signal, const std::vector<float>& f0,
                                        const OctaveCheckSetup& setup, std::int32_t first,
                                        std::int32_t end) {
  std::vector<OctaveFix> fixes;
  first = std::max(first, 0);
  end =
      static_cast<std::int32_t>(std::min<std::int64_t>(end, static_cast<std::int64_t>(f0.size())));
  if (setup.stepSamples <= 0 || first >= end) return fixes;
  std::vector<float> samples;  // the window each measure reads
  // A voiced run that the range cuts is judged whole, so that the frames
  // outside the range are the context of those inside; only the frames
  // inside may change.
  const auto trackEnd = static_cast<std::int32_t>(f0.size());
  std::int32_t judgedFirst = first;
  while (judgedFirst > 0 && f0[judgedFirst] > 0.0f && f0[judgedFirst - 1] > 0.0f) --judgedFirst;
  std::int32_t judgedEnd = end;
  while (judgedEnd < trackEnd && f0[judgedEnd - 1] > 0.0f && f0[judgedEnd] > 0.0f) ++judgedEnd;
  for (std::int32_t k = judgedFirst; k < judgedEnd;) {
    if (!(f0[k] > 0.0f)) {
      ++k;
      continue;
    }
    std::int32_t runEnd = k;
    while (runEnd < judgedEnd && f0[runEnd] > 0.0f) ++runEnd;
    std::vector<FrameVotes> votes;
    std::vector<std::array<float, stateCount>> costs;
    std::vector<float> runF0(f0.begin() + k, f0.begin() + runEnd);
    votes.reserve(runF0.size());
    costs.reserve(runF0.size());
    // Neighbouring frames share most of their window: a frame whose F0 is
    // close to that of the last measured one takes its evidence.
    OctaveEvidence evidence;
    float measuredF0 = 0.0f;
    std::int32_t measuredFrame = k;
    int hop = tuning::evidenceHop;
    for (std::int32_t j = k; j < runEnd; ++j) {
      const bool reuse = j - measuredFrame < hop &&
                         std::fabs(f0[j] - measuredF0) <= tuning::evidenceReuseTolerance * f0[j];
      if (!reuse) {
        evidence = measureEvidence(signal, setup, j, f0[j], samples);
        measuredF0 = f0[j];
        measuredFrame = j;
      }
      votes.push_back(frameVotes(evidence, f0[j], setup));
      if (!reuse)
        hop = leavesNoDoubt(votes.back()) ? tuning::clearEvidenceHop : tuning::evidenceHop;
      costs.push_back(localCosts(votes.back()));
    }
    std::vector<State> states = agreedStates(bestPath(costs, votes, runF0), votes, costs, runF0);
    moveGlitches(states, costs, runF0);
    appendRunFixes(states, k, first, end, fixes);
    k = runEnd;
  }
  return fixes;
}

OctaveFixCount countOctaveFixes(const std::vector<OctaveFix>& fixes) {
  OctaveFixCount count;
  for (const OctaveFix& fix : fixes) {
    count.frames += fix.endFrame - fix.firstFrame;
    ++count.runs;
  }
  return count;
}

}  // namespace talvoro
