// The user-interface side of the playback hand-over: the clock set-up and the
// stop that ends a worker and closes the recording's reader.

#include <thread>

#include "project/voice_project.h"

namespace talvoro {

void VoiceProject::prepareClock() {
  const std::int64_t frequency = clock ? clock->counterFrequency() : 0;
  if (frequency > 0) {
    hiResClock = true;
    secondsPerTick = 1.0f / static_cast<float>(frequency);
  } else {
    secondsPerTick = 0.001f;
  }
}

void VoiceProject::stopPlayback() {
  if (playThread.joinable()) {
    // Ask a running worker to stop; one that has already finished, or was
    // asked before, is only joined.
    PlayState running = PlayState::running;
    if (playState.compare_exchange_strong(running, PlayState::stopRequested)) {
      while (playState.load() != PlayState::finished) {
        if (clock) {
          clock->sleepMilliseconds(1);
        } else {
          std::this_thread::yield();
        }
      }
      std::this_thread::yield();
    }
    // The worker's last access to the project is its store of finished; joining
    // only reclaims the thread.
    playThread.join();
  }
  resetStream();
}

}  // namespace talvoro
