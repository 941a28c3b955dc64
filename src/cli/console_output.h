#pragma once
// The command line's standard-error stream: whole message lines and, when the
// stream is a terminal, one progress bar kept on the last line beneath them.
//
// The bar covers a batch of tasks (the files of one call): each task reports
// the fraction of its own analysis done, and the bar shows the batch's share
// done in all. Lines written while a bar is shown appear above it.
//
// Thread safety: every member may be called from any thread.

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace talvoro {

class ConsoleOutput {
 public:
  // With `showProgress` false (the default when `stream` is not a terminal)
  // the progress calls draw nothing.
  explicit ConsoleOutput(std::FILE* stream);
  ConsoleOutput(std::FILE* stream, bool showProgress);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes `text` and a line end.
  void writeLine(std::string_view text);

  // Starts a batch of `taskCount` tasks (1 unless several files are analysed).
  void beginBatch(int taskCount);
  // Fraction done (0 to 1) of the task `task` (0 .. taskCount - 1).
  void reportTask(int task, double fractionDone);
  // Marks a task as finished, whether it succeeded or not.
  void finishTask(int task);
  // Removes the bar.
  void endBatch();

 private:
  void drawBarLocked(bool force);
  void clearBarLocked();

  std::mutex mutex_;
  std::FILE* stream_;
  bool showProgress_;
  int taskCount_ = 0;
  int finishedTasks_ = 0;
  std::map<int, double> running_;  // task -> fraction done
  bool barShown_ = false;
  int lastPercent_ = -1;  // drawn only when the whole percent changes
};

}  // namespace talvoro
