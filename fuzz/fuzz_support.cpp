#include "fuzz_support.h"

namespace talvoro::fuzzing {

AttachedProject::AttachedProject() { host.answers.assign(64, Answer::cancel); }

void AttachedProject::destroyProject() { project.destroy(); }

// Runs destroy() a second time when a target has already called destroyProject itself.
AttachedProject::~AttachedProject() { destroyProject(); }

}  // namespace talvoro::fuzzing
