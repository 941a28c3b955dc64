#pragma once
// Running a piece of work in a forked child: to its end, or killed with
// SIGKILL a given time after it started, or under a file-size limit. The child
// never returns into the test framework; it ends with _exit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace talvoro::testing {

struct ChildOutcome {
  bool killed = false;              // SIGKILL arrived before the work had finished
  int exitCode = -1;                // the work's result when it finished
  std::chrono::nanoseconds ran{0};  // from the child's start signal to its end
  std::string report;               // what the work wrote to its report pipe
};

// The work returns the child's exit code and may write a line of text to
// `report` for the parent.
using ChildWork = std::function<int(std::string& report)>;

// Runs `work` in a child and waits for it to end by itself.
ChildOutcome runChild(const ChildWork& work);

// Runs `work` in a child and sends SIGKILL `delay` after the child signalled
// that the work starts (a busy wait, for sub-millisecond precision).
ChildOutcome runChildAndKill(const ChildWork& work, std::chrono::nanoseconds delay);

// Runs `work` in a child whose files may grow to at most `limitBytes` bytes
// (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past the limit fails
// with EFBIG instead of ending the process.
ChildOutcome runChildWithFileSizeLimit(const ChildWork& work, std::uint64_t limitBytes);

}  // namespace talvoro::testing
