#pragma once
// Builds small WAV files in memory for tests: a canonical PCM header, optional
// extra chunks and forged fields, any sample data.

#include <cstdint>
#include <string>
#include <vector>

#include "support/synth_voice.h"

namespace talvoro::testing {

struct WavFormat {
  std::uint16_t formatTag = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 44100;
  std::uint16_t bitsPerSample = 16;
  // 0: derived from channels and bits.
  std::uint16_t blockAlign = 0;
  std::uint32_t avgBytesPerSecond = 0;
  // Bytes of the format chunk (16 canonical, 18 with a cbSize field).
  std::uint32_t formatChunkBytes = 16;
  // Chunks written between the RIFF header and the format chunk (id + body).
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> leadingChunks;
  // Chunks written between the format and the data chunk (id + body).
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> extraChunks;
  // When set, written as the data chunk's size instead of the real one.
  bool forgeDataSize = false;
  std::int32_t forgedDataSize = 0;
};

std::vector<std::uint8_t> makeWav(const WavFormat& layout, const std::vector<std::uint8_t>& data);
// 16-bit samples, interleaved when stereo.
std::vector<std::uint8_t> makeWav16(const WavFormat& layout,
                                    const std::vector<std::int16_t>& samples);

// A generated voice (synth_voice.h) as a 16-bit mono WAV at its rate, each
// sample rounded to the nearest integer.
std::vector<std::uint8_t> voiceWav16(const VoiceRecipe& voice);
// One second at 44.1 kHz holding a note sung at 800 Hz from 0.1 to 0.9 s,
// which the tracker reports an octave low.
std::vector<std::uint8_t> octaveLowNoteWav();
// A steady note of 220 Hz at 22.05 kHz, silent for its first and last 0.2 s:
// a short take for the window's tests.
std::vector<std::uint8_t> steadyNoteWav(double seconds);

// Writes bytes to a file; returns false on failure.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::string& path);
// The file's bytes as a string (empty when it cannot be read).
std::string readTextFile(const std::string& path);

// A fresh empty folder under the system's temporary folder, removed by the
// destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace talvoro::testing
