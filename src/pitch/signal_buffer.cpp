#include "pitch/signal_buffer.h"

#include <algorithm>

namespace talvoro {

std::int32_t readableSamples(const SignalBuffer& signal) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(signal.capacity, static_cast<std::int64_t>(signal.samples.size())));
}

void readSignal(const SignalBuffer& signal, std::int64_t from, std::int32_t count, float* out) {
  if (count <= 0) return;
  const std::int64_t end = from + count;
  const std::int64_t before = std::clamp<std::int64_t>(-from, 0, count);
  const std::int64_t inFrom = std::max<std::int64_t>(from, 0);
  const std::int64_t inCount =
      std::max<std::int64_t>(std::min<std::int64_t>(end, readableSamples(signal)) - inFrom, 0);
  std::fill_n(out, before, 0.0f);
  if (inCount > 0) {
    widenSamples(signal.samples.data() + inFrom, static_cast<std::int32_t>(inCount), out + before);
  }
  std::fill(out + before + inCount, out + count, 0.0f);
}

void widenSamples(const std::int16_t* in, std::int32_t count, float* out) {
  // A plain loop: the compiler turns it into vector conversions.
  for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(in[i]);
}

}  // namespace talvoro
