// Opening recordings. The envelope pass of a re-open over a 10-minute 16-bit
// mono recording at 44.1 kHz: seconds of audio read, enveloped and copied for
// the tracker per second of CPU time. And a whole import of a 3-minute sung
// take at 44.1 kHz, from the path to the drawn project (read, envelope,
// tracker, volume, pixel caches, one redraw), as a 16-bit WAV and as FLAC.
//
//   bench_wave_import

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "support/recording_writer.h"
#include "support/scripted_host.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"
#include "view/view_drawing.h"

namespace {

using namespace talvoro;

void envelopePassTenMinutes(benchmark::State& state) {
  constexpr int rate = 44100;
  constexpr int seconds = 600;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate) * seconds);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(i) * 0.0314));
  }
  testing::TempDir dir;
  const std::string path = dir.path("ten-minutes.wav");
  testing::writeFile(path, testing::makeWav16({}, samples));
  samples = {};

  testing::ScriptedHost host;
  for (auto _ : state) {
    VoiceProject project;
    if (!project.reopenWave(path, rate * seconds * 2)) state.SkipWithError("re-open failed");
    benchmark::DoNotOptimize(project.recording().envelopeMaxY().data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(envelopePassTenMinutes)->Unit(benchmark::kMillisecond);

// Three minutes of the generated sung line, 16-bit mono.
std::vector<std::int16_t> threeMinuteTake() {
  testing::VoiceRecipe voice;
  voice.sampleRate = 44100;
  voice.seconds = 180.0;
  voice.f0 = testing::melodyF0();
  const std::vector<float> sung = testing::synthVoice(voice);
  std::vector<std::int16_t> samples(sung.size());
  for (std::size_t i = 0; i < sung.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lrint(sung[i]));
  }
  return samples;
}

void importThreeMinuteTake(benchmark::State& state, const std::string& path) {
  testing::ScriptedHost host;
  NullTextRenderer renderer;
  for (auto _ : state) {
    VoiceProject project;
    view::ViewState view(renderer);
    view::createSurfaces(view);
    if (project.importWave(path)) {
      view::resetFor(view, project);
    } else {
      state.SkipWithError("import failed");
    }
    view::redrawViews(project, view, 0.0f, 0.0f);
    benchmark::DoNotOptimize(project.tracks().f0().data());
  }
}

void importThreeMinutesWav16(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = dir.path("take.wav");
  testing::writeFile(path, testing::makeWav16({}, threeMinuteTake()));
  importThreeMinuteTake(state, path);
}
BENCHMARK(importThreeMinutesWav16)->Unit(benchmark::kMillisecond);

void importThreeMinutesFlac16(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = dir.path("take.flac");
  if (!testing::writeRecording(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1,
                               threeMinuteTake())) {
    state.SkipWithError("cannot write the FLAC take");
    return;
  }
  importThreeMinuteTake(state, path);
}
BENCHMARK(importThreeMinutesFlac16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
