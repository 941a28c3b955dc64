#include "pitch/stationarity.h"

#include <algorithm>
#include <array>
#include <string>

#include "pitch/scratch_storage.h"

namespace talvoro {

bool SpectrumMemory::reset(int entries) {
  // Cleared before allocating, so after a failure the ring counts as empty and storing or reading
  // does nothing.
  entries_ = 0;
  oldest_ = 0;
  if (entries <= 0) {
    data_.clear();
    return true;
  }
  if (!tryAssign(data_, static_cast<std::size_t>(entries) * entrySize, 0.0f)) return false;
  entries_ = entries;
  return true;
}

void SpectrumMemory::release() {
  data_ = {};
  entries_ = 0;
  oldest_ = 0;
}

// A ring of entries: writing over the oldest and moving the start one on is
// the same as shifting every entry down and appending the new one.
void SpectrumMemory::rememberSpectrum(const float* r, int order, float error, float level) {
  if (entries_ == 0) return;
  float* entry = data_.data() + static_cast<std::size_t>(oldest_) * entrySize;
  std::copy(r, r + order + 1, entry);
  // Error and level have fixed slots behind the largest possible r, so their place does not depend
  // on order.
  entry[maxLpcOrder + 1] = error;
  entry[maxLpcOrder + 2] = level;
  oldest_ = (oldest_ + 1) % entries_;
}

bool SpectrumMemory::oldestSpectrum(float* r, int order, float& error, float& level) const {
  if (entries_ == 0) return false;
  const float* entry = data_.data() + static_cast<std::size_t>(oldest_) * entrySize;
  std::copy(entry, entry + order + 1, r);
  error = entry[maxLpcOrder + 1];
  level = entry[maxLpcOrder + 2];
  return true;
}

float StationarityAnalyser::compareSpectra(TrackerMessages& messages, int order, int n,
                                           const float* earlier, const float* current, float& level,
                                           float& levelRatio, float preemphasis, float stability,
                                           int type, bool start) {
  std::array<float, maxLpcOrder + 1> a{};
  std::array<float, maxLpcOrder + 1> r{};
  float error = 0.0f;
  measureWindow(messages, order, n, current, a.data(), r.data(), error, level, preemphasis,
                stability, type);
  Spectrum reference;
  if (!start && memory_.entries() == 0) {
    std::array<float, maxLpcOrder + 1> refA{};
    measureWindow(messages, order, n, earlier, refA.data(), reference.r.data(), reference.error,
                  reference.level, preemphasis, stability, type);
  }
  return compareWithEarlier(order, a.data(), r.data(), error, level, &reference, levelRatio, start);
}

// The distance of a measured window to the spectrum of the window 20 ms
// earlier (from the memory, else `measured`, measured when the memory holds
// nothing); the window then joins the memory.
float StationarityAnalyser::compareWithEarlier(int order, const float* a, const float* r,
                                               float error, float level, const Spectrum* measured,
                                               float& levelRatio, bool start) {
  float d = 10.0f;
  if (start) {
    levelRatio = 1.0f;
  } else {
    Spectrum reference;
    if (!memory_.oldestSpectrum(reference.r.data(), order, reference.error, reference.level) &&
        measured != nullptr) {
      reference = *measured;
    }
    std::array<float, maxLpcOrder> b{};
    float b0 = 0.0f;
    inverseFilterAutocorrelation(*kernels_, a, b.data(), &b0, order);
    d = spectralDistance(order, b.data(), b0, reference.r.data(), reference.error) - 0.8f;
    if (reference.level > 0.0f) {
      levelRatio = static_cast<float>((level + 0.001) / reference.level);
    } else {
      levelRatio = level > 0.0f ? 2.0f : 1.0f;
    }
  }
  memory_.rememberSpectrum(r, order, error, level);
  return static_cast<float>(0.2 / d);
}

void StationarityAnalyser::measureWindow(TrackerMessages& messages, int order, int n,
                                         const float* window, float* a, float* r, float& error,
                                         float& level, float preemphasis, float stability,
                                         int type) {
  predictor_.lpc(messages, windows_, order, stability, n - 1, window, a, r, nullptr, &error,
                 nullptr, preemphasis, type);
  level = windows_.wind_energy(messages, window, n, type);
}

StationarityAnalyser::Lengths StationarityAnalyser::lengths(TrackerMessages& messages,
                                                            double rate) {
  Lengths l;
  l.a20 = static_cast<int>(0.02 * rate);
  l.a30 = static_cast<int>(0.03 * rate);
  l.offset = (l.a20 - l.a30) / 2;
  l.nmem = l.a20 + l.a30;
  l.order = static_cast<int>(rate / 1000.0 + 2.0);
  if (l.order > maxLpcOrder) {
    messages.push_back(trackerMessage(MessageKind::trackerOrderTooHigh,
                                      {static_cast<double>(l.order), maxLpcOrder}));
    l.order = maxLpcOrder;
  }
  return l;
}

bool StationarityAnalyser::prepareTrack(int frameCount, int nmem, bool firstBlock) {
  if (frameCount > track_.capacity || !haveTrack_ || firstBlock) {
    const auto n = static_cast<std::size_t>(std::max(frameCount, 0));
    if (!tryResize(track_.stationarity, n) || !tryResize(track_.level, n) ||
        !tryResize(track_.levelRatio, n) ||
        !tryAssign(overlap_, static_cast<std::size_t>(nmem), 0.0f)) {
      haveTrack_ = false;
      return false;
    }
    track_.capacity = frameCount;
    haveTrack_ = true;
  }
  return true;
}

// Keeps the samples before the next block's start in the first half of the
// overlap memory.
void StationarityAnalyser::keepTail(const float* block, int blockLength, int nextStart, int half) {
  float* mem = overlap_.data();
  for (int j = 0; j < half && nextStart - 1 - j >= 0 && nextStart - 1 - j < blockLength; ++j) {
    mem[half - 1 - j] = block[nextStart - 1 - j];
  }
}

bool StationarityAnalyser::carryOver(TrackerMessages& messages, const float* block, double rate,
                                     int blockLength, int frameCount, int step) {
  const Lengths l = lengths(messages, rate);
  const int half = l.nmem / 2;
  const int nextStart = frameCount * step;
  const int remembered = memory_.entries();
  // The short way holds when the remembered frames are all measured inside
  // the block and the samples kept for the next block all lie in it; the
  // frames before them and the overlap memory's other half are written anew
  // before anything reads them.
  if (frameCount < remembered || nextStart < half || nextStart > blockLength) return false;
  for (int i = frameCount - remembered; i < frameCount; ++i) {
    const int cur = l.offset + i * step;
    if (cur - l.a20 < 0 || cur + l.a30 > blockLength) return false;
  }
  if (!prepareTrack(frameCount, l.nmem, false)) return false;
  std::array<float, maxLpcOrder + 1> a{};
  std::array<float, maxLpcOrder + 1> r{};
  for (int i = frameCount - remembered; i < frameCount; ++i) {
    float error = 0.0f;
    float level = 0.0f;
    measureWindow(messages, l.order, l.a30, block + l.offset + i * step, a.data(), r.data(), error,
                  level, 0.4f, 30.0f, hanningWindow);
    memory_.rememberSpectrum(r.data(), l.order, error, level);
  }
  keepTail(block, blockLength, nextStart, half);
  return true;
}

const StationarityTrack* StationarityAnalyser::computeStationarity(TrackerMessages& messages,
                                                                   const float* block, double rate,
                                                                   int blockLength, int frameCount,
                                                                   int step, bool firstBlock) {
  const Lengths lengthsOfRate = lengths(messages, rate);
  const int a20 = lengthsOfRate.a20;
  const int a30 = lengthsOfRate.a30;
  const int offset = lengthsOfRate.offset;
  const int nmem = lengthsOfRate.nmem;
  const int order = lengthsOfRate.order;
  if (!prepareTrack(frameCount, nmem, firstBlock)) return nullptr;
  if (frameCount <= 0) return &track_;

  const int half = nmem / 2;
  float* mem = overlap_.data();
  std::copy(block, block + std::min(nmem - half, blockLength), mem + half);

  // Which frames compare their window with the one 20 ms earlier, which
  // start the signal, and which keep fixed values.
  const auto frames = static_cast<std::size_t>(frameCount);
  const std::size_t stride = static_cast<std::size_t>(order) + 1;
  const bool remembers = memory_.entries() > 0;
  if (!tryResize(kinds_, frames) || !tryResize(spectra_, frames * stride) ||
      !tryResize(predictors_, frames * stride) || !tryResize(reflections_, frames * stride) ||
      !tryResize(errors_, frames) || (!remembers && !tryResize(earlier_, frames))) {
    return nullptr;
  }

  // The windows of the frames that compare, in order: the overlap memory
  // moves on after each frame that reads it.
  for (int l = 0; l < frameCount; ++l) {
    const int cur = offset + l * step;
    const int prev = cur - a20;
    FrameKind& kind = kinds_[l];
    const float* current = nullptr;
    const float* earlier = nullptr;
    if (prev >= 0 && cur + a30 <= blockLength) {
      kind = FrameKind::compares;
      current = block + cur;
      earlier = block + prev;
    } else if (firstBlock) {
      kind =
          prev < 0 && cur >= 0 && cur + a30 <= blockLength ? FrameKind::starts : FrameKind::fixed;
      current = block + cur;
    } else if (prev < 0 && cur + a30 <= blockLength) {
      kind = FrameKind::compares;
      current = mem + half + offset;
      earlier = mem;
    } else {
      kind = FrameKind::untouched;
    }
    float* r = spectra_.data() + l * stride;
    if (kind == FrameKind::compares || kind == FrameKind::starts) {
      float autoLevel = 0.0f;
      if (!predictor_.autocorrelation(messages, windows_, order, 30.0f, a30 - 1, current, r,
                                      &autoLevel, 0.4f, hanningWindow)) {
        kind =
            kind == FrameKind::starts ? FrameKind::startsUnmeasured : FrameKind::comparesUnmeasured;
      }
      track_.level[l] = windows_.wind_energy(messages, current, a30, hanningWindow);
      if (!remembers && earlier != nullptr) {
        std::array<float, maxLpcOrder + 1> refA{};
        measureWindow(messages, order, a30, earlier, refA.data(), earlier_[l].r.data(),
                      earlier_[l].error, earlier_[l].level, 0.4f, 30.0f, hanningWindow);
      }
    }
    if (kind != FrameKind::compares && kind != FrameKind::starts) {
      // A unit spectrum, so that the recursion runs on numbers.
      std::fill(r, r + stride, 0.0f);
      r[0] = 1.0f;
    }
    if (earlier == mem && prev + step < 0) {
      std::copy(mem + step, mem + nmem, mem);
      for (int j = 0; j < step; ++j) {
        const int index = cur + a30 + j;
        mem[nmem - step + j] = index < blockLength ? block[index] : 0.0f;
      }
    }
  }

  // The predictors of all the frames at once.
  kernels_->levinsonFrames(spectra_.data(), reflections_.data(), predictors_.data() + 1, order,
                           errors_.data(), frameCount, static_cast<int>(stride));

  for (int l = 0; l < frameCount; ++l) {
    float* a = predictors_.data() + l * stride;
    const FrameKind kind = kinds_[l];
    float& s = track_.stationarity[l];
    float& ratio = track_.levelRatio[l];
    if (kind == FrameKind::comparesUnmeasured || kind == FrameKind::startsUnmeasured) {
      // As a window that could not be measured leaves them.
      std::fill(a, a + stride, 0.0f);
      std::fill(spectra_.data() + l * stride, spectra_.data() + (l + 1) * stride, 0.0f);
      errors_[l] = 0.0f;
    } else {
      a[0] = 1.0f;
    }
    switch (kind) {
      case FrameKind::compares:
      case FrameKind::comparesUnmeasured:
      case FrameKind::starts:
      case FrameKind::startsUnmeasured:
        s = compareWithEarlier(order, a, spectra_.data() + l * stride, errors_[l], track_.level[l],
                               remembers ? nullptr : &earlier_[l], ratio,
                               kind == FrameKind::starts || kind == FrameKind::startsUnmeasured);
        break;
      case FrameKind::fixed:
        track_.level[l] = 0.0f;
        s = 0.002f;
        ratio = 1.0f;
        break;
      case FrameKind::untouched:
        break;
    }
  }

  keepTail(block, blockLength, frameCount * step, half);
  return &track_;
}

void StationarityAnalyser::release() {
  kinds_ = {};
  spectra_ = {};
  predictors_ = {};
  reflections_ = {};
  errors_ = {};
  earlier_ = {};
  memory_.release();
  track_ = {};
  overlap_ = {};
  haveTrack_ = false;
}

}  // namespace talvoro
