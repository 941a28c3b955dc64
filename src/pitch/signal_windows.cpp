#include "pitch/signal_windows.h"

#include <cmath>
#include <string>

#include "pitch/scratch_storage.h"

namespace talvoro {

namespace {

double windowWeight(int type, int i, int n) {
  // The half-sample offset makes the weights symmetric: a Hanning window of n = 4 gives about
  // 0.146, 0.854, 0.854, 0.146.
  const double theta = (i + 0.5) * (6.2831854 / n);
  const double c = std::cos(theta);
  switch (type) {
    case hammingWindow:
      return 0.54 - 0.46 * c;
    case cos4Window: {
      const double h = 0.5 * (1.0 - c);
      return h * h * h * h;
    }
    default:
      return 0.5 - 0.5 * c;
  }
}

}  // namespace

bool SignalWindows::weights(int n, int type, const float*& table) {
  // The type is used as an index unchecked, so callers must have limited it to 0 .. 3.
  std::vector<float>& t = tables_[type];
  if (static_cast<int>(t.size()) != n) {
    if (!tryResize(t, static_cast<std::size_t>(n))) return false;
    for (int i = 0; i < n; ++i) t[i] = static_cast<float>(windowWeight(type, i, n));
  }
  table = t.data();
  return true;
}

bool SignalWindows::window(TrackerMessages& messages, const float* in, float* out, int n,
                           float preemphasis, int type) {
  if (type < 0 || type > 3) {
    messages.push_back(trackerMessage(MessageKind::trackerWindowType, {static_cast<double>(type)}));
    return false;
  }
  if (n <= 0) return true;
  if (type == rectangularWindow) {
    if (preemphasis == 0.0f) {
      for (int i = 0; i < n; ++i) out[i] = in[i];
    } else {
      for (int i = 0; i < n; ++i) out[i] = in[i + 1] - preemphasis * in[i];
    }
    return true;
  }
  const float* w = nullptr;
  if (!weights(n, type, w)) return false;
  if (preemphasis == 0.0f) {
    kernels_->multiply(w, in, n, out);
  } else {
    kernels_->preemphasise(in, w, preemphasis, n, out);
  }
  return true;
}

bool SignalWindows::xget_window(TrackerMessages& messages, float* out, int n, int type) {
  if (static_cast<int>(ones_.size()) < n) {
    if (!tryAssign(ones_, static_cast<std::size_t>(n), 1.0f)) {
      messages.push_back(trackerMessage(MessageKind::trackerXgetWindowMemory));
      return false;
    }
  }
  return window(messages, ones_.data(), out, n, 0.0f, type);
}

float SignalWindows::wind_energy(TrackerMessages& messages, const float* x, int n, int type) {
  if (n <= 0) return 0.0f;
  if (static_cast<int>(energyWindow_.size()) != n || energyType_ != type) {
    if (!tryResize(energyWindow_, static_cast<std::size_t>(n)) ||
        !tryResize(energyProduct_, static_cast<std::size_t>(n))) {
      messages.push_back(trackerMessage(MessageKind::trackerWindEnergyMemory));
      energyWindow_.clear();
      return 0.0f;
    }
    energyType_ = -1;
    if (!xget_window(messages, energyWindow_.data(), n, type)) return 0.0f;
    energyType_ = type;
  }
  const float* w = energyWindow_.data();
  float* p = energyProduct_.data();
  kernels_->multiply(w, x, n, p);
  return std::sqrt(kernels_->dotProduct(p, p, n) / static_cast<float>(n));
}

}  // namespace talvoro
