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

// The writers that return their failure instead of showing it.
bool noteFailure(ConsoleHost& host, const ExportResult& result, const char* format,
                 const std::string& path) {
  if (!result.written) host.note(exportFailureText(format, path, result.error));
  return result.written;
}

// A write is good when it was done without a warning (an export whose buffer
// filled up wrote a cut file).
bool shownAndClean(ConsoleHost& host, const Outcome& outcome) {
  return host.report(outcome) && outcome.warnings.empty();
}

bool writeOne(VoiceProject& project, ConsoleHost& host, const OutputRequest& request,
              const ViewRange& pictureRange, const ScoreLayout& score, const StagedFile& staged) {
  const std::string& path = staged.stagingPath();
  bool ok = false;
  switch (request.kind) {
    case OutputKind::project:
      ok = shownAndClean(host, project.saveProject(path));
      break;
    case OutputKind::vsq:
      ok = shownAndClean(host, exportVsq(project, path, score.bpm));
      break;
    case OutputKind::smf:
      ok = shownAndClean(host, exportSmf(project, path, score.bpm));
      break;
    case OutputKind::ustx:
      ok = noteFailure(host, exportUstx(project, path, score.bpm), "USTX", request.path);
      break;
    case OutputKind::musicXml:
      ok = noteFailure(host, exportMusicXml(project, path, score.bpm, score.grid), "MusicXML",
                       request.path);
      break;
    case OutputKind::labels:
      ok = noteFailure(host, exportLabels(project, path), "ラベル", request.path);
      break;
    case OutputKind::picture: {
      std::string error;
      ok = writeViewPicture(project, pictureRange, path, error);
      if (!ok) host.note("cannot write " + request.path + ": " + error);
      break;
    }
  }
  return ok && staged.written();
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

bool writeOutputs(VoiceProject& project, ConsoleHost& host,
                  const std::vector<OutputRequest>& requests, const ViewRange& pictureRange,
                  const ScoreLayout& score) {
  const std::string recording = project.recordingPart().path();
  if (!outputsSpareInputs(host, requests, {recording})) return false;
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (const OutputRequest& request : requests) {
    staged.push_back(std::make_unique<StagedFile>(request.path));
    if (!writeOne(project, host, request, pictureRange, score, *staged.back())) {
      host.note("nothing written: " + request.path + " could not be written");
      return false;
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    std::string error;
    if (!staged[i]->commit(error)) {
      host.note(error);
      return false;
    }
    host.note("wrote " + requests[i].path);
  }
  return true;
}

}  // namespace talvoro
