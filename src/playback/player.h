#pragma once
// Playback of a time range of the open recording: the range is streamed from
// the recording (its file, or bytes in memory), through a streaming reader of
// the player's own, into a looping two-second sound buffer that a worker
// thread refills one second at a time. The cursor's position is the time
// elapsed on the player's clock since the start, added to the range's start.
// The window owns one Player for its lifetime; a playback knows of the
// document only its PlaySource.
//
// Thread affinity: every member function runs on the user-interface thread,
// except state(), which any thread may read. While a worker runs it alone uses
// the sound buffer and the streaming reader; the only hand-over is the
// PlayState (running, stop requested, finished), and the user-interface thread
// touches those again only once it has seen finished.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/sound_device.h"
#include "project/recording_source.h"
#include "project/recording_stream.h"

namespace talvoro {

// What a playback needs of the open recording.
struct PlaySource {
  RecordingSource recording;  // opened again for every playback
  // PCM data bytes the import measured; a recording measured by decoding
  // plays no further than that (0: not known, the file's own size).
  std::int32_t dataBytes = 0;
};

// Where a playback worker is: the only hand-over between it and the
// user-interface thread.
enum class PlayState : std::int32_t {
  running,
  stopRequested,  // asked to stop by the user-interface thread
  finished,       // no worker, or the worker's last access to the player is this store
};

struct PlaybackPosition {
  float seconds = 0;   // clamped to the range's end
  bool atEnd = false;  // the clamp applied
};

class Player {
 public:
  // Without a sound device nothing plays until one is given (useDevice).
  explicit Player(Clock& clock, std::unique_ptr<SoundDevice> device = nullptr);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  // Stops a playback first.
  ~Player();

  void useDevice(std::unique_ptr<SoundDevice> device);
  bool hasDevice() const { return device_ != nullptr; }

  // Stops any playback, opens `source` again with a sound buffer for its PCM
  // layout, and starts the worker on the range fromSeconds..toSeconds. A start
  // before 0 s is played from 0 s. Returns false, without a message, when
  // nothing plays.
  bool play(const PlaySource& source, float fromSeconds, float toSeconds);

  // Ends a playback worker (asking it to stop when it still runs), then lets
  // go of the recording's file. Nothing happens without one.
  void stop();

  PlayState state() const { return state_.load(); }

  // Position of the playback cursor: clock time since the start plus the
  // range's start, never past the range's end.
  PlaybackPosition position() const;

  // The range of the last playback started (0..0 before any).
  double rangeStartSeconds() const { return playFromSeconds_; }
  double rangeEndSeconds() const { return playToSeconds_; }

 private:
  class Worker;

  // The recording opened again as the streaming reader's source and a sound
  // buffer for its layout. No message.
  bool openStream(const PlaySource& source);
  void prepareClock();
  // The worker's body (stream_loop.cpp).
  void streamLoop();

  Clock& clock_;
  std::unique_ptr<SoundDevice> device_;
  bool hiResClock_ = false;
  float secondsPerTick_ = 0;

  // Set up by the user-interface thread before a worker starts; the worker's
  // alone while it runs.
  std::unique_ptr<SoundBuffer> soundBuffer_;
  std::optional<RecordingStream> stream_;
  std::uint32_t ringBytes_ = 0;  // two seconds at the recording's byte rate

  std::int64_t playStartStamp_ = 0;
  double playFromSeconds_ = 0;
  double playToSeconds_ = 0;

  std::thread thread_;
  std::atomic<PlayState> state_{PlayState::finished};
};

}  // namespace talvoro
