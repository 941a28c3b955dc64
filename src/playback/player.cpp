// The player's life and the user-interface side of the hand-over: the clock
// set-up and the stop that ends a worker and lets go of the recording's file.

#include "playback/player.h"

#include <thread>

namespace talvoro {

Player::Player(Clock& clock, std::unique_ptr<SoundDevice> device)
    : clock_(clock), device_(std::move(device)) {
  prepareClock();
}

Player::~Player() { stop(); }

void Player::useDevice(std::unique_ptr<SoundDevice> device) {
  stop();
  device_ = std::move(device);
}

void Player::prepareClock() {
  const std::int64_t frequency = clock_.counterFrequency();
  if (frequency > 0) {
    hiResClock_ = true;
    secondsPerTick_ = 1.0f / static_cast<float>(frequency);
  } else {
    secondsPerTick_ = 0.001f;
  }
}

void Player::stop() {
  if (thread_.joinable()) {
    // Ask a running worker to stop; one that has already finished, or was
    // asked before, is only joined.
    PlayState running = PlayState::running;
    if (state_.compare_exchange_strong(running, PlayState::stopRequested)) {
      while (state_.load() != PlayState::finished) clock_.sleepMilliseconds(1);
      std::this_thread::yield();
    }
    // The worker's last access to the player is its store of finished;
    // joining only reclaims the thread.
    thread_.join();
  }
  soundBuffer_.reset();
  stream_.reset();
}

}  // namespace talvoro
