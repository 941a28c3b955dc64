#include "pitch/stationarity.h"

#include <algorithm>
#include <array>
#include <string>

#include "pitch/scratch_storage.h"

namespace talvoro {

bool SpectrumMemory::reset(int entries) {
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

  float d = 10.0f;
  if (start) {
    levelRatio = 1.0f;
  } else {
    std::array<float, maxLpcOrder + 1> refR{};
    float refError = 0.0f;
    float refLevel = 0.0f;
    if (!memory_.oldestSpectrum(refR.data(), order, refError, refLevel)) {
      std::array<float, maxLpcOrder + 1> refA{};
      measureWindow(messages, order, n, earlier, refA.data(), refR.data(), refError, refLevel,
                    preemphasis, stability, type);
    }
    std::array<float, maxLpcOrder> b{};
    float b0 = 0.0f;
    inverseFilterAutocorrelation(*kernels_, a.data(), b.data(), &b0, order);
    d = spectralDistance(order, b.data(), b0, refR.data(), refError) - 0.8f;
    if (refLevel > 0.0f) {
      levelRatio = static_cast<float>((level + 0.001) / refLevel);
    } else {
      levelRatio = level > 0.0f ? 2.0f : 1.0f;
    }
  }
  memory_.rememberSpectrum(r.data(), order, error, level);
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
    messages.push_back({"Optimim order (" + std::to_string(l.order) + ") exceeds that allowable (" +
                            std::to_string(maxLpcOrder) + "); reduce Fs",
                        ""});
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

  for (int l = 0; l < frameCount; ++l) {
    const int cur = offset + l * step;
    const int prev = cur - a20;
    float& s = track_.stationarity[l];
    float& level = track_.level[l];
    float& ratio = track_.levelRatio[l];
    if (prev >= 0 && cur + a30 <= blockLength) {
      s = compareSpectra(messages, order, a30, block + prev, block + cur, level, ratio, 0.4f, 30.0f,
                         hanningWindow, false);
    } else if (firstBlock) {
      if (prev < 0 && cur >= 0 && cur + a30 <= blockLength) {
        s = compareSpectra(messages, order, a30, nullptr, block + cur, level, ratio, 0.4f, 30.0f,
                           hanningWindow, true);
      } else {
        level = 0.0f;
        s = 0.002f;
        ratio = 1.0f;
      }
    } else if (prev < 0 && cur + a30 <= blockLength) {
      s = compareSpectra(messages, order, a30, mem, mem + half + offset, level, ratio, 0.4f, 30.0f,
                         hanningWindow, false);
      if (prev + step < 0) {
        std::copy(mem + step, mem + nmem, mem);
        for (int j = 0; j < step; ++j) {
          const int index = cur + a30 + j;
          mem[nmem - step + j] = index < blockLength ? block[index] : 0.0f;
        }
      }
    }
  }

  keepTail(block, blockLength, frameCount * step, half);
  return &track_;
}

void StationarityAnalyser::release() {
  memory_.release();
  track_ = {};
  overlap_ = {};
  haveTrack_ = false;
}

}  // namespace talvoro
