#include "transcription/window_energy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "transcription/averaged_down.h"
#include "transcription/cue_kernel.h"

namespace talvoro {

FrameWindows::FrameWindows(std::int32_t frameCount, double hop, std::ptrdiff_t half,
                           std::ptrdiff_t count)
    : from(static_cast<std::size_t>(std::max(0, frameCount))), to(from.size()) {
  for (std::size_t k = 0; k < from.size(); ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(static_cast<double>(k) * hop));
    from[k] = std::clamp<std::ptrdiff_t>(centre - half, 0, count);
    to[k] = std::clamp<std::ptrdiff_t>(centre + half, 0, count);
  }
}

namespace {

// Σ x[j]² over n samples: a square of 16-bit samples fits 31 bits and a
// 64-bit sum holds any recording, so the sum is exact in any order.
TALVORO_CUE_KERNEL std::int64_t sumOfSquares(const std::int16_t* x, std::ptrdiff_t n) {
  std::int64_t sum = 0;
  for (std::ptrdiff_t j = 0; j < n; ++j)
    sum += static_cast<std::uint32_t>(std::int32_t{x[j]} * x[j]);
  return sum;
}

}  // namespace

std::vector<std::int64_t> windowEnergies(std::span<const std::int16_t> x,
                                         const FrameWindows& windows) {
  // One pass over the samples notes the sum of squares up to every window's
  // edges, in the edges' order; a window's energy is the difference.
  const std::size_t frames = windows.size();
  std::vector<std::int64_t> atFrom(frames);
  std::vector<std::int64_t> energies(frames);
  std::int64_t summed = 0;
  std::ptrdiff_t summedTo = 0;
  for (std::size_t f = 0, t = 0; t < frames;) {
    const bool isFrom = f < frames && windows.from[f] <= windows.to[t];
    const std::ptrdiff_t edge = isFrom ? windows.from[f] : windows.to[t];
    summed += sumOfSquares(x.data() + summedTo, edge - summedTo);
    summedTo = edge;
    if (isFrom) {
      atFrom[f++] = summed;
    } else {
      energies[t] = summed - atFrom[t];
      ++t;
    }
  }
  return energies;
}

