// Opening a 3-minute take (generated singing, 44.1 kHz, 16-bit mono) in the
// window, from the chosen path to the painted client area: the import behind
// the progress notice, the views drawn and the client area painted, under
// the offscreen platform. Wall time and the CPU time of the whole process,
// with the window's analysis on 1 to 15 threads. The first open of a process
// is measured on its own:
//
//   bench_window_open --benchmark_filter=FirstOpen/1/0
//   bench_window_open --benchmark_filter=Open/
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/synth_voice.h"
#include "support/wav_fixture.h"
#include "thread_counts.h"
#include "ui/editor_window.h"

namespace talvoro {
namespace {

const std::string& threeMinuteTake() {
  static testing::TempDir dir;
  static const std::string path = [] {
    testing::VoiceRecipe voice;
    voice.sampleRate = 44100;
    voice.seconds = 180.0;
    voice.f0 = testing::melodyF0();
    std::vector<std::int16_t> samples;
    for (const float v : testing::synthVoice(voice))
      samples.push_back(static_cast<std::int16_t>(std::lround(v)));
    const std::string file = dir.path("take.wav");
    testing::writeFile(file, testing::makeWav16({}, samples));
    return file;
  }();
  return path;
}

void openAndPaint(ui::EditorWindow& window, const std::string& path) {
  window.openWaveFile(path);
  window.clientArea().repaint();
  QCoreApplication::processEvents();
}

ui::EditorWindow::Options windowOptions(int threads) {
  ui::EditorWindow::Options options;
  options.openSoundDevice = [](Host&) { return std::unique_ptr<SoundDevice>(); };
  options.analysisThreads = threads;
  return options;
}

// Drops the file's pages from the page cache, as after a reboot.
void evictFromPageCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The first open after the window is shown: fonts, the first paint of the
// views and the notice, first use of the allocator's large blocks; with the
// second argument 1 the recording is read from the disk, not the page cache.
void BM_FirstOpen(benchmark::State& state) {
  const std::string& path = threeMinuteTake();
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(1) != 0) evictFromPageCache(path);
    ui::EditorWindow window({}, windowOptions(static_cast<int>(state.range(0))));
    window.show();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    openAndPaint(window, path);
  }
}
BENCHMARK(BM_FirstOpen)
    ->Args({1, 0})
    ->Args({15, 0})
    ->Args({1, 1})
    ->Args({15, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
  const std::string& path = threeMinuteTake();
  ui::EditorWindow window({}, windowOptions(static_cast<int>(state.range(0))));
  window.show();
  openAndPaint(window, path);
  for (auto _ : state) openAndPaint(window, path);
}
BENCHMARK(BM_Open)->Apply(talvoro::onThreadCounts);

}  // namespace
}  // namespace talvoro

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
