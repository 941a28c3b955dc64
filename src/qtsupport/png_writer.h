#pragma once
// Saves a Surface as a PNG picture (8-bit RGB). The picture is written to a
// temporary file beside `path` and renamed over it only once complete, so a
// failed write never leaves a half-written file. Needs no QGuiApplication.

#include <string>

#include "platform/surface.h"

namespace talvoro {

// False when the surface is empty or the file cannot be written.
bool writePng(const Surface& surface, const std::string& path);

}  // namespace talvoro
