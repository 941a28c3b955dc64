#pragma once
// A text a command prints: to standard output, or to a file replaced whole.

#include <string>

#include "cli/console_host.h"

namespace talvoro {

// `path` empty: standard output. Notes a failure (and a written file) through
// `host`, naming the text as `what` ("the table"); false on failure.
bool writeTextOutput(const std::string& text, const std::string& path, const std::string& what,
                     ConsoleHost& host);

}  // namespace talvoro
