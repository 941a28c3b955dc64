#include <unistd.h>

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
    std::int32_t running = 0;
    playState.compare_exchange_strong(running, 1);
    while (playState.load() != 2) {
      if (clock) {
        clock->sleepMilliseconds(10);
      } else {
        std::this_thread::yield();
      }
    }
    playThread.join();
  }
  if (parseFile) std::fclose(parseFile);
  if (readHandle >= 0) ::close(readHandle);
  resetStream();
}

}  // namespace talvoro
