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

// A writer's notices naming the file asked for where the writer named its
// staging file.
void nameFinalFile(Outcome& outcome, const StagedFile& staged) {
  const auto rename = [&staged](Notice& notice) {
    if (notice.values.file == staged.stagingPath()) notice.values.file = staged.finalPath();
  };
  if (outcome.notice) rename(*outcome.notice);
  for (Notice& warning : outcome.warnings) rename(warning);
}

// A text export's warnings and failure as lines of their own, without the
// window's caption.
OutputsWritten noteTextFailure(ConsoleHost& host, Outcome outcome, const StagedFile& staged) {
  nameFinalFile(outcome, staged);
  for (const Notice& warning : outcome.warnings) host.note(consoleWords(warning).text);
  if (outcome) return {true, {}};
  if (outcome.notice) host.note(consoleWords(*outcome.notice).text);
  return {false, std::move(outcome)};
}

// A write is good when it was done without a warning (an export whose buffer
// filled up wrote a cut file).
OutputsWritten shownAndClean(ConsoleHost& host, Outcome outcome, const StagedFile& staged) {
  nameFinalFile(outcome, staged);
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
      ok = shownAndClean(host, project.saveProject(path), staged);
      break;
    case OutputKind::vsq:
      ok = shownAndClean(host, exportVsq(project, path, score.bpm), staged);
      break;
    case OutputKind::smf:
      ok = shownAndClean(host, exportSmf(project, path, score.bpm, score.midLyrics), staged);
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

// Compares the files themselves rather than the spelling, so a link to an input counts as that
// input. A path that does not exist, or an empty one, matches nothing, which lets new outputs
// pass.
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

// Compares spellings, since the outputs may not exist yet. "a.mid" and "./a.mid" both become the
// same absolute path, so the second insert fails and the list is refused.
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

std::vector<OutputRequest> outputsHoldingTake(const VoiceProject& project, ConsoleHost& host,
                                              const std::vector<OutputRequest>& requests,
                                              const ScoreLayout& score) {
  const int syllables = project.syllables().usedCount();
  std::vector<OutputRequest> holding;
  for (const OutputRequest& request : requests) {
    std::string limit;
    if (request.kind == OutputKind::project && syllables > syllableSlotCount) {
      limit = "a project file holds at most " + std::to_string(syllableSlotCount) +
              " syllables and the take has " + std::to_string(syllables);
    } else if (request.kind == OutputKind::vsq && !vsqHoldsScore(project, score.bpm)) {
      limit = "the score text of " + std::to_string(syllables) + " syllables needs more than " +
              std::to_string(vsqLargestChunkCount) + " text events, the most a VSQ holds";
    } else if (request.kind == OutputKind::smf &&
               !smfHoldsScore(project, score.bpm, score.midLyrics)) {
      limit = "the track of " + std::to_string(syllables) + " syllables needs more than " +
              std::to_string(smfsize) + " bytes, the most the MIDI export holds";
    }
    if (limit.empty()) {
      holding.push_back(request);
    } else {
      host.note("not written: " + request.path + ": " + limit);
    }
  }
  return holding;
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
  // Every destination is looked at before anything is written.
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (const OutputRequest& request : requests) {
    if (request.path == standardOutputName && requests.size() > 1) {
      host.note("nothing written: standard output (-) takes a command's only output");
      return {};
    }
    staged.push_back(std::make_unique<StagedFile>(
        request.path == standardOutputName ? std::string("/dev/stdout") : request.path));
    if (const std::string refused = staged.back()->refusal(); !refused.empty()) {
      host.note(refused);
      host.note("nothing written: " + request.path + " cannot take the file");
      return {};
    }
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    OutputsWritten one =
        writeOne(project, host, requests[i], pictureRange, score, pictures, *staged[i]);
    if (!one) {
      host.note("nothing written: " + requests[i].path + " could not be written");
      return one;
    }
  }
  std::string error;
  if (!commitStagedFiles(staged, error)) {
    host.note(error);
    return {};
  }
  for (const OutputRequest& request : requests) host.note("wrote " + request.path);
  return {true, {}};
}

}  // namespace talvoro
