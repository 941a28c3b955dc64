// The score exports of a 3-minute take: 18 000 frames of sung pitch with
// vibrato and a changing volume, one syllable per note of a line sung at
// 120 BPM (about 400 notes). Each export's text, and the whole export to a
// file; the automatic tempo search over the same onsets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "export/label_export.h"
#include "export/musicxml_writer.h"
#include "export/tempo_choice.h"
#include "export/ustx_writer.h"
#include "messages/notice_words.h"
#include "platform/cp932.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace {

using namespace talvoro;

constexpr double takeSeconds = 180.0;

struct ThreeMinuteTake {
  ThreeMinuteTake() {
    const auto frames = static_cast<std::int32_t>(takeSeconds * 100);
    const std::vector<testing::PlacedNote> notes = testing::metricNotes(120.0, takeSeconds - 1, 5);
    const testing::F0Contour f0 = testing::notesF0(sungLine(notes), 0.04, 0.02, 5.5);
    std::vector<float> f0Track(static_cast<std::size_t>(frames));
    std::vector<std::int8_t> volumeTrack(static_cast<std::size_t>(frames));
    for (std::int32_t f = 0; f < frames; ++f) {
      const double t = f * 0.01;
      f0Track[static_cast<std::size_t>(f)] = static_cast<float>(f0(t));
      volumeTrack[static_cast<std::size_t>(f)] =
          static_cast<std::int8_t>(f0(t) > 0 ? 40 + 10 * std::sin(t * 7.0) : 2);
    }
    project.tracks().restore(F0Params{}, frames, std::move(f0Track), std::move(volumeTrack));
    const std::string lyric = *utf8ToCp932("か");
    for (std::size_t i = 0; i < notes.size() && i < syllableSlotCount; ++i) {
      Syllable s;
      s.startFrame = static_cast<std::int32_t>(std::lround(notes[i].startSeconds * 100));
      s.endFrame = static_cast<std::int32_t>(std::lround(notes[i].endSeconds * 100));
      std::memcpy(s.lyric.data(), lyric.data(), lyric.size());
      project.syllables().put(i, s);
    }
  }
  testing::ScriptedHost host;
  VoiceProject project;
};

// Built on the first call and then shared, so a benchmark that changed the project would change
// the input of those that run after it.
ThreeMinuteTake& take() {
  static ThreeMinuteTake made;
  return made;
}

void ustxTextOfAThreeMinuteTake(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ustxText(take().project, 150.0));
}
BENCHMARK(ustxTextOfAThreeMinuteTake)->Unit(benchmark::kMillisecond);

void musicXmlTextOfAThreeMinuteTake(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(musicXmlText(take().project, 150.0));
}
BENCHMARK(musicXmlTextOfAThreeMinuteTake)->Unit(benchmark::kMillisecond);

// Times two steps together, collecting the labels from the project and formatting them as text.
void labelTextOfAThreeMinuteTake(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatLabelFile(syllableLabels(take().project)));
  }
}
BENCHMARK(labelTextOfAThreeMinuteTake)->Unit(benchmark::kMillisecond);

// The whole export as the menu runs it: the text, then the atomic write
// (temporary file, flush to the disk, rename).
void exportsToFilesOfAThreeMinuteTake(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = dir.path("take.out");
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const Outcome result = kind == 0   ? exportUstx(take().project, path, 150.0)
                           : kind == 1 ? exportMusicXml(take().project, path, 150.0)
                                       : exportLabels(take().project, path);
    if (!result) {
      const std::string reason =
          result.notice ? noticeWords(*result.notice, Language::japanese).text : "not written";
      state.SkipWithError(reason.c_str());
    }
  }
  state.SetLabel(kind == 0 ? "USTX" : kind == 1 ? "MusicXML" : "labels");
}
BENCHMARK(exportsToFilesOfAThreeMinuteTake)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void tempoSearchOfAThreeMinuteTake(benchmark::State& state) {
  // Collected before the loop, so only the search itself is timed.
  const std::vector<double> onsets = noteOnsetSeconds(take().project);
  for (auto _ : state) benchmark::DoNotOptimize(findTempo(onsets));
  state.counters["onsets"] = static_cast<double>(onsets.size());
}
BENCHMARK(tempoSearchOfAThreeMinuteTake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
