// SDL2 sound output. A buffer is a looping ring in memory with the recording's
// own format; SDL converts it where the device needs another one. SDL's audio
// callback copies the ring from the play cursor and publishes the cursor.
//
// Ring synchronisation: a lock hands out a private staging area; unlock copies
// it into the ring while holding SDL's device lock, which the callback also
// runs under. So the callback never reads bytes that are being written, even
// when the writer falls behind.

#include "playback/sdl_sound_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace talvoro {
namespace {

// The notice of a device that cannot be opened or refuses the format.
Notice deviceNotice(MessageKind kind) { return {kind, CaptionKind::none, Owner::none, {}}; }

// Sample frames per callback: the largest power of two within 25 ms, so that
// low rates do not wait long for the callback.
Uint16 callbackFrames(std::uint32_t sampleRate) {
  Uint16 frames = 64;
  while (frames < 4096 && frames * 2u <= sampleRate / 40) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

// SDL keeps its audio state globally and opening or closing devices from two
// threads at once is not safe, so every such call goes through this lock; it
// also counts the users of the audio subsystem.
std::mutex& sdlAudioMutex() {
  static std::mutex mutex;
  return mutex;
}
int sdlAudioUsers = 0;
int sdlOpenOutputs = 0;  // outputs opened and not yet closed

// One user of SDL's audio subsystem; the subsystem is shut down with the last.
class SdlAudioSession {
 public:
  SdlAudioSession() = default;
  ~SdlAudioSession() {
    const std::lock_guard<std::mutex> guard(sdlAudioMutex());
    if (--sdlAudioUsers == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioSession(const SdlAudioSession&) = delete;
  SdlAudioSession& operator=(const SdlAudioSession&) = delete;
};

// Null when SDL's audio subsystem cannot be started.
std::shared_ptr<SdlAudioSession> openSdlAudio() {
  {
    const std::lock_guard<std::mutex> guard(sdlAudioMutex());
    if (sdlAudioUsers == 0) {
      SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Talvoro");
      // The audio subsystem brings SDL's events, whose SIGINT and SIGTERM
      // handlers would only queue a quit event nobody reads: the program's
      // own handlers close the window instead.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    }
    ++sdlAudioUsers;
  }
  return std::make_shared<SdlAudioSession>();
}

SDL_AudioDeviceID openOutput(const SDL_AudioSpec& wanted, int allowedChanges) {
  const std::lock_guard<std::mutex> guard(sdlAudioMutex());
  SDL_AudioSpec obtained;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowedChanges);
  if (device != 0) ++sdlOpenOutputs;
  return device;
}

void closeOutput(SDL_AudioDeviceID device) {
  const std::lock_guard<std::mutex> guard(sdlAudioMutex());
  SDL_CloseAudioDevice(device);
  --sdlOpenOutputs;
}

class SdlSoundBuffer final : public SoundBuffer {
 public:
  SdlSoundBuffer(std::shared_ptr<SdlAudioSession> session, std::uint32_t ringBytes,
                 std::uint8_t silence)
      : session_(std::move(session)), ring_(ringBytes, silence) {}

  ~SdlSoundBuffer() override {
    if (device_ != 0) closeOutput(device_);
  }
  SdlSoundBuffer(const SdlSoundBuffer&) = delete;
  SdlSoundBuffer& operator=(const SdlSoundBuffer&) = delete;

  // Opens the output paused; called once right after construction.
  bool open(SDL_AudioSpec audioFormat) {
    audioFormat.callback = &SdlSoundBuffer::callback;
    audioFormat.userdata = this;
    device_ = openOutput(audioFormat, 0);  // no changes allowed: SDL converts for the device
    return device_ != 0;
  }

  LockResult lock(std::uint32_t offset, std::uint32_t bytes, LockedRegions& regions) override {
    const auto ringBytes = static_cast<std::uint32_t>(ring_.size());
    regions = LockedRegions{};
    if (offset >= ringBytes || bytes > ringBytes) return LockResult::failed;
    staging_.resize(bytes);
    regions.first = staging_.data();
    regions.firstBytes = std::min(bytes, ringBytes - offset);
    if (regions.firstBytes < bytes) {
      regions.second = staging_.data() + regions.firstBytes;
      regions.secondBytes = bytes - regions.firstBytes;
    }
    locked_ = regions;
    lockedOffset_ = offset;
    return LockResult::ok;
  }

  // Commits the locked section, never more than was locked.
  void unlock(const LockedRegions& regions) override {
    const std::uint32_t first = std::min(regions.firstBytes, locked_.firstBytes);
    const std::uint32_t second = std::min(regions.secondBytes, locked_.secondBytes);
    locked_ = LockedRegions{};
    if (first == 0 && second == 0) return;
    SDL_LockAudioDevice(device_);
    std::memcpy(ring_.data() + lockedOffset_, staging_.data(), first);
    if (second > 0) std::memcpy(ring_.data(), staging_.data() + first, second);
    SDL_UnlockAudioDevice(device_);
  }

  // The ring lives in ordinary memory and is never lost.
  bool restore() override { return true; }

  bool playLooping() override {
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  std::uint32_t playCursor() override { return cursor_.load(std::memory_order_acquire); }

  // Once this returns the callback is not running and no longer advances.
  void stop() override { SDL_PauseAudioDevice(device_, 1); }

 private:
  static void SDLCALL callback(void* self, Uint8* stream, int length) {
    static_cast<SdlSoundBuffer*>(self)->consume(stream, static_cast<std::uint32_t>(length));
  }

  // Runs on SDL's audio thread under its device lock.
  void consume(std::uint8_t* out, std::uint32_t length) {
    const auto ringBytes = static_cast<std::uint32_t>(ring_.size());
    std::uint32_t cursor = cursor_.load(std::memory_order_relaxed);
    while (length > 0) {
      const std::uint32_t run = std::min(length, ringBytes - cursor);
      std::memcpy(out, ring_.data() + cursor, run);
      out += run;
      length -= run;
      cursor += run;
      if (cursor == ringBytes) cursor = 0;
    }
    cursor_.store(cursor, std::memory_order_release);
  }

  std::shared_ptr<SdlAudioSession> session_;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::uint8_t> ring_;
  std::vector<std::uint8_t> staging_;
  LockedRegions locked_;  // the section handed out by the last lock
  std::uint32_t lockedOffset_ = 0;
  std::atomic<std::uint32_t> cursor_{0};
};

class SdlSoundDevice final : public SoundDevice {
 public:
  explicit SdlSoundDevice(std::shared_ptr<SdlAudioSession> session)
      : session_(std::move(session)) {}

  // 8-bit unsigned or 16-bit signed samples whose frames are exactly the
  // block align; any other layout would be heard as noise, so it does not play.
  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format,
                                            std::uint32_t ringBytes) override {
    const bool eightBit = format.bitsPerSample == 8;
    if (!eightBit && format.bitsPerSample != 16) return nullptr;
    if (format.channels < 1 || format.channels > 8 || format.sampleRate == 0) return nullptr;
    if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) return nullptr;
    if (ringBytes == 0 || ringBytes % format.blockAlign != 0) return nullptr;
    if (format.sampleRate > 0x7fffffffu) return nullptr;

    SDL_AudioSpec audioFormat{};
    audioFormat.freq = static_cast<int>(format.sampleRate);
    audioFormat.format = eightBit ? AUDIO_U8 : AUDIO_S16LSB;
    audioFormat.channels = static_cast<Uint8>(format.channels);
    audioFormat.samples = callbackFrames(format.sampleRate);
    auto buffer = std::make_unique<SdlSoundBuffer>(session_, ringBytes,
                                                   eightBit ? std::uint8_t{128} : std::uint8_t{0});
    if (!buffer->open(audioFormat)) return nullptr;
    return buffer;
  }

 private:
  std::shared_ptr<SdlAudioSession> session_;
};

// Whether the default output can be had: it can while one of our buffers
// plays on it (drivers with a single output refuse a second opening);
// otherwise it is opened and closed again.
bool defaultOutputAvailable() {
  {
    const std::lock_guard<std::mutex> guard(sdlAudioMutex());
    if (sdlOpenOutputs > 0) return true;
  }
  SDL_AudioSpec audioFormat{};
  audioFormat.freq = 44100;
  audioFormat.format = AUDIO_S16LSB;
  audioFormat.channels = 2;
  audioFormat.samples = callbackFrames(44100);
  audioFormat.callback = [](void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
  };
  const SDL_AudioDeviceID device = openOutput(audioFormat, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (device == 0) return false;
  closeOutput(device);
  return true;
}

}  // namespace

std::unique_ptr<SoundDevice> openSoundDevice(Host& host) {
  auto session = openSdlAudio();
  if (!session) {
    host.show(deviceNotice(MessageKind::soundDeviceMissing));
    return nullptr;
  }
  if (!defaultOutputAvailable()) {
    host.show(deviceNotice(MessageKind::soundDeviceRefused));
    return nullptr;
  }
  return std::make_unique<SdlSoundDevice>(std::move(session));
}

}  // namespace talvoro
