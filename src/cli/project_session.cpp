#include "cli/project_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace talvoro {
namespace {

std::string hertzText(double hertz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", hertz);
  return text;
}

}  // namespace

bool isProjectPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".tlo";
}

ProjectSession::ProjectSession(ConsoleHost& host, TextRenderer& textRenderer)
    : host_(host), textRenderer_(textRenderer) {}

ProjectSession::~ProjectSession() { dropProject(); }

VoiceProject& ProjectSession::createProject() {
  dropProject();
  project_ = std::make_unique<VoiceProject>();
  // No sound device: the command line never plays.
  project_->attach(host_, nullptr, clock_, textRenderer_);
  project_->resetStream();
  return *project_;
}

void ProjectSession::dropProject() {
  if (!project_) return;
  project_->destroy();
  project_.reset();
}

bool ProjectSession::importRecording(const std::string& wavPath, const F0Limits& limits) {
  // The project keeps the recording's path; an absolute one still finds it
  // when the project is opened from another folder.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(wavPath, error);
  const std::string storedPath = error ? wavPath : absolute.lexically_normal().string();

  VoiceProject& project = createProject();
  if (!project.importWave(storedPath)) {
    dropProject();
    return false;
  }
  if (!limits.any()) return true;
  if (limits.floorHz) host_.setEditText(controlId::f0Floor, hertzText(*limits.floorHz));
  if (limits.ceilingHz) host_.setEditText(controlId::f0Ceiling, hertzText(*limits.ceilingHz));
  if (!project.retrack()) {
    dropProject();
    return false;
  }
  return true;
}

bool ProjectSession::loadProjectFile(const std::string& projectPath) {
  VoiceProject& project = createProject();
  if (!project.loadProject(projectPath)) {
    dropProject();
    return false;
  }
  return true;
}

bool ProjectSession::open(const std::string& path, const F0Limits& limits) {
  if (isProjectPath(path)) return loadProjectFile(path);
  return importRecording(path, limits);
}

}  // namespace talvoro
