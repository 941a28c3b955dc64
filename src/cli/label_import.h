#pragma once
// Registers the labels of a label file as syllables, each one exactly as the
// register button does it (registerSyllable with the label's times and
// lyric), and words every line that was not registered as
// "FILE:LINE: refused: reason".

#include <string>

#include "cli/console_host.h"
#include "export/label_file.h"
#include "project/voice_project.h"

namespace talvoro {

struct LabelImportResult {
  int registered = 0;
  int refused = 0;  // lines refused by the reader and by the registration
};

LabelImportResult importLabels(VoiceProject& project, ConsoleHost& host, const LabelFile& labels,
                               const std::string& fileName);

// Reads and parses the label file at `path`; on a read failure notes the error
// through `host` and returns false.
bool readLabelFile(ConsoleHost& host, const std::string& path, LabelFile& labels);

}  // namespace talvoro
