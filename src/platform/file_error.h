#pragma once
// The words every message gives for a file the system would not open, read
// or write.

#include <string>

namespace talvoro {

// The reason for an error number of the file layer: a path holding a folder,
// a pipe, a device or another kind of file that is not regular (EISDIR,
// EINVAL from openRegularFile and findSaveDestination) is "not a regular
// file"; every other number in the system's words.
std::string fileErrorText(int error);

}  // namespace talvoro
