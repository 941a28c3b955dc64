#include "cli/analyze_command.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "cli/command_options.h"
#include "cli/exit_codes.h"
#include "cli/octave_fix_option.h"
#include "cli/output_set.h"

namespace talvoro {
namespace {

struct FileResult {
  bool ok = false;
  std::string reason;  // why it failed
};

// The path from -o wins, then --out-dir, then the input's own folder. With --out-dir out,
// takes/a.wav becomes out/a.tlo; without it, takes/a.tlo. Only the last extension is replaced, so
// a.b.wav gives a.b.tlo. Because --out-dir drops the input's folder, x/a.wav and y/a.wav both map
// to out/a.tlo, which is why runAnalyze compares the paths first.
std::string projectPathFor(const std::string& input, const AnalyzeOptions& options) {
  if (!options.output.empty()) return options.output;
  std::filesystem::path path(input);
  path.replace_extension(".tlo");
  if (!options.outDir.empty())
    return (std::filesystem::path(options.outDir) / path.filename()).string();
  return path.string();
}

// The first message of the step that failed names the cause best (the
// tracker follows its own messages with a general one).
std::string failureReason(const Outcome& failed) {
  const auto line = [](const Notice& notice) {
    const NoticeWords words = consoleWords(notice);
    return formatMessage(words.caption, words.text);
  };
  if (!failed.warnings.empty()) return line(failed.warnings.front());
  if (failed.notice) return line(*failed.notice);
  return "the project could not be written";
}

// Host and session are local, so one file's project and messages do not carry over to the next;
// only the pool is borrowed and reused. `ok` starts false and is set on the last step, so an early
// return always reports a failure.
FileResult analyzeFile(const std::string& input, const std::string& projectPath,
                       const AnalyzeOptions& options, ConsoleOutput& output, int task,
                       bool prefixLines, WorkerPool& pool) {
  ConsoleHost host(output, prefixLines ? input + ": " : std::string(), task);
  ProjectSession session(host, &pool);
  FileResult result;
  if (const Outcome imported = session.importRecording(input, options.limits); !imported) {
    result.reason = failureReason(imported);
    return result;
  }
  // Has to come before writeOutputs, which saves the project as it stands at that moment.
  if (options.fixOctaves) fixOctavesAfterAnalysis(session.project(), host);
  if (const OutputsWritten written =
          writeOutputs(session.project(), host, {{OutputKind::project, projectPath}}, ViewRange{});
      !written) {
    result.reason = failureReason(written.failedWrite);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

void defineAnalyzeOptions(CLI::App& command, AnalyzeOptions& options) {
  command
      .add_option("inputs", options.inputs,
                  "recordings to analyse (WAV, FLAC, AIFF, Ogg, Opus, MP3)")
      ->required()
      ->type_name("IN.wav|IN.flac|...");
  // The option is kept in a variable so that --out-dir can exclude it; CLI11 then refuses a
  // command line that gives both.
  auto* output = command
                     .add_option("-o,--output", options.output,
                                 "project file to write (one input only; default: the "
                                 "input's name with .tlo)")
                     ->type_name("OUT.tlo");
  command.add_option("--out-dir", options.outDir, "folder for the project files (made if needed)")
      ->type_name("DIR")
      ->excludes(output);
  defineF0LimitOptions(command, options.limits);
  defineFixOctavesOption(command, options.fixOctaves);
  command.add_option("-j,--jobs", options.jobs, "files analysed at once (default: processors)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  defineThreadsOption(command, options.threads);
}

int runAnalyze(const AnalyzeOptions& options, ConsoleOutput& output) {
  ConsoleHost commandHost(output);
  const std::size_t fileCount = options.inputs.size();
  // The number of inputs is known only after parsing. Without this test projectPathFor would
  // return the same path for every input.
  if (!options.output.empty() && fileCount > 1) {
    commandHost.note("analyze: -o names one project; use --out-dir for several inputs");
    return exitcode::usage;
  }
  std::vector<std::string> projectPaths;
  std::vector<OutputRequest> requests;
  for (const std::string& input : options.inputs) {
    projectPaths.push_back(projectPathFor(input, options));
    requests.push_back({OutputKind::project, projectPaths.back()});
  }
  // Checked before the folder is made, so a refused command line leaves no new directory behind.
  if (!outputsAreDistinct(commandHost, requests) ||
      !outputsSpareInputs(commandHost, requests, options.inputs)) {
    return exitcode::usage;
  }
  if (!options.outDir.empty()) {
    std::error_code error;
    // The error_code overload reports failure without throwing; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(options.outDir, error);
    if (error) {
      commandHost.note("cannot make the folder " + options.outDir + ": " + error.message());
      return exitcode::failure;
    }
  }

  // hardware_concurrency may return 0 when the count is unknown, and the job count and thread
  // division below need at least 1.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // There are never more jobs than files: 3 files on 8 processors give 3 jobs, and each file may
  // then use 8 / 3 = 2 threads.
  const std::size_t jobs = std::min<std::size_t>(
      fileCount, options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : processors);
  const int threadsPerFile =
      threadsPerJob(options.threads, static_cast<int>(jobs), static_cast<int>(processors));
  const bool prefixLines = fileCount > 1;
  std::vector<FileResult> results(fileCount);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // One pool per worker, kept for all the files that worker takes.
    WorkerPool pool(threadsPerFile);
    // The atomic increment hands out each index once, and a worker ends at its first index past
    // the end. With 2 workers and 3 files the counter stops at 5.
    for (std::size_t i = next++; i < fileCount; i = next++) {
      results[i] = analyzeFile(options.inputs[i], projectPaths[i], options, output,
                               static_cast<int>(i), prefixLines, pool);
      output.finishTask(static_cast<int>(i));
    }
  };

  output.beginBatch(static_cast<int>(fileCount));
  if (jobs <= 1) {
    worker();
  } else {
    // The jthreads join when this block closes, so endBatch and the reading of `results` come
    // after the last file is finished.
    std::vector<std::jthread> threads;
    for (std::size_t j = 0; j < jobs; ++j) threads.emplace_back(worker);
  }
  output.endBatch();

  std::size_t failed = 0;
  for (const FileResult& result : results) failed += result.ok ? 0 : 1;
  if (fileCount > 1) {
    commandHost.note("analyzed " + std::to_string(fileCount - failed) + " of " +
                     std::to_string(fileCount) + " files");
    for (std::size_t i = 0; i < fileCount; ++i) {
      if (!results[i].ok)
        commandHost.note("failed: " + options.inputs[i] + ": " + results[i].reason);
    }
  }
  return failed == 0 ? exitcode::success : exitcode::failure;
}

}  // namespace talvoro
