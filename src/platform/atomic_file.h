#pragma once
// Replacing a file so that it holds either its old bytes or the complete new
// ones, never anything in between: the bytes go to an unnamed file in the
// target's folder (a hidden staging name where the file system has no
// unnamed files), are flushed to the disk, and the file is renamed over the
// target, so a killed save leaves nothing behind but, at most, a staging file
// that the next save into that folder removes. A replaced file keeps its
// permissions, a write-protected one is not replaced; saving through a
// symbolic link replaces the file it points to. A named pipe, a character
// device or one of the process's own descriptors (/dev/stdout) is written
// directly; a folder or any other kind of file is refused before anything is
// written (save_destination.h).

#include <span>
#include <string>

#include <cstdint>

namespace talvoro {

// Returns 0, or the error number of the step that failed (the target is then
// unchanged and no temporary file is left behind); fileErrorText gives its
// words.
int replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace talvoro
