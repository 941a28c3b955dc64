#include "pitch/block_pipeline.h"

#include <algorithm>
#include <new>

#include "pitch/scratch_storage.h"

namespace talvoro {

// One worker's analyser and where it stopped.
struct BlockPipeline::Worker {
  Worker(const SignalKernels& kernels, int lane) : analyser(kernels), lane(lane) {}
  BlockAnalyser analyser;
  std::vector<float> buffer;
  int lane;           // its own lane of a SignalFill
  int nextBlock = 0;  // the block after the last one it analysed
};

namespace {

// The block's samples widened to floats in `buffer`, zeros past the
// signal's end, once `fill` (when there is one) has them on `lane`. Null when
// the buffer or the samples cannot be had.
const float* blockSamples(const SignalBuffer& signal, const BlockSpan& span, int bufferLength,
                          SignalFill* fill, int lane, std::vector<float>& buffer) {
  if (buffer.empty() && !tryResize(buffer, static_cast<std::size_t>(bufferLength))) return nullptr;
  if (fill != nullptr &&
      !fill->fill(lane, span.position, std::int64_t{span.position} + span.size)) {
    return nullptr;
  }
  readSignal(signal, span.position, span.size, buffer.data());
  return buffer.data();
}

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
                        WorkerPool* pool, SignalFill* fill, const BlockConsumer& consume) {
  params_ = params;
  settings_ = settings;
  sampleRate_ = signal.sampleRate;
  fill_ = fill;
  if (pool == nullptr || pool->threads() < 2 || blocks.size() < 2) {
    return runInOrder(signal, blocks, consume);
  }
  return runOnPool(signal, blocks, *pool, consume);
}

bool BlockPipeline::runInOrder(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                               const BlockConsumer& consume) {
  Worker worker(*kernels_, 0);
  if (!worker.analyser.prepare(params_, settings_, sampleRate_)) return false;
  BlockFrames frames;
  const int bufferLength = std::max(settings_.blockLength, settings_.blockStep);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const BlockSpan& span = blocks[b];
    const float* samples =
        blockSamples(signal, span, bufferLength, fill_, worker.lane, worker.buffer);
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

// Carrying over costs a few frames' spectra, so the runs are short: about
// sixteen for every worker, which keeps the workers busy to the end.
int BlockPipeline::blocksPerRun(int blockCount, int workerCount, int carried) {
  return std::clamp((blockCount + 16 * workerCount - 1) / (16 * workerCount), 4 * carried,
                    64 * carried);
}

void BlockPipeline::analyseRun(Worker& worker, const ItemRun& run, const SignalBuffer& signal,
                               const std::vector<BlockSpan>& blocks, OrderedRuns& queue,
                               std::vector<BlockFrames>& frames) const {
  const int bufferLength = std::max(settings_.blockLength, settings_.blockStep);
  if (worker.nextBlock != run.first) {
    const int carried = worker.analyser.carryOverBlocks();
    for (int b = std::max(run.first - carried, 0); b < run.first; ++b) {
      const float* samples =
          blockSamples(signal, blocks[b], bufferLength, fill_, worker.lane, worker.buffer);
      if (samples != nullptr) {
        worker.analyser.carryOver(samples, blocks[b].size, settings_.blockStep, sampleRate_,
                                  b == 0);
      }
    }
  }
  for (int b = run.first; b < run.end; ++b) {
    BlockFrames& out = frames[static_cast<std::size_t>(b - run.first)];
    const float* samples =
        blockSamples(signal, blocks[b], bufferLength, fill_, worker.lane, worker.buffer);
    if (samples == nullptr) {
      out = BlockFrames{};
      out.signalFailed = true;
    } else {
      worker.analyser.analyse(samples, blocks[b].size, settings_.blockStep, sampleRate_, b == 0,
                              blocks[b].last, out);
    }
    queue.finished(b);
  }
  worker.nextBlock = run.end;
}

bool BlockPipeline::runOnPool(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                              WorkerPool& pool, const BlockConsumer& consume) {
  const int workerCount = pool.threads();
  const int blockCount = static_cast<int>(blocks.size());
  // The workers' analysers, and last the caller's own for the first run.
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w <= workerCount; ++w) {
    workers.push_back(std::make_unique<Worker>(*kernels_, w));
    if (!workers.back()->analyser.prepare(params_, settings_, sampleRate_)) return false;
  }
  const int perRun =
      blocksPerRun(blockCount, workerCount, workers.front()->analyser.carryOverBlocks());
  // At most eight runs per worker wait for the caller, so that a worker that
  // falls behind holds the others up only late.
  OrderedRuns queue(blockCount, perRun, 8 * workerCount);
  // A slot's frames are kept from run to run, so their storage is had once.
  std::vector<std::vector<BlockFrames>> slots(static_cast<std::size_t>(queue.slotCount()),
                                              std::vector<BlockFrames>(perRun));
  const auto framesOf = [&](const ItemRun& run) -> std::vector<BlockFrames>& {
    return slots[static_cast<std::size_t>(queue.slotOf(run.index))];
  };

  const auto work = [&](int w) {
    Worker& worker = *workers[static_cast<std::size_t>(w)];
    ItemRun run;
    while (queue.take(run)) {
      try {
        analyseRun(worker, run, signal, blocks, queue, framesOf(run));
      } catch (const std::bad_alloc&) {
        // The caller stops at the first block of the run it has not had.
        queue.stop();
        return;
      }
    }
    // Each worker lets go of its own scratch, alongside the others.
    workers[static_cast<std::size_t>(w)].reset();
    if (fill_ != nullptr) fill_->laneDone(w);
  };

  // The caller tracks the blocks in order. The first run it analyses itself,
  // taken before the workers wake, so that tracking starts at once; the
  // workers take the others.
  bool completed = true;
  ItemRun first;
  const bool ownFirst = queue.takeIfNext(0, first);
  const auto track = [&] {
    if (ownFirst) {
      try {
        analyseRun(*workers.back(), first, signal, blocks, queue, framesOf(first));
      } catch (const std::bad_alloc&) {
        completed = false;
      }
    }
    workers.back().reset();
    if (fill_ != nullptr) fill_->laneDone(workerCount);
    for (int b = 0; b < blockCount && completed; ++b) {
      const ItemRun run = queue.runAt(b / perRun);
      if (!queue.await(b)) {
        completed = false;
        break;
      }
      completed = consume(framesOf(run)[static_cast<std::size_t>(b - run.first)], blocks[b]);
      if (b + 1 == run.end) {
        queue.release(run.index);
        // A slot no later run takes is let go while the workers finish.
        if (run.index + queue.slotCount() >= queue.runCount()) framesOf(run) = {};
      }
    }
    queue.stop();
  };

  pool.runAlongside(workerCount, work, track);
  return completed;
}

}  // namespace talvoro
