#pragma once
// The real sound output: SDL2 audio on the default output device. This pair
// of files is the only place that includes SDL.

#include <memory>

#include "platform/host.h"
#include "platform/sound_device.h"

namespace talvoro {

// Opens SDL's audio subsystem and checks that the default output can be
// opened. On failure shows the one message for the step that failed (empty
// caption, OK, no owner) and returns null: the window then works without
// playback. Several devices may be open at once in one process.
//
// Thread affinity: the user-interface thread. The buffers it creates are
// driven by the playback worker and consumed by SDL's audio thread.
std::unique_ptr<SoundDevice> openSoundDevice(Host& host);

}  // namespace talvoro
