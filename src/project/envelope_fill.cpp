#include "project/envelope_fill.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace talvoro {

// A lane's reader, opened when the lane first scans, and its buffers.
struct EnvelopeFill::Lane {
  std::unique_ptr<RecordingReader> reader;
  bool opened = false;
  PcmScratch scratch;
  std::vector<std::uint8_t> bytes;
};

EnvelopeFill::EnvelopeFill(Recording& recording, const RecordingSource& source, std::int64_t frames,
                           int lanes, std::int32_t columnsPerChunk)
    : recording_(recording),
      source_(source),
      frames_(frames),
      columnsPerChunk_(std::max(columnsPerChunk, 1)),
      state_(static_cast<std::size_t>((recording.columnCount() + columnsPerChunk_ - 1) /
                                      columnsPerChunk_)) {
  for (int k = 0; k < std::max(lanes, 1); ++k) lanes_.push_back(std::make_unique<Lane>());
}

EnvelopeFill::~EnvelopeFill() = default;

bool EnvelopeFill::fill(int lane, std::int64_t from, std::int64_t end) {
  if (lane < 0 || lane >= static_cast<int>(lanes_.size())) return false;
  const std::int64_t framesPerColumn =
      recording_.bytesPerColumn() / std::max<int>(recording_.format().blockAlign, 1);
  const std::int64_t columnFrames = framesPerColumn * recording_.columnCount();
  from = std::max<std::int64_t>(from, 0);
  end = std::min(end, columnFrames);
  // The silent tail after the columns was written when the signal was laid out.
  if (framesPerColumn <= 0 || from >= end) return !failed_.load();
  const auto first = static_cast<int>(from / framesPerColumn / columnsPerChunk_);
  const auto last = static_cast<int>((end - 1) / framesPerColumn / columnsPerChunk_);
  bool othersScanning = false;
  for (int chunk = first; chunk <= last; ++chunk) {
    if (!claimAndScan(lane, chunk)) return false;
    othersScanning = othersScanning || state_[static_cast<std::size_t>(chunk)].load() != scanned;
  }
  if (othersScanning) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    scanned_.wait(lock, [&] {
      if (failed_.load()) return true;
      for (int chunk = first; chunk <= last; ++chunk) {
        if (state_[static_cast<std::size_t>(chunk)].load() != scanned) return false;
      }
      return true;
    });
    --waiting_;
  }
  return !failed_.load();
}

void EnvelopeFill::laneDone(int lane) {
  if (lane >= 0 && lane < static_cast<int>(lanes_.size())) {
    *lanes_[static_cast<std::size_t>(lane)] = Lane{};
  }
}

bool EnvelopeFill::finish(WorkerPool* pool) {
  if (scannedChunks_.load() == chunkCount()) return !failed_.load();
  // Each lane starts on a part of its own and goes on into the next ones,
  // so that the lanes read apart and the last chunks go to whoever is free.
  const int parts = pool != nullptr && pool->threads() > 1
                        ? std::min(pool->threads(), static_cast<int>(lanes_.size()))
                        : 1;
  const auto scanRest = [this, parts](int lane) {
    const int count = chunkCount();
    const int start = static_cast<int>(static_cast<std::int64_t>(count) * lane / parts);
    for (int k = 0; k < count && !failed_.load(); ++k) claimAndScan(lane, (start + k) % count);
  };
  if (parts > 1) {
    pool->forEach(parts, scanRest);
  } else {
    scanRest(0);
  }
  // Only this thread scans now: every chunk is scanned unless one failed.
  return !failed_.load();
}

bool EnvelopeFill::claimAndScan(int lane, int chunk) {
  std::uint8_t expected = unscanned;
  if (!state_[static_cast<std::size_t>(chunk)].compare_exchange_strong(expected, scanning)) {
    return !failed_.load();
  }
  bool done = false;
  try {
    done = scan(lane, chunk);
  } catch (const std::bad_alloc&) {
    done = false;
  }
  if (!done) {
    markFailed();
    return false;
  }
  publish(chunk);
  return true;
}

// Reads the chunk's bytes as the stream would read them (nothing past the
// data size, silence after the bytes got) and scans them. The columns past
// the end of the data keep no rows and silent samples, as after a read in
// order that stopped there.
bool EnvelopeFill::scan(int lane, int chunk) {
  Lane& own = *lanes_[static_cast<std::size_t>(lane)];
  if (!own.opened) {
    own.opened = true;
    RecordingOpening opening = source_.open();
    if (opening.reader && opening.reader->format().frames == frames_) {
      own.reader = std::move(opening.reader);
    }
  }
  if (!own.reader) return false;
  const std::int32_t columnBytes = recording_.bytesPerColumn();
  const std::int32_t first = chunk * columnsPerChunk_;
  const std::int32_t run = std::min(columnsPerChunk_, recording_.columnCount() - first);
  const std::int64_t limit = recording_.dataBytes();
  const std::int64_t from = static_cast<std::int64_t>(first) * columnBytes;
  const std::int32_t length = run * columnBytes;
  if (own.bytes.size() < static_cast<std::size_t>(length)) {
    own.bytes.resize(static_cast<std::size_t>(length));
  }
  const WaveFormat& layout = recording_.format();
  const std::int64_t wanted = std::clamp<std::int64_t>(limit - from, 0, length);
  const std::int32_t got = readPcmBytes(*own.reader, layout, from, own.bytes.data(),
                                        static_cast<std::int32_t>(wanted), own.scratch);
  if (own.reader->decodeStopped() || (got < length && from + got < limit)) return false;
  if (got >= length) {
    recording_.scanColumns(own.bytes.data(), first, first + run);
    return true;
  }
  std::memset(own.bytes.data() + got, layout.bitsPerSample == 8 ? 128 : 0,
              static_cast<std::size_t>(length - got));
  // The data ends here: the column holding its end is scanned (all silence
  // when the data ends on its edge), the columns after it are not.
  const std::int32_t withData = from <= limit ? std::min(run, got / columnBytes + 1) : 0;
  recording_.scanColumns(own.bytes.data(), first, first + withData);
  recording_.silenceColumns(first + withData, first + run);
  return true;
}

// The state is stored before the waiters are counted and a waiter counts
// itself before it looks at the states (both in one order, seq_cst), so
// either the chunk's thread sees the waiter or the waiter sees the chunk.
void EnvelopeFill::publish(int chunk) {
  state_[static_cast<std::size_t>(chunk)].store(scanned);
  ++scannedChunks_;
  if (waiting_.load() == 0) return;
  // Taken and let go: a waiter that counted itself is inside wait() by then.
  mutex_.lock();
  mutex_.unlock();
  scanned_.notify_all();
}

void EnvelopeFill::markFailed() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_.store(true);
  }
  scanned_.notify_all();
}

}  // namespace talvoro
