// View rendering cost on a 10-minute recording (44100 Hz, 16-bit mono):
// building the per-pixel caches and a full redraw of the views, at zoom 0 and
// at the deepest zoom. The envelope and the tracks are generated in code.
//
//   bench_view_rendering
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"
#include "view/view_drawing.h"
#include "view/view_time_axis.h"

namespace talvoro {
namespace {

// Geometry a WAV import gives a 600 s, 16-bit mono, 44100 Hz recording.
constexpr std::int32_t dataBytes = 600 * 88200;
constexpr std::int32_t deepestZoom = 11;
constexpr std::int32_t bytesPerColumn = 34;  // (dataBytes / (754 << 11)) / 2 * 2
constexpr std::int32_t columns = dataBytes / bytesPerColumn + 1;
constexpr std::int32_t frames = 60000;

struct TenMinuteProject {
  TenMinuteProject() {
    view::createSurfaces(view);
    talvoro::EnvelopeGeometry geometry;
    geometry.columnCount = columns;
    geometry.secondsPerColumn = static_cast<float>(bytesPerColumn) / 88200.0f;
    view.startAt(deepestZoom);
    std::vector<std::uint8_t> maxY(columns);
    std::vector<std::uint8_t> minY(columns);
    std::uint32_t noise = 12345;
    for (std::int32_t c = 0; c < columns; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const int swing = static_cast<int>((noise >> 24) % 64);
      maxY[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(65 - swing);
      minY[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(65 + swing);
    }
    project.recording().setEnvelope(geometry, std::move(maxY), std::move(minY));
    std::vector<float> f0(frames);
    std::vector<std::int8_t> volume(frames);
    for (std::int32_t k = 0; k < frames; ++k) {
      const bool voiced = (k / 50) % 3 != 0;
      f0[static_cast<std::size_t>(k)] =
          voiced ? static_cast<float>(220.0 + 40.0 * std::sin(k * 0.01)) : 0.0f;
      volume[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(voiced ? 50 : 3);
    }
    project.tracks().restore(F0Params{}, frames, std::move(f0), std::move(volume));
    // A syllable every 1.5 s, 1 s long: 400 used slots.
    for (int i = 0; i < 400; ++i) {
      Syllable s;
      s.startFrame = i * 150;
      s.endFrame = i * 150 + 100;
      s.lyric = {'\x82', '\xa0'};
      project.syllables().put(static_cast<std::size_t>(i), s);
    }
    project.syllables().select(200);
    view::updateF0Axis(project, view);
  }

  testing::ScriptedHost host;
  NullTextRenderer text;
  view::ViewState view{text};
  VoiceProject project;
};

void BM_BuildPixelCaches(benchmark::State& state) {
  TenMinuteProject fixture;
  fixture.view.setZoom(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    view::buildPixelCaches(fixture.project, fixture.view);
    benchmark::DoNotOptimize(fixture.view.pixelF0Y().data());
  }
  state.counters["pixels"] = fixture.view.pixelCount();
}
BENCHMARK(BM_BuildPixelCaches)->Arg(0)->Arg(deepestZoom)->Unit(benchmark::kMillisecond);

void BM_RedrawViews(benchmark::State& state) {
  TenMinuteProject fixture;
  VoiceProject& project = fixture.project;
  view::ViewState& view = fixture.view;
  view.setZoom(static_cast<std::int32_t>(state.range(0)));
  view::buildPixelCaches(project, view);
  // The middle of the recording, a selection across the middle of the view.
  view::centreView(project, view, 300.0f, 300.0f);
  const float middle = 300.0f;
  const float span =
      100.0f * static_cast<float>(view.columnsPerPixel()) * project.recording().secondsPerColumn();
  for (auto _ : state) {
    view::redrawViews(project, view, middle - span, middle + span);
    fixture.host.invalidated.clear();
    benchmark::DoNotOptimize(view.waveSurface().pixels.data());
  }
}
BENCHMARK(BM_RedrawViews)->Arg(0)->Arg(deepestZoom)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace talvoro

BENCHMARK_MAIN();
