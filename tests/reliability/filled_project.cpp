#include "filled_project.h"

#include <cstring>
#include <memory>
#include <random>

namespace talvoro::testing {

FilledProject::FilledProject(std::int32_t frames, std::uint32_t seed) {
  project.tracks().restore(F0Params{}, frames, project.tracks().f0(), project.tracks().volume());
  project.recording().setDataBytes(frames * 882);
  const std::string wave = "/recordings/take-" + std::to_string(seed) + ".wav";
  project.recording().setPath(wave);

  std::mt19937 random(seed);
  std::uniform_real_distribution<float> hertz(90.0f, 700.0f);
  std::uniform_int_distribution<int> volume(0, 72);
  std::vector<float> f0(static_cast<std::size_t>(frames));
  std::vector<std::int8_t> volumes(static_cast<std::size_t>(frames));
  for (std::int32_t i = 0; i < frames; ++i) {
    f0[i] = (i % 50 < 10) ? 0.0f : hertz(random);
    volumes[i] = static_cast<std::int8_t>(volume(random));
  }
  project.tracks().setF0(std::move(f0));
  project.tracks().setVolume(std::move(volumes));
  // One syllable per second of recording, up to the table's size; "か" in CP932.
  const char lyric[] = "\x82\xa9";
  for (std::int32_t slot = 0; slot < syllableSlotCount && (slot + 1) * 100 <= frames; ++slot) {
    Syllable syllable;
    syllable.startFrame = slot * 100 + 10;
    syllable.endFrame = slot * 100 + 60 + static_cast<std::int32_t>(seed % 30);
    std::memcpy(syllable.lyric.data(), lyric, sizeof lyric);
    project.syllables().put(static_cast<std::size_t>(slot), syllable);
  }
}

}  // namespace talvoro::testing
