// Where the time of an analysis goes: each stage of `talvoro-cli f0` on the
// three-minute sung take (bench_sung_take's take: 16-bit mono WAV, 44.1 kHz,
// default parameters), every stage run on its own over the whole take on one
// thread; then the whole import (envelope pass, tracker, volume) and the
// table on one thread and over a pool of 8, and the sequential remainder of
// the pool: its wall time less an eighth of the one-thread wall time.
//
//   build/release/bench/bench_analysis_stages [--runs 15]
//
// Every figure is the median of the runs, wall and CPU time of the calling
// thread (for the pool and the whole import, of the whole process), with the
// page faults a run took (the reading and envelope pass's include the signal
// the import fills, as a fresh document each run). The signal stages follow one
// block after another as the tracker does; a stage that is a part of another
// one's call is timed alone and taken out of it: the LPC of the stationarity
// windows, and the correlations of the candidates step (its coarse pass and a
// fine pass around the frame's final candidates).

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/f0_table.h"
#include "pitch/block_analyser.h"
#include "pitch/block_pipeline.h"
#include "pitch/candidates.h"
#include "pitch/correlation.h"
#include "pitch/decimator.h"
#include "pitch/dp_tracker.h"
#include "pitch/linear_prediction.h"
#include "pitch/pitch_tracker.h"
#include "pitch/stationarity.h"
#include "platform/worker_pool.h"
#include "project/pcm_bytes.h"
#include "project/recording_reader.h"
#include "project/voice_project.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace {

using namespace talvoro;

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One stage's median wall and CPU time in milliseconds, and the median
// count of the page faults a run took (the whole process's).
struct Timing {
  double wall = 0.0;
  double cpu = 0.0;
  double faults = -1.0;
};

double minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `pass` returns the seconds of the stage itself when it times its own part,
// else a negative number (the whole call counts).
Timing measure(int runs, clockid_t cpuClock, const std::function<double()>& pass) {
  std::vector<double> walls, cpus, faults;
  for (int r = 0; r < runs; ++r) {
    const double faults0 = minorFaults();
    const double wall0 = seconds(CLOCK_MONOTONIC);
    const double cpu0 = seconds(cpuClock);
    const double own = pass();
    const double wall = seconds(CLOCK_MONOTONIC) - wall0;
    const double cpu = seconds(cpuClock) - cpu0;
    walls.push_back(own >= 0.0 ? own : wall);
    cpus.push_back(own >= 0.0 ? own : cpu);
    faults.push_back(minorFaults() - faults0);
  }
  return {1000.0 * median(walls), 1000.0 * median(cpus), median(faults)};
}

// The take's signal with a block of zeros after it, so that every block's
// samples are read in place.
struct Take {
  std::string path;
  std::vector<float> padded;
  int rate = 44100;
  F0Params params;
  TrackerSettings settings;
  std::vector<BlockSpan> blocks;
};

const float* blockStart(const Take& take, const BlockSpan& span) {
  return take.padded.data() + span.position;
}

int blockFrames(const Take& take, const BlockSpan& span) {
  return countFrames(span.size, take.settings.blockLead, take.settings.stepSamples);
}

void fail(const char* what) {
  std::fprintf(stderr, "bench_analysis_stages: %s\n", what);
  std::exit(1);
}

// The decimated blocks, one after another, as the analysis makes them.
double decimationPass(const Take& take, std::vector<std::vector<float>>* kept) {
  const TrackerSettings& s = take.settings;
  Decimator decimator(vectorKernels());
  TrackerMessages messages;
  double spent = 0.0;
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    const BlockSpan& span = take.blocks[b];
    const int frames = blockFrames(take, span);
    if (frames <= 0) {
      if (kept != nullptr) kept->emplace_back();
      continue;
    }
    int outputCount = ((frames - 1) * s.stepSamples + s.correlationSpan) / s.decimation;
    const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
    const float* out =
        decimator.downsample(messages, blockStart(take, span), span.size, s.blockStep, take.rate,
                             outputCount, s.decimation, b == 0, span.last);
    spent += seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    if (out == nullptr) fail("the decimation failed");
    if (kept != nullptr) kept->emplace_back(out, out + outputCount + 2 * s.decimation + 64);
  }
  return spent;
}

