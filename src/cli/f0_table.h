#pragma once
// The per-frame table of the f0 command: one row per AnalysisFrame with its
// true time in seconds (frame x the frame period, two decimals where the
// period is 0.01 s), the F0 in Hz (0 when unvoiced), the voicing
// (1 when the F0 is above 0, else 0) and the volume (0 to 72), under a header
// row "time,f0,voiced,volume". Fields are separated by commas or tabs.

#include <string>

#include "platform/worker_pool.h"
#include "project/voice_project.h"

namespace talvoro {

// With a pool the rows are formatted in parts on its threads; the text is
// the same.
std::string formatF0Table(const VoiceProject& project, char separator, WorkerPool* pool = nullptr);

}  // namespace talvoro
