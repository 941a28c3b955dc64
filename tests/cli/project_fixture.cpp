#include "project_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

void putInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void putFloat(std::vector<std::uint8_t>& bytes, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  putInt32(bytes, static_cast<std::int32_t>(bits));
}

// Shorter text is padded with zeros and longer text is cut at width with no terminator. "tlo00.01"
// has 8 characters, so width 10 adds two zero bytes.
void putText(std::vector<std::uint8_t>& bytes, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

}  // namespace

std::vector<std::uint8_t> projectBytes(const ProjectFixture& project) {
  std::vector<std::uint8_t> bytes;
  putText(bytes, "tlo00.01", 10);
  putText(bytes, project.wavPath, 256);
  putInt32(bytes, project.dataBytes);
  putFloat(bytes, project.f0FloorHz);
  putFloat(bytes, project.f0CeilingHz);
  putFloat(bytes, 0.01f);
  const auto frames = static_cast<std::int32_t>(project.f0.size());
  putInt32(bytes, frames);
  for (std::int32_t i = 0; i < frames; ++i) {
    putFloat(bytes, project.f0[i]);
    for (std::int32_t k = i; k < i + 4; ++k) {
      bytes.push_back(k < frames ? static_cast<std::uint8_t>(project.volume[k]) : 0);
    }
  }
  putInt32(bytes, static_cast<std::int32_t>(project.syllables.size()));
  for (const FixtureSyllable& syllable : project.syllables) {
    putInt32(bytes, syllable.start);
    putInt32(bytes, syllable.end);
    putText(bytes, syllable.lyricCp932, 10);
  }
  return bytes;
}

std::string writeToneProject(const std::string& folder, double seconds, float hertz,
                             const std::vector<FixtureSyllable>& syllables, int rate) {
  const auto count = static_cast<std::size_t>(seconds * rate);
  std::vector<std::int16_t> samples(count);
  for (std::size_t n = 0; n < count; ++n) {
    double value = 0;
    for (int h = 1; h <= 8; ++h) value += std::sin(2 * std::numbers::pi * hertz * h * n / rate) / h;
    // The harmonic amplitudes 1/h sum to about 2.72, so a sample stays within about 21750 and fits
    // 16 bits.
    samples[n] = static_cast<std::int16_t>(8000 * value);
  }
  WavFormat layout;
  layout.sampleRate = rate;
  const std::string wavPath = folder + "/tone.wav";
  writeFile(wavPath, makeWav16(layout, samples));

  ProjectFixture project;
  project.wavPath = wavPath;
  project.dataBytes = static_cast<std::int32_t>(count * 2);
  const auto frames = static_cast<std::size_t>(seconds * 100);
  project.f0.assign(frames, hertz);
  project.volume.assign(frames, 50);
  project.syllables = syllables;
  const std::string path = folder + "/tone.tlo";
  writeFile(path, projectBytes(project));
  return path;
}

std::vector<Syllable> Loaded::used() const {
  std::vector<Syllable> result;
  for (const Syllable& slot : project.syllables()) {
    if (slot.startFrame >= 0) result.push_back(slot);
  }
  return result;
}

}  // namespace talvoro::testing