double stationarityPass(const Take& take) {
  const TrackerSettings& s = take.settings;
  StationarityAnalyser analyser(vectorKernels());
  if (!analyser.memory().reset(static_cast<int>(0.02 * take.rate) / s.stepSamples)) {
    fail("no memory");
  }
  TrackerMessages messages;
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    const BlockSpan& span = take.blocks[b];
    if (analyser.computeStationarity(messages, blockStart(take, span), take.rate, span.size,
                                     blockFrames(take, span), s.stepSamples, b == 0) == nullptr) {
      fail("the stationarity failed");
    }
  }
  return -1.0;
}

// The linear prediction of every frame's stationarity window, as the
// stationarity asks for it: the windows' autocorrelations, then the
// predictors of a block's frames at once.
double lpcPass(const Take& take) {
  const TrackerSettings& s = take.settings;
  const int a20 = static_cast<int>(0.02 * take.rate);
  const int a30 = static_cast<int>(0.03 * take.rate);
  const int order = static_cast<int>(take.rate / 1000.0 + 2.0);
  const int offset = (a20 - a30) / 2;
  const int stride = order + 1;
  SignalWindows windows(vectorKernels());
  LinearPredictor predictor(vectorKernels());
  TrackerMessages messages;
  const auto frames = static_cast<std::size_t>(s.framesPerBlock);
  std::vector<float> r(frames * stride), k(frames * stride), a(frames * stride), errors(frames);
  const int last = static_cast<int>(take.padded.size()) - a30 - 1;
  for (int at = offset + a20; at < last;) {
    int count = 0;
    for (; count < s.framesPerBlock && at < last; ++count, at += s.stepSamples) {
      float level = 0.0f;
      predictor.autocorrelation(messages, windows, order, 30.0f, a30 - 1, take.padded.data() + at,
                                r.data() + count * stride, &level, 0.4f, hanningWindow);
    }
    vectorKernels().levinsonFrames(r.data(), k.data(), a.data(), order, errors.data(), count,
                                   stride);
  }
  return -1.0;
}

struct CandidateTimes {
  double all = 0.0;
  double correlation = 0.0;
};

// findCandidates on every frame, and then the correlations alone: the
// coarse pass and the fine pass around the frame's final candidates.
CandidateTimes candidatesPass(const Take& take, const std::vector<std::vector<float>>& decimated,
                              std::vector<std::vector<int>>* finalLags) {
  const TrackerSettings& s = take.settings;
  const FrameGeometry geometry{s.stepSamples, s.windowSamples, s.decimation, s.minLag, s.lagCount};
  Correlator correlator(vectorKernels());
  CorrelationRecord record;
  record.values.assign(static_cast<std::size_t>(s.lagCount) + 1, 0.0f);
  PeakList peaks;
  peaks.values.resize(static_cast<std::size_t>(s.maxPeaks));
  peaks.lags.resize(static_cast<std::size_t>(s.maxPeaks));
  peaks.capacity = s.maxPeaks;
  TrackerMessages messages;
  CandidateTimes times;
  std::size_t frameIndex = 0;
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    const int frames = blockFrames(take, take.blocks[b]);
    for (int i = 0; i < frames; ++i, ++frameIndex) {
      const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
      findCandidates(messages, correlator, blockStart(take, take.blocks[b]), decimated[b].data(), i,
                     geometry, record, peaks, take.params);
      times.all += seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
      if (finalLags != nullptr)
        finalLags->emplace_back(peaks.lags.begin(), peaks.lags.begin() + peaks.count);
    }
  }
  if (finalLags == nullptr) return times;
  frameIndex = 0;
  const int decCount = s.lagCount / s.decimation + 1;
  const int decFirst = std::max(s.minLag / s.decimation, 1);
  const int decSize = s.windowSamples / s.decimation + 1;
  CorrelationResult result;
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    const int frames = blockFrames(take, take.blocks[b]);
    const float* block = blockStart(take, take.blocks[b]);
    for (int i = 0; i < frames; ++i, ++frameIndex) {
      const std::vector<int>& lags = (*finalLags)[frameIndex];
      const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
      correlator.crossf(messages, decimated[b].data() + (i * s.stepSamples) / s.decimation, decSize,
                        decFirst, decCount, result, record.values.data());
      correlator.crossfi(messages, block + i * s.stepSamples, s.windowSamples, s.minLag, s.lagCount,
                         7, result, record.values.data(), lags.data(),
                         static_cast<int>(lags.size()));
      times.correlation += seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    }
  }
  return times;
}

