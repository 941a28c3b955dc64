// The tracker over a signal that is still being written: each block's
// samples are asked for before they are read, on a lane no other thread uses
// at the time, and the run gives the bits of a run over the whole signal; a
// fill that cannot give its samples fails the run, on any pool, without
// leaving a thread waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "pitch/pitch_tracker.h"
#include "pitch/signal_fill.h"
#include "platform/worker_pool.h"
#include "support/synth_voice.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

// Eight seconds of the sung line at 22.05 kHz: a few dozen blocks.
const SignalBuffer& wholeSignal() {
  static const SignalBuffer made = [] {
    VoiceRecipe voice;
    voice.sampleRate = 22050;
    voice.seconds = 8.0;
    voice.f0 = melodyF0();
    return makeSignal(synthVoice(voice), voice.sampleRate);
  }();
  return made;
}

// A copy of the whole signal written chunk by chunk as it is asked for; the
// samples nobody asked for hold a loud value no recording of the line has,
// so that reading one before asking changes the frames. Samples from
// `failFrom` on cannot be had.
class ChunkedFill final : public SignalFill {
 public:
  ChunkedFill(const SignalBuffer& whole, int lanes, std::int64_t failFrom = -1)
      : whole_(whole),
        signal_(whole),
        failFrom_(failFrom),
        written_((whole.samples.size() + chunk - 1) / chunk, false),
        busy_(static_cast<std::size_t>(lanes)) {
    std::fill(signal_.samples.begin(), signal_.samples.end(), std::int16_t{-31111});
  }

  const SignalBuffer& signal() const { return signal_; }
  bool lanesKeptApart() const { return lanesKeptApart_; }
  bool everyChunkWritten() const {
    return std::all_of(written_.begin(), written_.end(), [](bool w) { return w; });
  }

  bool fill(int lane, std::int64_t from, std::int64_t end) override {
    if (lane < 0 || lane >= static_cast<int>(busy_.size())) {
      lanesKeptApart_ = false;
      return false;
    }
    if (busy_[static_cast<std::size_t>(lane)].exchange(true)) lanesKeptApart_ = false;
    const bool had = write(from, end);
    busy_[static_cast<std::size_t>(lane)].store(false);
    return had;
  }

 private:
  static constexpr std::size_t chunk = 1000;

  bool write(std::int64_t from, std::int64_t end) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failFrom_ >= 0 && end > failFrom_) return false;
    const auto size = static_cast<std::int64_t>(signal_.samples.size());
    for (std::int64_t c = std::max<std::int64_t>(from, 0) / chunk;
         c * static_cast<std::int64_t>(chunk) < std::min(end, size); ++c) {
      if (written_[static_cast<std::size_t>(c)]) continue;
      written_[static_cast<std::size_t>(c)] = true;
      const auto first = static_cast<std::ptrdiff_t>(c * chunk);
      const auto last = std::min<std::ptrdiff_t>(first + chunk, size);
      std::copy(whole_.samples.begin() + first, whole_.samples.begin() + last,
                signal_.samples.begin() + first);
    }
    return true;
  }

  const SignalBuffer& whole_;
  SignalBuffer signal_;
  const std::int64_t failFrom_;
  std::mutex mutex_;
  std::vector<bool> written_;
  std::vector<std::atomic<bool>> busy_;
  std::atomic<bool> lanesKeptApart_{true};
};

TEST(TrackerOverAFill, GivesTheBitsOfTheWholeSignalOnAnyPool) {
  PitchTracker alone;
  ASSERT_TRUE(alone.run(wholeSignal()).succeeded);
  for (const int threads : {1, 2, 3, 8, 16}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    WorkerPool* const used = threads > 1 ? &pool : nullptr;
    ChunkedFill fill(wholeSignal(), fillLanes(used));
    PitchTracker tracker;
    std::vector<double> progress;
    ASSERT_TRUE(tracker
                    .run(
                        fill.signal(), [&](double done) { progress.push_back(done); }, used, &fill)
                    .succeeded);
    EXPECT_TRUE(fill.lanesKeptApart());
    EXPECT_TRUE(fill.everyChunkWritten());
    ASSERT_EQ(tracker.output.count, alone.output.count);
    EXPECT_EQ(tracker.output.f0, alone.output.f0);
    EXPECT_EQ(tracker.output.voicing, alone.output.voicing);
    EXPECT_EQ(tracker.output.level, alone.output.level);
    EXPECT_EQ(tracker.output.peakValue, alone.output.peakValue);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
  }
}

TEST(TrackerOverAFill, SamplesThatCannotBeHadFailTheRun) {
  const auto size = static_cast<std::int64_t>(wholeSignal().samples.size());
  for (const int threads : {1, 2, 8}) {
    WorkerPool pool(threads);
    WorkerPool* const used = threads > 1 ? &pool : nullptr;
    for (const std::int64_t failFrom : {std::int64_t{0}, size / 2, size - 1}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, failing from " << failFrom);
      ChunkedFill fill(wholeSignal(), fillLanes(used), failFrom);
      PitchTracker tracker;
      const TrackerRun run = tracker.run(fill.signal(), {}, used, &fill);
      EXPECT_FALSE(run.succeeded);
      ASSERT_FALSE(run.messages.empty());
      EXPECT_EQ(run.messages.back().kind, MessageKind::trackerGetF0);
    }
    // The pool serves the next run as before.
    ChunkedFill whole(wholeSignal(), fillLanes(used));
    PitchTracker again;
    EXPECT_TRUE(again.run(whole.signal(), {}, used, &whole).succeeded);
  }
}

}  // namespace
}  // namespace talvoro::testing
