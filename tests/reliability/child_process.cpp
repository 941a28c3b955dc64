/*
 * Runs work in a forked child and tells how it ended: its exit code or a SIGKILL, the text it
 * reported and the time it ran. The public functions differ only in the child setup and kill delay
 * they hand to run(). One pipe carries a single start byte, the other the report; the parent
 * starts its clock on the byte, reads the report to its end and only then reaps the child.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace talvoro::testing {
namespace {

using Clock = std::chrono::steady_clock;

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string readAll(int fd) {
  std::string text;
  char chunk[512];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// The common run: `prepareChild` runs in the child before it signals the
// start; `delay` (when set) is how long after the start the child is killed.
ChildOutcome run(const ChildWork& work, const std::function<void()>& prepareChild,
                 std::optional<std::chrono::nanoseconds> delay) {
  int started[2];
  int report[2];
  if (::pipe(started) != 0 || ::pipe(report) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(started[0]);
    ::close(report[0]);
    prepareChild();
    const char go = 1;
    (void)!::write(started[1], &go, 1);
    std::string text;
    const int code = work(text);
    // Sent only once the work has returned, so a child killed during its work leaves an empty
    // report.
    writeAll(report[1], text);
    ::_exit(code);
  }
  ::close(started[1]);
  ::close(report[1]);
  ChildOutcome outcome;
  char go = 0;
  // Also ends, with 0, if the child exits before signalling, because the parent has closed its own
  // write end.
  while (::read(started[0], &go, 1) < 0 && errno == EINTR) {
  }
  const Clock::time_point start = Clock::now();
  ::close(started[0]);
  if (delay) {
    // Spinning avoids the wake-up delay of a sleep, which would blur very short delays.
    while (Clock::now() - start < *delay) {
    }
    ::kill(pid, SIGKILL);
  }
  // Must come before waitpid: a report larger than the pipe buffer would block the child while the
  // parent waited for it.
  outcome.report = readAll(report[0]);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.ran = Clock::now() - start;
  if (WIFSIGNALED(status)) {
    outcome.killed = WTERMSIG(status) == SIGKILL;
  } else if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  }
  return outcome;
}

}  // namespace

ChildOutcome runChild(const ChildWork& work) {
  return run(
      work, [] {}, std::nullopt);
}

ChildOutcome runChildAndKill(const ChildWork& work, std::chrono::nanoseconds delay) {
  return run(
      work, [] {}, delay);
}

// With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the child. Exit
// code 125 means the limit could not be set.
ChildOutcome runChildWithFileSizeLimit(const ChildWork& work, std::uint64_t limitBytes) {
  return run(
      work,
      [limitBytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
      },
      std::nullopt);
}

}  // namespace talvoro::testing
