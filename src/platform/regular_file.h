#pragma once
// Opening an input file for reading only when it is a regular file. A named
// pipe, a device or a folder at the path is refused at once: opening a pipe
// the plain way waits for a writer that may never come.

#include <string>

#include <cstdio>

namespace talvoro {

// Returns a descriptor (close-on-exec, blocking reads), or -1 with errno set:
// EISDIR for a folder, EINVAL for any other kind of file that is not regular.
int openRegularFile(const std::string& path);

// The same as a buffered binary stream, or nullptr with errno set.
std::FILE* openRegularStream(const std::string& path);

}  // namespace talvoro
