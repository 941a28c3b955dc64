#pragma once
// Replacing a file so that it holds either its old bytes or the complete new
// ones, never anything in between: the bytes go to a new temporary file in the
// target's folder, are flushed to the disk, and the temporary file is renamed
// over the target. A replaced file keeps its permissions, a write-protected
// one is not replaced; saving through a symbolic link replaces the file it
// points to.

#include <span>
#include <string>

#include <cstdint>

namespace talvoro {

// Returns 0, or the error number of the step that failed (the target is then
// unchanged and no temporary file is left behind).
int replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// The file a save to `path` replaces: the file a symbolic link points to, or
// `path` itself.
std::string saveTarget(const std::string& path);

}  // namespace talvoro
