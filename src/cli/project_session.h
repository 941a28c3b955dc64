#pragma once
// One document of the command line: a VoiceProject created, attached and
// loaded the way the window does it (allocate, attach, one loading
// operation). A failed load destroys the project at once.
//
// Thread affinity: one session lives on one thread; sessions on different
// threads are independent (each has its own project, host and tracker).

#include <memory>
#include <optional>
#include <string>

#include "cli/console_host.h"
#include "platform/worker_pool.h"
#include "project/voice_project.h"

namespace talvoro {

// F0 search range asked for on the command line; unset fields keep the
// tracker's defaults.
struct F0LimitOptions {
  std::optional<double> floorHz;
  std::optional<double> ceilingHz;
  bool any() const { return floorHz.has_value() || ceilingHz.has_value(); }
};

class ProjectSession {
 public:
  // The host, and the pool when given, must outlive the session. The pool
  // spreads the analysis of a recording over its threads.
  explicit ProjectSession(ConsoleHost& host, WorkerPool* pool = nullptr);
  ~ProjectSession();
  ProjectSession(const ProjectSession&) = delete;
  ProjectSession& operator=(const ProjectSession&) = delete;

  // importWave; with limits, the tracker then runs again with them, as the
  // window's re-analysis button does. Returns, already shown, the outcome of
  // the step that refused, or of the last step when all were done.
  Outcome importRecording(const std::string& wavPath, const F0LimitOptions& limits);
  // loadProject.
  bool loadProjectFile(const std::string& projectPath);
  // Asks through the host for a loaded project's moved recording and opens
  // the one given.
  Outcome findMovedRecording(VoiceProject& project, const Notice& question);
  // A path ending in ".tlo" is loaded as a project, anything else imported.
  bool open(const std::string& path, const F0LimitOptions& limits);

  // Lets the project go (loaded() is false afterwards).
  void close() { dropProject(); }

  bool loaded() const { return project_ != nullptr; }
  // Only while loaded().
  VoiceProject& project() { return *project_; }
  ConsoleHost& host() { return host_; }

 private:
  VoiceProject& createProject();
  void dropProject();

  ConsoleHost& host_;
  WorkerPool* pool_;
  std::unique_ptr<VoiceProject> project_;
};

// Whether a path names a project file (its extension is ".tlo", any case).
bool isProjectPath(const std::string& path);

}  // namespace talvoro
