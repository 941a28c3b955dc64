#pragma once
// SIGTERM, SIGHUP and SIGINT as a Qt signal on the user-interface thread: a
// logout, a `kill` or Ctrl+C in the terminal asks the window to close at once
// (keeping unsaved changes in the recovery file) instead of ending the
// process where it stands. The system's handler only writes one byte into a
// socket pair; a QSocketNotifier reads it in the event loop.
//
// One instance at a time; it restores the handlers it replaced when it goes.
// Thread affinity: created and destroyed on the user-interface thread.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace talvoro::ui {

class TerminationSignal : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

  // Whether the handlers are in place (the socket pair could be made).
  bool installed() const { return notifier_ != nullptr; }

 signals:
  // A termination signal arrived; the process goes on until it quits.
  void requested();

 private:
  void readSignal();

  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace talvoro::ui
