// Writes the take the command-line timings run on: three minutes of the
// generated sung line (melodyF0) as a 16-bit mono WAV at 44.1 kHz, the same
// singing bench_wave_import and bench_window_open open.
//
//   build/release/bench/bench_sung_take TAKE.wav
//   scripts/f0_wall_time.py BASE_CLI build/release/src/cli/talvoro-cli TAKE.wav

#include <cstdio>

#include "support/synth_voice.h"
#include "support/wav_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_sung_take TAKE.wav\n");
    return 2;
  }
  talvoro::testing::VoiceRecipe voice;
  voice.sampleRate = 44100;
  voice.seconds = 180.0;
  voice.f0 = talvoro::testing::melodyF0();
  if (!talvoro::testing::writeFile(argv[1], talvoro::testing::voiceWav16(voice))) {
    std::fprintf(stderr, "%s: the take could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
