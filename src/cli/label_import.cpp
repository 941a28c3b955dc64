#include "cli/label_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/file_error.h"
#include "platform/regular_file.h"

namespace talvoro {
namespace {

// Six significant digits, not six decimals: 12.5 stays "12.5" and 123.45678 becomes "123.457".
std::string secondsText(double seconds) {
  std::ostringstream text;
  text.precision(6);
  text << seconds;
  return text.str();
}

// How a line the label file refused is worded. The command line prints these
// words in every menu language, as it always did.
std::string labelFaultText(const LabelRefusal& refusal) {
  switch (refusal.fault) {
    case LabelFault::utf16File:
      return "UTF-16のファイルは読めません。UTF-8で保存してください";
    case LabelFault::fieldCount:
      return "expected 3 tab-separated fields (start, end, lyric), found " +
             std::to_string(refusal.fieldCount);
    case LabelFault::startNotNumber:
      return "start time \"" + refusal.field + "\" is not a number";
    case LabelFault::endNotNumber:
      return "end time \"" + refusal.field + "\" is not a number";
    case LabelFault::negativeStart:
      return "start time is negative";
    case LabelFault::endBeforeStart:
      return "end time lies before the start time";
    case LabelFault::endBeyondAnyRecording:
      return "end time is beyond any recording";
    case LabelFault::lyricNotUtf8:
      return "lyric is not UTF-8 text";
    case LabelFault::lyricControlCharacter:
      return "lyric contains a control character";
  }
  return "the line is not a label";
}

// How a line whose syllable was refused is worded: the window's message for
// the refusals that show one, folded to one line; words of the command line's
// own for the silent ones.
std::string refusalText(SyllableRefusal refusal, std::int32_t lastFrame, double secondsPerFrame) {
  if (const auto notice = syllableRefusalNotice(refusal))
    return formatMessage({}, consoleWords(*notice).text);
  switch (refusal) {
    case SyllableRefusal::sameTime:
      return "start and end are the same time";
    case SyllableRefusal::sameFrame:
      return "start and end fall into the same analysis frame";
    case SyllableRefusal::outsideRecording:
      return "lies outside the recording, which ends at " +
             secondsText(std::max(lastFrame, 0) * secondsPerFrame) + " s";
    case SyllableRefusal::startsOnLastFrame:
      return "starts on the recording's last frame";
    default:
      return "the syllable was not registered";
  }
}

// Reads a whole file; on failure returns false with a readable `error`.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  // Only a regular file is read: a pipe would wait for a writer, a folder
  // fails half-way through the read.
  std::FILE* in = openRegularStream(path);
  if (!in) {
    const int cause = errno;
    error = "cannot open " + path + ": " + fileErrorText(cause);
    return false;
  }
  bytes.clear();
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

bool readLabelFile(ConsoleHost& host, const std::string& path, LabelFile& labels) {
  std::string bytes;
  std::string error;
  if (!readWholeFile(path, bytes, error)) {
    host.note(error);
    return false;
  }
  labels = parseLabelFile(bytes);
  // Nothing to register is said, not passed over in silence.
  if (labels.labels.empty() && labels.refusals.empty()) {
    host.note(path +
              (bytes.empty() ? ": the label file is empty" : ": the label file holds no labels"));
  }
  return true;
}

LabelImportResult importLabels(VoiceProject& project, ConsoleHost& host, const LabelFile& labels,
                               const std::string& fileName) {
  struct LineReport {
    int line;
    std::string text;
  };
  std::vector<LineReport> reports;
  for (const LabelRefusal& refusal : labels.refusals) {
    reports.push_back({refusal.line, "refused: " + labelFaultText(refusal)});
  }

  LabelImportResult result;
  result.refused = static_cast<int>(labels.refusals.size());
  const std::int32_t lastFrame = project.frameCount() - 1;
  for (const Label& label : labels.labels) {
    const auto startSeconds = static_cast<float>(label.startSeconds);
    const auto endSeconds = static_cast<float>(label.endSeconds);
    const SyllableRefusal refusal = project.registerSyllable(startSeconds, endSeconds, label.lyric);
    if (refusal == SyllableRefusal::none) {
      ++result.registered;
      if (project.secondsToFrame(endSeconds) > lastFrame) {
        reports.push_back({label.line, "end cut to the recording's last frame (" +
                                           secondsText(lastFrame * project.secondsPerFrame()) +
                                           " s)"});
      }
      continue;
    }
    ++result.refused;
    const std::string reason = refusalText(refusal, lastFrame, project.secondsPerFrame());
    reports.push_back({label.line, "refused: " + reason});
  }

  std::stable_sort(reports.begin(), reports.end(),
                   [](const LineReport& x, const LineReport& y) { return x.line < y.line; });
  for (const LineReport& report : reports) {
    host.note(fileName + ":" + std::to_string(report.line) + ": " + report.text);
  }
  return result;
}

}  // namespace talvoro
