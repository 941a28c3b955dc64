#pragma once
// Shared pieces of the fuzz targets: a project attached to a scripted host that
// answers every question with Cancel, and a scratch file per process.

#include <cstddef>
#include <cstdint>
#include <string>

#include "project/voice_project.h"
#include "support/scripted_host.h"

namespace talvoro::fuzzing {

// Folder of this fuzzing process, made on first use.
const std::string& scratchDir();

// Writes the input to a file in the scratch folder and returns its path.
std::string writeInput(const std::uint8_t* data, std::size_t size, const char* name);

// A freshly attached project without sound whose host refuses every prompt.
struct AttachedProject {
  AttachedProject();
  testing::ScriptedHost host;
  SteadyClock clock;
  NullTextRenderer text;
  VoiceProject project;
};

}  // namespace talvoro::fuzzing
