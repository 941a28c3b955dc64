#pragma once
// The hidden names files are written under before they move to their own
// names, and the removal of those a killed process left behind. A staging
// file is ".NAME.part-PID-N" beside its target (PID the writing process, N a
// number of its own); earlier versions also left ".talvoro-PID-N.tmp". One
// whose process is gone can only be a remnant and is removed the first time
// this process writes into its folder.

#include <string>
#include <string_view>

namespace talvoro {

// A staging name for `finalName` in this process, unique within it.
std::string stagingFileName(std::string_view finalName);

// Removes from `folder` the regular staging files, owned by this user, whose
// process no longer runs. Each folder is looked at once per process.
void removeAbandonedStagingFiles(const std::string& folder);

}  // namespace talvoro
