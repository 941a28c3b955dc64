/*
 * Writes message lines and keeps redrawing one terminal line as a progress bar, with a single
 * mutex around the public calls. The methods ending in Locked take no lock themselves: the caller
 * must already hold mutex_, which a thread cannot lock twice. A batch runs from beginBatch to
 * endBatch, and outside it taskCount_ is 0, so no bar is drawn.
 */
#include "cli/console_output.h"

#include <unistd.h>

#include <algorithm>

namespace talvoro {
namespace {

constexpr int barCells = 30;

}  // namespace

ConsoleOutput::ConsoleOutput(std::FILE* stream)
    : ConsoleOutput(stream, stream != nullptr && ::isatty(::fileno(stream)) == 1) {}

ConsoleOutput::ConsoleOutput(std::FILE* stream, bool showProgress)
    : stream_(stream), showProgress_(showProgress) {}

void ConsoleOutput::writeLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  const bool redraw = barShown_;
  clearBarLocked();
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
  if (redraw) drawBarLocked(true);
  std::fflush(stream_);
}

void ConsoleOutput::beginBatch(int taskCount) {
  std::lock_guard lock(mutex_);
  // At least 1, because 0 means "no batch" and drawBarLocked divides by this count.
  taskCount_ = std::max(taskCount, 1);
  finishedTasks_ = 0;
  running_.clear();
  lastPercent_ = -1;
}

void ConsoleOutput::reportTask(int task, double fractionDone) {
  std::lock_guard lock(mutex_);
  running_[task] = std::clamp(fractionDone, 0.0, 1.0);
  drawBarLocked(false);
}

void ConsoleOutput::finishTask(int task) {
  std::lock_guard lock(mutex_);
  // The fraction goes before the task counts as a whole one, or it would count twice. With 4
  // tasks, one finished and one at 0.5 give 1.5 / 4, shown as 37%.
  running_.erase(task);
  ++finishedTasks_;
  drawBarLocked(false);
}

void ConsoleOutput::endBatch() {
  std::lock_guard lock(mutex_);
  clearBarLocked();
  std::fflush(stream_);
  taskCount_ = 0;
  running_.clear();
}

void ConsoleOutput::drawBarLocked(bool force) {
  if (!showProgress_ || taskCount_ == 0) return;
  double done = finishedTasks_;
  for (const auto& [task, fraction] : running_) done += fraction;
  const double share = std::clamp(done / taskCount_, 0.0, 1.0);
  const int percent = static_cast<int>(share * 100);
  if (!force && barShown_ && percent == lastPercent_) return;
  lastPercent_ = percent;

  // Whole cells, rounded down: 37% fills 37 * 30 / 100 = 11 of 30.
  const int filled = percent * barCells / 100;
  std::string bar = "\r[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(barCells - filled), ' ');
  bar += "] " + std::to_string(percent) + "%";
  if (taskCount_ > 1) {
    bar += "  " + std::to_string(finishedTasks_) + "/" + std::to_string(taskCount_) + " files";
  }
  // Erases what a longer earlier bar left to the right.
  bar += "\x1b[K";
  std::fwrite(bar.data(), 1, bar.size(), stream_);
  std::fflush(stream_);
  barShown_ = true;
}

void ConsoleOutput::clearBarLocked() {
  if (!barShown_) return;
  std::fputs("\r\x1b[K", stream_);
  barShown_ = false;
}

}  // namespace talvoro
