#include "ui/termination_signal.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace talvoro::ui {
namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGHUP, SIGINT};

// The socket pair: the handler writes to [0], the notifier reads [1].
int signalSockets[2] = {-1, -1};
struct sigaction replacedActions[handledSignals.size()];

extern "C" void onTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // A full socket already holds a request; nothing more to say.
  [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0) {
    signalSockets[0] = signalSockets[1] = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignal::readSignal);
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < handledSignals.size(); ++i) {
    ::sigaction(handledSignals[i], &action, &replacedActions[i]);
  }
}

TerminationSignal::~TerminationSignal() {
  if (!notifier_) return;
  for (std::size_t i = 0; i < handledSignals.size(); ++i) {
    ::sigaction(handledSignals[i], &replacedActions[i], nullptr);
  }
  notifier_.reset();
  ::close(signalSockets[0]);
  ::close(signalSockets[1]);
  signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignal::readSignal() {
  char bytes[16];
  while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
  }
  emit requested();
}

}  // namespace talvoro::ui
