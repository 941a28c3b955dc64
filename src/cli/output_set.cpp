#include "cli/output_set.h"

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "cli/staged_file.h"
#include "export/smf_writer.h"
#include "export/vsq_writer.h"

namespace talvoro {
namespace {

bool writeOne(VoiceProject& project, ConsoleHost& host, const OutputRequest& request,
              const ViewRange& pictureRange, const StagedFile& staged) {
  const std::size_t messagesBefore = host.shown.size();
  const std::string& path = staged.stagingPath();
  bool ok = false;
  switch (request.kind) {
    case OutputKind::project:
      ok = host.report(project.saveProject(path));
      break;
    case OutputKind::vsq:
      ok = exportVsq(project, path);
      break;
    case OutputKind::smf:
      ok = exportSmf(project, path);
      break;
    case OutputKind::picture: {
      std::string error;
      ok = writeViewPicture(project, pictureRange, path, error);
      if (!ok) host.note("cannot write " + request.path + ": " + error);
      break;
    }
  }
  // The writers report their failures in message boxes; a successful write
  // shows none.
  return ok && host.shown.size() == messagesBefore && staged.written();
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

bool writeOutputs(VoiceProject& project, ConsoleHost& host,
                  const std::vector<OutputRequest>& requests, const ViewRange& pictureRange) {
  const std::string recording = project.wavePathText();
  if (!outputsSpareInputs(host, requests, {recording})) return false;
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (const OutputRequest& request : requests) {
    staged.push_back(std::make_unique<StagedFile>(request.path));
    if (!writeOne(project, host, request, pictureRange, *staged.back())) {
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