std::vector<BlockFrames> analysedBlocks(const Take& take) {
  BlockAnalyser analyser(vectorKernels());
  if (!analyser.prepare(take.params, take.settings, take.rate)) fail("no memory");
  std::vector<BlockFrames> all(take.blocks.size());
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    const BlockSpan& span = take.blocks[b];
    analyser.analyse(blockStart(take, span), span.size, take.settings.blockStep, take.rate, b == 0,
                     span.last, all[b]);
  }
  return all;
}

double dynamicProgrammePass(const Take& take, const std::vector<BlockFrames>& frames) {
  DpTracker dp;
  int blockLength = 0, blockStep = 0;
  if (!dp.prepareTracking(take.params, take.rate, blockLength, blockStep)) fail("no memory");
  TrackerMessages messages;
  const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
  for (std::size_t b = 0; b < take.blocks.size(); ++b) {
    if (dp.trackBlock(messages, frames[b], take.blocks[b].last) != 0) fail("the tracking failed");
  }
  const double spent = seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
  dp.releaseTracking();
  return spent;
}

double readingPass(const Take& take, const WaveFormat& layout) {
  RecordingOpening opening = RecordingReader::open(take.path);
  if (!opening.reader) fail("the take could not be opened");
  RecordingReader& reader = *opening.reader;
  PcmScratch scratch;
  std::vector<std::uint8_t> buffer(65536);
  std::int64_t at = 0;
  for (;;) {
    const std::int32_t got = readPcmBytes(reader, layout, at, buffer.data(),
                                          static_cast<std::int32_t>(buffer.size()), scratch);
    if (got <= 0) break;
    at += got;
  }
  return -1.0;
}

