/*
 * Assembles WAV files byte by byte in memory, and moves bytes to and from disk for tests. Voice
 * fixtures are synthesised as floats, rounded to 16 bits, serialised by makeWav16 and wrapped in
 * headers by makeWav, where all the WAV builders here end. Header fields come from the layout even
 * when they contradict the data, which lets a test produce malformed files. TempDir owns a folder
 * for files that a test writes.
 */
#include "support/wav_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace talvoro::testing {
namespace {

// Little-endian, as WAV requires: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putId(std::vector<std::uint8_t>& out, const std::string& id) {
  out.insert(out.end(), id.begin(), id.end());
}

}  // namespace

std::vector<std::uint8_t> makeWav(const WavFormat& layout, const std::vector<std::uint8_t>& data) {
  // A zero field is derived, a nonzero one is written as given. Stereo at 16 bits gives 2 · 16 / 8
  // = 4 bytes per frame, and at 44100 Hz 176400 bytes per second.
  const std::uint16_t blockAlign =
      layout.blockAlign ? layout.blockAlign
                        : static_cast<std::uint16_t>(layout.channels * layout.bitsPerSample / 8);
  const std::uint32_t avg =
      layout.avgBytesPerSecond ? layout.avgBytesPerSecond : layout.sampleRate * blockAlign;
  std::vector<std::uint8_t> out;
  putId(out, "RIFF");
  put32(out, 0);  // patched below
  putId(out, "WAVE");
  for (const auto& [id, body] : layout.leadingChunks) {
    putId(out, id);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  putId(out, "fmt ");
  put32(out, layout.formatChunkBytes);
  put16(out, layout.formatTag);
  put16(out, layout.channels);
  put32(out, layout.sampleRate);
  put32(out, avg);
  put16(out, blockAlign);
  put16(out, layout.bitsPerSample);
  // The fields above take 16 bytes; a larger chunk is filled with zeros, so 18 adds two. A value
  // below 16 changes only the declared size, not the bytes written.
  for (std::uint32_t i = 16; i < layout.formatChunkBytes; ++i) out.push_back(0);
  for (const auto& [id, body] : layout.extraChunks) {
    putId(out, id);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  putId(out, "data");
  // Forging alters only this field: the real data still follows, and the RIFF size below counts
  // it. A forged -1 is written as 0xFFFFFFFF.
  put32(out, layout.forgeDataSize ? static_cast<std::uint32_t>(layout.forgedDataSize)
                                  : static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The RIFF size leaves out its own id and size field, 8 bytes: a file of 144 bytes declares 136.
  // It can be filled in only now that the length is known.
  const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  return out;
}

std::vector<std::uint8_t> voiceWav16(const VoiceRecipe& voice) {
  const std::vector<float> generated = synthVoice(voice);
  std::vector<std::int16_t> samples(generated.size());
  for (std::size_t i = 0; i < generated.size(); ++i) {
    // There is no clamping, so the recipe's peak has to stay within the 16-bit range; the default
    // of 12000 does.
    samples[i] = static_cast<std::int16_t>(std::lround(generated[i]));
  }
  WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(voice.sampleRate);
  return makeWav16(layout, samples);
}

std::vector<std::uint8_t> octaveLowNoteWav() {
  VoiceRecipe recipe;
  recipe.sampleRate = 44100;
  recipe.seconds = 1.0;
  recipe.f0 = gatedF0(steadyF0(800.0), 0.1, 0.9);
  return voiceWav16(recipe);
}

std::vector<std::uint8_t> steadyNoteWav(double seconds) {
  VoiceRecipe recipe;
  recipe.sampleRate = 22050;
  recipe.seconds = seconds;
  // The gate needs more than 0.4 s to hold any note: 2.0 s sounds from 0.2 to 1.8 s, while 0.4 s
  // or less is all silence.
  recipe.f0 = gatedF0(steadyF0(220.0), 0.2, seconds - 0.2);
  return voiceWav16(recipe);
}

std::vector<std::uint8_t> makeWav16(const WavFormat& layout,
                                    const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> data;
  data.reserve(samples.size() * 2);
  for (std::int16_t s : samples) put16(data, static_cast<std::uint16_t>(s));
  // Works on a copy so that the caller's layout keeps its own bit depth. Block align and byte rate
  // are still derived when 0.
  WavFormat sixteen = layout;
  sixteen.bitsPerSample = 16;
  return makeWav(sixteen, data);
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open needs no check of its own: the stream is already in a failed state, which this
  // returns.
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators keep whitespace bytes. A file that cannot be opened gives an empty
  // vector, just like an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readTextFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place and creates the folder; on failure dir_ stays
  // empty.
  if (char* made = mkdtemp(pattern.data())) dir_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The empty check skips a folder that was never made, and the error_code overload keeps a failed
  // removal from throwing out of the destructor.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace talvoro::testing
