#include "cli/project_session.h"

#include "project/moved_recording.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace talvoro {
// Lowers the case first, so "Song.TLO" counts as a project. The unsigned char parameter matters
// because std::tolower is undefined for negative values.
bool isProjectPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".tlo";
}

ProjectSession::ProjectSession(ConsoleHost& host, WorkerPool* pool) : host_(host), pool_(pool) {}

ProjectSession::~ProjectSession() { dropProject(); }

VoiceProject& ProjectSession::createProject() {
  dropProject();
  project_ = std::make_unique<VoiceProject>();
  project_->useWorkerPool(pool_);
  return *project_;
}

// destroy() has to run while the object still exists, hence before reset(). Without a project this
// does nothing, so repeated calls are harmless.
void ProjectSession::dropProject() {
  if (!project_) return;
  project_->destroy();
  project_.reset();
}

Outcome ProjectSession::importRecording(const std::string& wavPath, const F0LimitOptions& limits) {
  // The project keeps the recording's path; an absolute one still finds it
  // when the project is opened from another folder.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(wavPath, error);
  const std::string storedPath = error ? wavPath : absolute.lexically_normal().string();

  VoiceProject& project = createProject();
  HostProgress progress(host_);
  const OpenOutcome imported = project.importWave(storedPath, &progress);
  if (!host_.report(imported.outcome)) {
    dropProject();
    return imported.outcome;
  }
  if (!limits.any()) return imported.outcome;
  // As the window's re-analysis does it: the limits not given stay as the
  // import's tracker had them.
  F0Limits asked = *imported.limits;
  if (limits.floorHz) asked.floorHz = static_cast<float>(*limits.floorHz);
  if (limits.ceilingHz) asked.ceilingHz = static_cast<float>(*limits.ceilingHz);
  const Outcome retracked = project.retrack(asked, &progress);
  if (!host_.report(retracked)) dropProject();
  return retracked;
}

bool ProjectSession::loadProjectFile(const std::string& projectPath) {
  VoiceProject& project = createProject();
  OpenOutcome loaded = project.loadProject(projectPath);
  if (loaded.missingRecording) {
    loaded = {findMovedRecording(project, loaded.missingRecording->question), loaded.limits};
  }
  if (!host_.report(loaded.outcome)) {
    dropProject();
    return false;
  }
  return true;
}

Outcome ProjectSession::findMovedRecording(VoiceProject& project, const Notice& question) {
  // --yes or --wav answer the question, --wav the dialog (command_options.h).
  if (host_.showNotice(question, Buttons::okCancel) != Answer::ok) {
    return Outcome::failure();
  }
  const std::optional<std::string> chosen = host_.openFileDialog(movedRecordingDialog());
  if (!chosen) return Outcome::failure();
  return project.reopenWave(*chosen);
}

bool ProjectSession::open(const std::string& path, const F0LimitOptions& limits) {
  if (isProjectPath(path)) return loadProjectFile(path);
  return importRecording(path, limits).done;
}

}  // namespace talvoro