void print(const char* stage, const Timing& t) {
  std::printf("%-42s %9.2f %9.2f", stage, t.wall, t.cpu);
  if (t.faults >= 0.0) std::printf(" %9.0f", t.faults);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(std::atoi(argv[i + 1]), 1);
  }
  testing::TempDir dir;
  Take take;
  take.path = dir.path("take.wav");
  {
    testing::VoiceRecipe voice;
    voice.sampleRate = take.rate;
    voice.seconds = 180.0;
    voice.f0 = testing::melodyF0();
    if (!testing::writeFile(take.path, testing::voiceWav16(voice))) fail("no room for the take");
  }
  WorkerPool single(1);
  WorkerPool eight(8);

  // The tracker's signal as the import leaves it, and the blocks it walks.
  VoiceProject project;
  project.useWorkerPool(&single);
  if (!project.importWave(take.path)) fail("the take could not be imported");
  const SignalBuffer& signal = project.recording().signal();
  int blockLength = 0;
  {
    DpTracker dp;
    if (!dp.prepareTracking(take.params, take.rate, blockLength, take.settings.blockStep)) {
      fail("no memory");
    }
    take.settings = dp.settings();
    dp.releaseTracking();
  }
  take.padded.assign(signal.samples.begin(), signal.samples.begin() + signal.capacity);
  take.padded.resize(take.padded.size() + 2 * static_cast<std::size_t>(blockLength), 0.0f);
  if (!planBlocks(0, signal.endSample, signal.capacity, blockLength, take.settings.blockStep,
                  take.blocks)) {
    fail("no memory");
  }

  std::vector<std::vector<float>> decimated;
  decimationPass(take, &decimated);
  std::vector<std::vector<int>> finalLags;
  const CandidateTimes candidateSeconds = candidatesPass(take, decimated, &finalLags);
  (void)candidateSeconds;
  const std::vector<BlockFrames> frames = analysedBlocks(take);

  const clockid_t thread = CLOCK_THREAD_CPUTIME_ID;
  const Timing reading =
      measure(runs, thread, [&] { return readingPass(take, project.recording().format()); });
  const Timing opening = measure(runs, thread, [&] {
    if (!RecordingReader::open(take.path).reader) fail("the take could not be opened");
    return -1.0;
  });
  const Timing envelope = measure(runs, thread, [&] {
    VoiceProject reopened;
    reopened.useWorkerPool(&single);
    if (!reopened.reopenWave(take.path, project.recording().dataBytes()))
      fail("the re-open failed");
    return -1.0;
  });
  const Timing decimation = measure(runs, thread, [&] { return decimationPass(take, nullptr); });
  const Timing stationarity = measure(runs, thread, [&] { return stationarityPass(take); });
  const Timing lpc = measure(runs, thread, [&] { return lpcPass(take); });
  std::vector<double> all, correlation;
  for (int r = 0; r < runs; ++r) {
    std::vector<std::vector<int>> lags;
    const CandidateTimes t = candidatesPass(take, decimated, &lags);
    all.push_back(t.all);
    correlation.push_back(t.correlation);
  }
  const double correlationMs = 1000.0 * median(correlation);
  const double candidatesMs = 1000.0 * median(all) - correlationMs;
  const Timing dynamicProgramme =
      measure(runs, thread, [&] { return dynamicProgrammePass(take, frames); });
  const Timing volume = measure(runs, thread, [&] {
    project.computeVolume();
    return -1.0;
  });
  const Timing table = measure(runs, thread, [&] {
    const std::string text = formatF0Table(project, ',', &single);
    return text.empty() ? 0.0 : -1.0;
  });

  const auto tracker = [&](WorkerPool* pool) {
    PitchTracker run;
    if (!run.run(signal, {}, pool).succeeded) fail("the tracker failed");
    return -1.0;
  };
  const Timing tracker1 = measure(runs, thread, [&] { return tracker(nullptr); });
  const Timing tracker8 = measure(runs, CLOCK_PROCESS_CPUTIME_ID, [&] { return tracker(&eight); });
  const auto importAndTable = [&](WorkerPool* pool) {
    VoiceProject fresh;
    fresh.useWorkerPool(pool);
    if (!fresh.importWave(take.path)) fail("the import failed");
    const std::string text = formatF0Table(fresh, ',', pool);
    return text.empty() ? 0.0 : -1.0;
  };
  const auto envelopePass = [&](WorkerPool* pool) {
    VoiceProject reopened;
    reopened.useWorkerPool(pool);
    if (!reopened.reopenWave(take.path, project.recording().dataBytes()))
      fail("the re-open failed");
    return -1.0;
  };
  const clockid_t process = CLOCK_PROCESS_CPUTIME_ID;
  const Timing envelope8 = measure(runs, process, [&] { return envelopePass(&eight); });
  project.useWorkerPool(&eight);
  const Timing volume8 = measure(runs, process, [&] {
    project.computeVolume();
    return -1.0;
  });
  const Timing table8 = measure(runs, process, [&] {
    const std::string text = formatF0Table(project, ',', &eight);
    return text.empty() ? 0.0 : -1.0;
  });
  project.useWorkerPool(&single);
  const Timing whole1 =
      measure(runs, CLOCK_PROCESS_CPUTIME_ID, [&] { return importAndTable(&single); });
  const Timing whole8 =
      measure(runs, CLOCK_PROCESS_CPUTIME_ID, [&] { return importAndTable(&eight); });

  std::printf("three-minute take, medians of %d runs, load average before: ", runs);
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("%.1f %.1f %.1f", load[0], load[1], load[2]);
  std::printf("\n%-42s %9s %9s %9s\n", "one thread", "wall ms", "cpu ms", "faults");
  print("reading", reading);
  print("opening a reader (part of reading)", opening);
  print("envelope (the envelope pass less reading)",
        {envelope.wall - reading.wall, envelope.cpu - reading.cpu, envelope.faults});
  print("decimation", decimation);
  print("stationarity (less its LPC)",
        {stationarity.wall - lpc.wall, stationarity.cpu - lpc.cpu, stationarity.faults});
  print("LPC (window, lag products, Levinson)", lpc);
  print("correlation", {correlationMs, correlationMs});
  print("candidates (less their correlation)", {candidatesMs, candidatesMs});
  print("dynamic programme", dynamicProgramme);
  print("volume", volume);
  print("table", table);
  print("tracker, whole run", tracker1);
  print("import and table, whole", whole1);
  std::printf("%-42s %9s %9s %9s\n", "eight threads", "wall ms", "cpu ms", "faults");
  print("reading and envelope pass", envelope8);
  print("tracker, whole run", tracker8);
  print("volume", volume8);
  print("table", table8);
  print("import and table, whole", whole8);
  print("tracker, sequential remainder", {tracker8.wall - tracker1.wall / 8.0, 0.0});
  print("import and table, sequential remainder", {whole8.wall - whole1.wall / 8.0, 0.0});
  std::printf("cpu at eight threads / one thread: tracker %.2f, import and table %.2f\n",
              tracker8.cpu / tracker1.cpu, whole8.cpu / whole1.cpu);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident %.1f MB (the whole benchmark)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
