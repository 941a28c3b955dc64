#pragma once
// The syllables back out as a label file (label_file.h): one line per regular
// syllable in time order, its true start and end times and its hiragana, so
// that the boundaries can be corrected in an audio editor's label track and
// brought back with the label import.

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_file.h"
#include "export/label_file.h"

namespace talvoro {

class VoiceProject;

// The time a label file gives the start of `frame`: frame x secondsPerFrame()
// in double precision, as every export times its frames. Every writer of label
// times takes them from here, so that the same frame prints the same time.
double labelSeconds(const VoiceProject& project, std::int32_t frame);

std::vector<Label> syllableLabels(const VoiceProject& project);

Outcome exportLabels(const VoiceProject& project, const std::string& path);

}  // namespace talvoro
