#include "cli/text_output.h"

#include <cstdint>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/file_error.h"

namespace talvoro {

bool writeTextOutput(const std::string& text, const std::string& path, const std::string& what,
                     ConsoleHost& host) {
  if (path.empty() || path == "-") {
    const bool ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) host.note("cannot write " + what + " to standard output");
    return ok;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (const int error = replaceFileAtomically(path, {bytes, text.size()}); error != 0) {
    host.note("cannot write " + path + ": " + fileErrorText(error));
    return false;
  }
  host.note("wrote " + path);
  return true;
}

}  // namespace talvoro
