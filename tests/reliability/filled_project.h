#pragma once
// Projects for the reliability tests, built in code: attached to a scripted
// host, a tracker holding the frame count, tracks of that length
// whose values follow from a seed, and a few syllables. Different seeds give
// different saved bytes.

#include <cstdint>
#include <string>

#include "project/voice_project.h"
#include "support/scripted_host.h"

namespace talvoro::testing {

struct FilledProject {
  FilledProject(std::int32_t frames, std::uint32_t seed);

  ScriptedHost host;
  VoiceProject project;  // last: destroyed before its collaborators
};

}  // namespace talvoro::testing
