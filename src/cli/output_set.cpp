#include "cli/output_set.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "cli/staged_file.h"
#include "export/label_export.h"
#include "export/musicxml_writer.h"
#include "export/smf_writer.h"
#include "export/ustx_writer.h"
#include "export/vsq_writer.h"

namespace talvoro {
namespace {

// A text export's warnings and failure as lines of their own, without the
// window's caption, naming the file asked for where the writer named its
// staging file.
OutputsWritten noteTextFailure(ConsoleHost& host, Outcome outcome, const StagedFile& staged) {
  auto note = [&](std::string text) {
    const std::string& staging = staged.stagingPath();
    if (const std::size_t at = text.find(staging); at != std::string::npos) {
      text.replace(at, staging.size(), staged.finalPath());
    }
    host.note(text);
  };
  for (const Notice& warning : outcome.warnings) note(warning.text);
  if (outcome) return {true, {}};
  if (outcome.notice) note(outcome.notice->text);
  return {false, std::move(outcome)};
}

// A write is good when it was done without a warning (an export whose buffer
// filled up wrote a cut file).
OutputsWritten shownAndClean(ConsoleHost& host, Outcome outcome) {
  if (host.report(outcome) && outcome.warnings.empty()) return {true, {}};
  return {false, std::move(outcome)};
}

OutputsWritten writeOne(VoiceProject& project, ConsoleHost& host, const OutputRequest& request,
                        const ViewRange& pictureRange, const ScoreLayout& score,
                        PictureModule* pictures, const StagedFile& staged) {
  const std::string& path = staged.stagingPath();
  OutputsWritten ok;
  switch (request.kind) {
    case OutputKind::project:
      ok = shownAndClean(host, project.saveProject(path));
      break;
    case OutputKind::vsq:
      ok = shownAndClean(host, exportVsq(project, path, score.bpm));
      break;
    case OutputKind::smf:
      ok = shownAndClean(host, exportSmf(project, path, score.bpm, score.midLyrics));
      break;
    case OutputKind::ustx:
      ok = noteTextFailure(host, exportUstx(project, path, score.bpm), staged);
      break;
    case OutputKind::musicXml:
      ok = noteTextFailure(host, exportMusicXml(project, path, score.bpm, score.grid), staged);
      break;
    case OutputKind::labels:
      ok = noteTextFailure(host, exportLabels(project, path), staged);
      break;
    case OutputKind::picture: {
      std::string error;
      if (pictures != nullptr) {
        ok.written = writeViewPicture(project, pictureRange, path, *pictures, error);
      } else {
        error = "the picture module is not open";
      }
      if (!ok.written) host.note("cannot write " + request.path + ": " + error);
      break;
    }
  }
  ok.written = ok.written && staged.written();
  return ok;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

bool outputsSpareInputs(ConsoleHost& host, const std::vector<OutputRequest>& requests,
                        const std::vector<std::string>& inputs) {
  for (const OutputRequest& request : requests) {
    for (const std::string& input : inputs) {
      if (sameFile(request.path, input)) {
        host.note("refusing to write over the input " + input);
        return false;
      }
    }
  }
  return true;
}

bool outputsAreDistinct(ConsoleHost& host, const std::vector<OutputRequest>& requests) {
  std::set<std::string> seen;
  for (const OutputRequest& request : requests) {
    const std::string key = std::filesystem::absolute(request.path).lexically_normal().string();
    if (!seen.insert(key).second) {
      host.note("two outputs would be written to " + request.path);
      return false;
    }
  }
  return true;
}

bool wantsScore(const std::vector<OutputRequest>& requests) {
  return std::any_of(requests.begin(), requests.end(), [](const OutputRequest& request) {
    return request.kind == OutputKind::vsq || request.kind == OutputKind::smf ||
           request.kind == OutputKind::ustx || request.kind == OutputKind::musicXml;
  });
}

OutputsWritten writeOutputs(VoiceProject& project, ConsoleHost& host,
                            const std::vector<OutputRequest>& requests,
                            const ViewRange& pictureRange, const ScoreLayout& score,
                            PictureModule* pictures) {
  const std::string recording = project.recording().path();
  if (!outputsSpareInputs(host, requests, {recording})) return {};
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (const OutputRequest& request : requests) {
    staged.push_back(std::make_unique<StagedFile>(request.path));
    OutputsWritten one =
        writeOne(project, host, request, pictureRange, score, pictures, *staged.back());
    if (!one) {
      host.note("nothing written: " + request.path + " could not be written");
      return one;
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    std::string error;
    if (!staged[i]->commit(error)) {
      host.note(error);
      return {};
    }
    host.note("wrote " + requests[i].path);
  }
  return {true, {}};
}

}  // namespace talvoro
