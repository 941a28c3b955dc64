#pragma once
// Answers the modal dialogs and message boxes that the window under test
// opens: every few milliseconds, while a modal widget is active, the next
// scripted handler gets it and must close it (accept, reject or click a
// button). A modal widget without a handler is rejected and counted, so a
// test never hangs on an unexpected box.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace talvoro::testing {

class ModalAnswerer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(QWidget& modal)>;

  ModalAnswerer();

  void expect(Handler handler) { handlers_.push_back(std::move(handler)); }
  int pendingHandlers() const { return static_cast<int>(handlers_.size()); }
  int unexpectedModals() const { return unexpected_; }
  int answered() const { return answered_; }

 private:
  void poll();

  QTimer timer_;
  std::deque<Handler> handlers_;
  // Modal widgets whose handler is running or queued.
  QList<QPointer<QWidget>> handling_;
  int unexpected_ = 0;
  int answered_ = 0;
};

// Handlers for the usual answers.
ModalAnswerer::Handler clickMessageButton(int standardButton, QString* text = nullptr,
                                          QString* caption = nullptr, QWidget** parent = nullptr);
// Chooses `path` in a file dialog and accepts it, recording its settings.
struct FileDialogSeen {
  QString title;
  QStringList nameFilters;
  QString defaultSuffix;
  bool save = false;
  bool confirmsOverwrite = false;
  bool existingFileOnly = false;
  QWidget* parent = nullptr;
  QString directory;  // where the dialog started
  QString fileName;   // the name it proposed
};
ModalAnswerer::Handler chooseFile(const QString& path, FileDialogSeen* seen = nullptr);
ModalAnswerer::Handler cancelDialog(FileDialogSeen* seen = nullptr);

}  // namespace talvoro::testing
