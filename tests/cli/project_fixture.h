#pragma once
// Writes project files (.tlo) for the command-line tests without running the
// tracker: the fixed little-endian layout, field by field.
//
//   0   "tlo00.01" NUL, reserved byte
//   10  WAV path, 256 bytes, NUL-terminated
//   266 data chunk bytes (int32), F0 floor, F0 ceiling, frame interval (floats)
//   282 frame count N (int32), then N x (F0 float, 4 volume bytes)
//   ... syllable count S (int32), then S x (start, end int32, 10 lyric bytes)

#include <cstdint>
#include <string>
#include <vector>

#include "project/voice_project.h"
#include "support/attached_project.h"

namespace talvoro::testing {

struct FixtureSyllable {
  std::int32_t start;
  std::int32_t end;
  std::string lyricCp932;
};

struct ProjectFixture {
  std::string wavPath;
  std::int32_t dataBytes = 0;
  float f0FloorHz = 100;
  float f0CeilingHz = 800;
  std::vector<float> f0;            // one per frame
  std::vector<std::int8_t> volume;  // one per frame
  std::vector<FixtureSyllable> syllables;
};

std::vector<std::uint8_t> projectBytes(const ProjectFixture& project);

// A recording and a project on it, in `folder`: `seconds` of a 16-bit mono
// voice-like tone at `rate` Hz whose F0 is `hertz`, tracks of seconds x 100
// frames with that F0 and a constant volume, and the given syllables. Returns
// the project's path.
std::string writeToneProject(const std::string& folder, double seconds, float hertz,
                             const std::vector<FixtureSyllable>& syllables, int rate = 22050);

// A project as the loader reads it back: attached without sound, loaded from
// `path`; `ok` is the loader's result.
struct Loaded : AttachedProject {
  explicit Loaded(const std::string& path) : ok(load(path)) {}
  // The used syllable slots, in slot order.
  std::vector<Syllable> used() const;

  bool ok = false;
};

}  // namespace talvoro::testing
