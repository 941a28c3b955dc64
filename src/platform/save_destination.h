#pragma once
// What a save to a path would write to, found before anything is written. A
// regular file (or none yet) is replaced whole through a staging file; a
// symbolic link has the file it points to replaced and stays a link; a named
// pipe, a terminal or another character device, and one of this process's
// own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) take the bytes as
// they come, since renaming a file over them would destroy what they are;
// anything else (a folder, a socket, a block device) is refused.

#include <string>

namespace talvoro {

struct SaveDestination {
  enum class Kind {
    file,     // `file` is replaced, or created where nothing is yet
    stream,   // written to directly: `descriptor`, or `file` opened for writing
    refused,  // `error` says why
  };
  Kind kind = Kind::refused;
  std::string file;     // the path the bytes go to, after every symbolic link
  int descriptor = -1;  // one of this process's descriptors, or -1
  int error = 0;        // for `refused`: EISDIR, EINVAL (not a regular file) or lstat's errno
};

SaveDestination findSaveDestination(const std::string& path);

}  // namespace talvoro
