#pragma once
// The envelope pass of a plain PCM recording over several threads: its
// columns in chunks of whole columns, each chunk read and scanned (its rows
// and the tracker's samples, Recording::scanColumns) by the first thread that
// needs it, through a reader of that thread's own. The tracker of an import
// runs over it while it fills (a SignalFill: each block's samples are
// scanned, or waited for, just before the block is analysed), and what the
// tracker did not ask for is scanned over the pool afterwards.
//
// The pass gives the same rows and samples as one read after another from
// the start, or it fails: a reader that cannot be opened as the recording was
// first opened, a read that comes up short before the end of the data, or a
// decoder that stops. A failed pass leaves its columns to be read again in
// order, and whatever ran over its signal is not kept.
//
// Thread affinity: fill() from every thread of a run at once (one lane each);
// the rest from the thread that made it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pitch/signal_fill.h"
#include "platform/worker_pool.h"
#include "project/pcm_bytes.h"
#include "project/recording.h"
#include "project/recording_source.h"

namespace talvoro {

// Work that runs over a recording's signal while its envelope pass writes it
// (an import's tracker run); `kept` says afterwards whether the signal it ran
// over is the one the pass left (else it has to run again).
struct EnvelopeAlongside {
  std::function<void(SignalFill& fill)> work;
  bool kept = false;
};

class EnvelopeFill final : public SignalFill {
 public:
  // The pass over `recording` (laid out: Recording::layOutEnvelope), read
  // from `source`, whose readers must find `frames` sample frames as the
  // first one did, `columnsPerChunk` columns a read, with `lanes` lanes.
  EnvelopeFill(Recording& recording, const RecordingSource& source, std::int64_t frames, int lanes,
               std::int32_t columnsPerChunk);
  ~EnvelopeFill() override;
  EnvelopeFill(const EnvelopeFill&) = delete;
  EnvelopeFill& operator=(const EnvelopeFill&) = delete;

  int chunkCount() const { return static_cast<int>(state_.size()); }

  bool fill(int lane, std::int64_t from, std::int64_t end) override;
  // Closes the lane's reader (a lane that scans again opens another).
  void laneDone(int lane) override;
  // Scans every chunk nobody has scanned yet, over `pool` when there is one
  // (and any is left); true when the whole pass succeeded.
  bool finish(WorkerPool* pool);

 private:
  struct Lane;
  enum ChunkState : std::uint8_t { unscanned, scanning, scanned };

  // Takes chunk `chunk` when nobody has and scans it on `lane`: false only
  // when the scan failed.
  bool claimAndScan(int lane, int chunk);
  bool scan(int lane, int chunk);
  void publish(int chunk);
  void markFailed();

  Recording& recording_;
  const RecordingSource& source_;
  const std::int64_t frames_;
  const std::int32_t columnsPerChunk_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::vector<std::atomic<std::uint8_t>> state_;
  std::atomic<bool> failed_{false};
  std::atomic<int> scannedChunks_{0};
  std::mutex mutex_;
  std::condition_variable scanned_;
  std::atomic<int> waiting_{0};
};

}  // namespace talvoro
