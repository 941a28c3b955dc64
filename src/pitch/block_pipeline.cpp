#include "pitch/block_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>

#include "pitch/scratch_storage.h"

namespace talvoro {

namespace {

// The block's samples widened to floats in `buffer`, zeros past the
// signal's end. Null when the buffer cannot be had.
const float* blockSamples(const SignalBuffer& signal, const BlockSpan& span, int bufferLength,
                          std::vector<float>& buffer) {
  if (buffer.empty() && !tryResize(buffer, static_cast<std::size_t>(bufferLength))) return nullptr;
  readSignal(signal, span.position, span.size, buffer.data());
  return buffer.data();
}

// One worker's analyser and where it stopped.
struct Worker {
  explicit Worker(const SignalKernels& kernels) : analyser(kernels) {}
  BlockAnalyser analyser;
  std::vector<float> buffer;
  int nextBlock = 0;  // the block after the last one it analysed
};

}  // namespace

bool planBlocks(std::int32_t first, std::int32_t total, std::int32_t capacity, int blockLength,
                int blockStep, std::vector<BlockSpan>& blocks) {
  if (blockLength > total) blockLength = total;
  std::int32_t size = std::min(blockLength, capacity);
  std::int32_t position = first;
  std::int32_t remaining = capacity - first;
  const double totalSamples = total;
  try {
    for (;;) {
      BlockSpan span;
      span.position = position;
      span.size = size;
      span.last = size < blockLength || total == blockLength;
      span.fractionDone = span.last ? 1.0 : std::min((position - first + size) / totalSamples, 1.0);
      blocks.push_back(span);
      if (span.last) return true;
      remaining -= blockStep;
      position += blockStep;
      total -= blockStep;
      size = std::min({blockLength, remaining, total});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool BlockPipeline::run(const F0Params& params, const TrackerSettings& settings,
                        const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                        WorkerPool* pool, const BlockConsumer& consume) {
  params_ = params;
  settings_ = settings;
  sampleRate_ = signal.sampleRate;
  if (pool == nullptr || pool->threads() < 2 || blocks.size() < 2) {
    return runInOrder(signal, blocks, consume);
  }
  return runOnPool(signal, blocks, *pool, consume);
}

bool BlockPipeline::runInOrder(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                               const BlockConsumer& consume) {
  Worker worker(*kernels_);
  if (!worker.analyser.prepare(params_, settings_, sampleRate_)) return false;
  BlockFrames frames;
  const int bufferLength = std::max(settings_.blockLength, settings_.blockStep);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const BlockSpan& span = blocks[b];
    const float* samples = blockSamples(signal, span, bufferLength, worker.buffer);
    if (samples == nullptr) {
      frames = BlockFrames{};
      frames.signalFailed = true;
    } else {
      worker.analyser.analyse(samples, span.size, settings_.blockStep, sampleRate_, b == 0,
                              span.last, frames);
    }
    if (!consume(frames, span)) return false;
  }
  return true;
}

bool BlockPipeline::runOnPool(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                              WorkerPool& pool, const BlockConsumer& consume) {
  const int workerCount = pool.threads();
  const int blockCount = static_cast<int>(blocks.size());
  const int bufferLength = std::max(settings_.blockLength, settings_.blockStep);

  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < workerCount; ++w) {
    workers.push_back(std::make_unique<Worker>(*kernels_));
    if (!workers.back()->analyser.prepare(params_, settings_, sampleRate_)) return false;
  }
  // Carrying over costs a few frames' spectra, so the runs are short: about
  // sixteen for every worker, which keeps the workers busy to the end.
  const int carried = workers.front()->analyser.carryOverBlocks();
  const int perRun = std::clamp((blockCount + 16 * workerCount - 1) / (16 * workerCount),
                                4 * carried, 64 * carried);
  const int runCount = (blockCount + perRun - 1) / perRun;
  const int slotCount = 8 * workerCount;
  std::vector<std::vector<BlockFrames>> slots(static_cast<std::size_t>(slotCount));
  std::vector<int> slotRun(static_cast<std::size_t>(slotCount), -1);

  // The caller sleeps until the run it tracks next is done, a worker until
  // a slot is free; each is woken only for what it waits for.
  std::mutex mutex;
  std::condition_variable runDone;
  std::condition_variable slotFreed;
  int nextRun = 0;
  int consumedRuns = 0;
  int awaitedRun = -1;
  int waitingWorkers = 0;
  bool stop = false;

  const auto analyseRun = [&](Worker& worker, int run, std::vector<BlockFrames>& frames) {
    const int first = run * perRun;
    const int end = std::min(first + perRun, blockCount);
    if (!tryResize(frames, static_cast<std::size_t>(end - first))) return;
    if (worker.nextBlock != first) {
      for (int b = std::max(first - carried, 0); b < first; ++b) {
        const float* samples = blockSamples(signal, blocks[b], bufferLength, worker.buffer);
        if (samples != nullptr) {
          worker.analyser.carryOver(samples, blocks[b].size, settings_.blockStep, sampleRate_,
                                    b == 0);
        }
      }
    }
    for (int b = first; b < end; ++b) {
      BlockFrames& out = frames[static_cast<std::size_t>(b - first)];
      const float* samples = blockSamples(signal, blocks[b], bufferLength, worker.buffer);
      if (samples == nullptr) {
        out = BlockFrames{};
        out.signalFailed = true;
        continue;
      }
      worker.analyser.analyse(samples, blocks[b].size, settings_.blockStep, sampleRate_, b == 0,
                              blocks[b].last, out);
    }
    worker.nextBlock = end;
  };

  const auto work = [&](int w) {
    Worker& worker = *workers[static_cast<std::size_t>(w)];
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (stop || nextRun >= runCount) return;
      const int run = nextRun++;
      if (!(run < consumedRuns + slotCount)) {
        ++waitingWorkers;
        slotFreed.wait(lock, [&] { return stop || run < consumedRuns + slotCount; });
        --waitingWorkers;
      }
      if (stop) return;
      const auto slot = static_cast<std::size_t>(run % slotCount);
      lock.unlock();
      try {
        analyseRun(worker, run, slots[slot]);
      } catch (const std::bad_alloc&) {
        slots[slot].clear();  // the caller stops at this run
        worker.nextBlock = -1;
      }
      lock.lock();
      slotRun[slot] = run;
      if (run == awaitedRun) {
        // Woken after the unlock, the caller finds the mutex free.
        lock.unlock();
        runDone.notify_one();
        lock.lock();
      }
    }
  };

  BlockFrames unstored;
  unstored.signalFailed = true;
  bool completed = true;
  const auto track = [&] {
    for (int run = 0; run < runCount && completed; ++run) {
      const auto slot = static_cast<std::size_t>(run % slotCount);
      {
        std::unique_lock<std::mutex> lock(mutex);
        awaitedRun = run;
        runDone.wait(lock, [&] { return slotRun[slot] == run; });
        awaitedRun = -1;
      }
      const int first = run * perRun;
      const auto count = static_cast<std::size_t>(std::min(perRun, blockCount - first));
      // A run whose frames could not be stored fails at its first block.
      const bool stored = slots[slot].size() == count;
      for (std::size_t k = 0; k < count && completed; ++k) {
        const BlockFrames& frames = stored ? slots[slot][k] : unstored;
        completed = consume(frames, blocks[static_cast<std::size_t>(first) + k]) && stored;
      }
      bool wake = false;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        ++consumedRuns;
        if (!completed) stop = true;
        wake = waitingWorkers > 0;
      }
      if (wake) slotFreed.notify_all();
    }
  };

  pool.runAlongside(workerCount, work, track);
  return completed;
}

}  // namespace talvoro
