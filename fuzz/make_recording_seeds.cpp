// Writes the seed recordings of the recording fuzzers with libsndfile: a
// voice-like tone in every format the reader takes (WAV of several widths,
// RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus, MP3), a quarter second, longer
// for the lossy codecs (secondsOf), each also cut at three quarters. A
// format this libsndfile cannot write is skipped with a line saying so.
// Deterministic for one libsndfile.
//   make_recording_seeds FOLDER...
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/recording_writer.h"
#include "support/wav_fixture.h"

namespace {

struct Seed {
  const char* name;
  int format;
  int rate;
  int channels;
};

std::vector<std::int16_t> tone(int rate, int channels, double seconds) {
  const int frames = static_cast<int>(rate * seconds);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double value = 9000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 660 * t);
    for (int c = 0; c < channels; ++c) {
      samples[static_cast<std::size_t>(i * channels + c)] = static_cast<std::int16_t>(value);
    }
  }
  return samples;
}

// Long enough that the cut file still holds whole audio pages after the
// codec's headers.
double secondsOf(const Seed& seed) {
  if ((seed.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS) return 2.0;
  const int major = seed.format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_OGG || major == SF_FORMAT_MPEG ? 1.0 : 0.25;
}

}  // namespace

int main(int argc, char** argv) {
  const Seed seeds[] = {
      {"wav-pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 1},
      {"wav-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 2},
      {"wavex-pcm16.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 8000, 2},
      {"rf64-pcm16.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 8000, 1},
      {"w64-pcm16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 8000, 1},
      {"aiff-pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1},
      {"aiff-pcm8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8000, 2},
      {"flac-16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1},
      {"flac-24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 8000, 2},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1},
      {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 8000, 1},
      {"mp3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1},
  };
  int written = 0;
  for (int arg = 1; arg < argc; ++arg) {
    const std::string folder = argv[arg];
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
      const std::string path = folder + "/" + seed.name;
      if (!talvoro::testing::writeRecording(path, seed.format, seed.rate, seed.channels,
                                            tone(seed.rate, seed.channels, secondsOf(seed)))) {
        std::printf("skipped %s: this libsndfile does not write it\n", seed.name);
        continue;
      }
      std::vector<std::uint8_t> bytes = talvoro::testing::readFile(path);
      bytes.resize(bytes.size() * 3 / 4);
      talvoro::testing::writeFile(path + "-cut", bytes);
      written += 2;
    }
  }
  std::printf("%d seed recordings written\n", written);
  return written > 0 ? 0 : 1;
}