Biquad Biquad::highPass(double cornerHz, double rate) {
  const double k = std::tan(3.141592653589793 * cornerHz / rate);
  const double q = 1.0 / std::sqrt(2.0);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  return {norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
}

Biquad Biquad::lowPass(double cornerHz, double rate) {
  const double k = std::tan(3.141592653589793 * cornerHz / rate);
  const double q = 1.0 / std::sqrt(2.0);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  const double b0 = k * k * norm;
  return {b0, 2.0 * b0, b0, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
}

namespace {

// The filter is a recursion, each output waiting for the one before. Run on
// `lanes` stretches of the signal side by side, its work fills the vector
// units. Each stretch's sections start from rest some samples before it, as
// many as the slower section needs to forget its start (see warmUpSamples),
// so each stretch reads what one filter over the whole signal reads, up to
// the rounding.
constexpr int lanes = 8;
constexpr std::ptrdiff_t blockSteps = 256;

// The largest magnitude of the section's poles, the roots of z² + a1 z + a2.
double poleRadius(const Biquad& s) {
  const double discriminant = s.a1 * s.a1 - 4.0 * s.a2;
  if (discriminant < 0.0) return std::sqrt(s.a2);
  const double root = std::sqrt(discriminant);
  return std::max(std::abs(-s.a1 + root), std::abs(-s.a1 - root)) / 2.0;
}

// Samples after which what a section held at its start has shrunk by 10⁻³⁰
// (its poles' radius r to that power, and some to spare for a double pole's
// n · rⁿ); all of the signal before a stretch when the section never forgets.
std::ptrdiff_t warmUpSamples(const Biquad& first, const Biquad& second, std::ptrdiff_t count) {
  const double r = std::max(poleRadius(first), poleRadius(second));
  if (!(r < 1.0)) return count;
  const double steps = r > 0.0 ? std::ceil(std::log(1e-30) / std::log(r)) : 0.0;
  return std::min<std::ptrdiff_t>(count, 64 + static_cast<std::ptrdiff_t>(std::min(steps, 1e9)));
}
using Lanes = double __attribute__((vector_size(lanes * sizeof(double))));
// Lanes values pass between this file's functions by reference only.
#pragma GCC diagnostic ignored "-Wpsabi"

struct SectionState {
  Lanes x1{}, x2{}, y1{}, y2{};
};

struct LaneState {
  SectionState first, second;
  Lanes band{}, whole{};
};

using LaneInputs = std::array<const float*, lanes>;

// The samples and the factor they are averaged down by; `count` runs.
struct Averaged {
  std::span<const std::int16_t> samples;
  int factor = 1;
  std::ptrdiff_t count = 0;
};

// `steps` steps of every lane, lane l reading lane[l][0 .. steps). Before
// each step t the sums so far are written to sums[2 t · lanes ..] (the band's,
// then the whole's), when `sums` is given.
TALVORO_CUE_KERNEL void runLanes(const LaneInputs& lane, std::ptrdiff_t steps, const Biquad& f,
                                 const Biquad& g, LaneState& state, double* sums) {
  Lanes fx1 = state.first.x1, fx2 = state.first.x2, fy1 = state.first.y1, fy2 = state.first.y2;
  Lanes gx1 = state.second.x1, gx2 = state.second.x2, gy1 = state.second.y1, gy2 = state.second.y2;
  Lanes band = state.band, whole = state.whole;
  for (std::ptrdiff_t t = 0; t < steps; ++t) {
    Lanes x;
    for (int l = 0; l < lanes; ++l) x[l] = lane[static_cast<std::size_t>(l)][t];
    if (sums) {
      std::memcpy(sums + 2 * t * lanes, &band, sizeof band);
      std::memcpy(sums + (2 * t + 1) * lanes, &whole, sizeof whole);
    }
    const Lanes y = f.b0 * x + f.b1 * fx1 + f.b2 * fx2 - f.a1 * fy1 - f.a2 * fy2;
    fx2 = fx1;
    fx1 = x;
    fy2 = fy1;
    fy1 = y;
    const Lanes z = g.b0 * y + g.b1 * gx1 + g.b2 * gx2 - g.a1 * gy1 - g.a2 * gy2;
    gx2 = gx1;
    gx1 = y;
    gy2 = gy1;
    gy1 = z;
    band += z * z;
    whole += x * x;
  }
  state.first = {fx1, fx2, fy1, fy2};
  state.second = {gx1, gx2, gy1, gy2};
  state.band = band;
  state.whole = whole;
}

// n samples of every lane of the averaged signal, lane l's from a[starts[l]],
// into rows of `row` floats; zeros where that lies outside the signal.
void gather(const Averaged& a, const std::array<std::ptrdiff_t, lanes>& starts, std::ptrdiff_t n,
            std::ptrdiff_t row, float* out) {
  for (int l = 0; l < lanes; ++l) {
    float* into = out + l * row;
    std::fill(into, into + n, 0.0f);
    const std::ptrdiff_t start = starts[static_cast<std::size_t>(l)];
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(start, 0, a.count);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(start + n, 0, a.count);
    if (to > from) {
      averageRuns(a.samples.data() + from * a.factor, static_cast<std::size_t>(to - from), a.factor,
                  into + (from - start));
    }
  }
}

}  // namespace

std::vector<BandEnergy> bandWindowEnergies(std::span<const std::int16_t> samples, int factor,
                                           const Biquad& first, const Biquad& second,
                                           const FrameWindows& windows) {
  const Averaged x{samples, factor,
                   static_cast<std::ptrdiff_t>(samples.size() / static_cast<std::size_t>(factor))};
  const std::ptrdiff_t count = x.count;
  // Lane l takes samples l · stretch .. (l + 1) · stretch; every edge
  // e <= count lies inside one of them, and the last lane runs past the end
  // by at most `lanes` samples.
  const std::ptrdiff_t stretch = count / lanes + 1;
  const auto startsAt = [&](std::ptrdiff_t t) {
    std::array<std::ptrdiff_t, lanes> starts{};
    for (int l = 0; l < lanes; ++l) starts[static_cast<std::size_t>(l)] = l * stretch + t;
    return starts;
  };
  // The lanes' input a block at a time, averaged down as it is needed.
  std::vector<float> input;
  const auto inputAt = [&](std::ptrdiff_t t, std::ptrdiff_t n) {
    input.resize(static_cast<std::size_t>(lanes * n));
    gather(x, startsAt(t), n, n, input.data());
    LaneInputs lane{};
    for (int l = 0; l < lanes; ++l) lane[static_cast<std::size_t>(l)] = input.data() + l * n;
    return lane;
  };
  LaneState state;
  // A lane whose warm-up starts before the signal reads rest there, as one
  // filter over the whole signal does: lane 0 is that filter.
  const std::ptrdiff_t warmUp = warmUpSamples(first, second, count);
  runLanes(inputAt(-warmUp, warmUp), warmUp, first, second, state, nullptr);
  state.band = Lanes{};
  state.whole = Lanes{};

  // Each lane's sums run from its stretch's start, noted at the edges its
  // stretch holds; the stretches before it are added once all are known.
  const std::size_t frames = windows.size();
  std::vector<BandEnergy> atFrom(frames);
  std::vector<BandEnergy> atTo(frames);
  std::array<std::size_t, lanes> nextFrom{};
  std::array<std::size_t, lanes> nextTo{};
  for (int l = 0; l < lanes; ++l) {
    const auto firstIn = [&](const std::vector<std::ptrdiff_t>& edges) {
      return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), l * stretch) -
                                      edges.begin());
    };
    nextFrom[static_cast<std::size_t>(l)] = firstIn(windows.from);
    nextTo[static_cast<std::size_t>(l)] = firstIn(windows.to);
  }
  std::vector<double> sums(static_cast<std::size_t>(2 * lanes * blockSteps));
  // Steps t0 .. t0 + n, and the sums at the edges they pass.
  for (std::ptrdiff_t t0 = 0; t0 < stretch; t0 += blockSteps) {
    const std::ptrdiff_t n = std::min(blockSteps, stretch - t0);
    runLanes(inputAt(t0, n), n, first, second, state, sums.data());
    for (int l = 0; l < lanes; ++l) {
      const std::ptrdiff_t start = l * stretch + t0;
      const auto note = [&](const std::vector<std::ptrdiff_t>& edges, std::size_t& next,
                            std::vector<BandEnergy>& at) {
        for (; next < frames && edges[next] < start + n; ++next) {
          const std::ptrdiff_t t = edges[next] - start;
          at[next] = {sums[static_cast<std::size_t>(2 * t * lanes + l)],
                      sums[static_cast<std::size_t>((2 * t + 1) * lanes + l)]};
        }
      };
      note(windows.from, nextFrom[static_cast<std::size_t>(l)], atFrom);
      note(windows.to, nextTo[static_cast<std::size_t>(l)], atTo);
    }
  }

  std::array<BandEnergy, lanes> earlier{};
  for (std::size_t l = 1; l < earlier.size(); ++l) {
    earlier[l] = {earlier[l - 1].band + state.band[l - 1],
                  earlier[l - 1].whole + state.whole[l - 1]};
  }
  std::vector<BandEnergy> energies(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    const BandEnergy& from = earlier[static_cast<std::size_t>(windows.from[k] / stretch)];
    const BandEnergy& to = earlier[static_cast<std::size_t>(windows.to[k] / stretch)];
    energies[k] = {(to.band + atTo[k].band) - (from.band + atFrom[k].band),
                   (to.whole + atTo[k].whole) - (from.whole + atFrom[k].whole)};
  }
  return energies;
}

}  // namespace talvoro
