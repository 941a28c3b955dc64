#include "cli/f0_command.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli/exit_codes.h"
#include "cli/f0_table.h"
#include "cli/octave_fix_option.h"
#include "cli/output_set.h"
#include "platform/atomic_file.h"

namespace talvoro {
namespace {

bool writeTable(const std::string& table, const std::string& path, ConsoleHost& host) {
  if (path.empty()) {
    const bool ok = std::fwrite(table.data(), 1, table.size(), stdout) == table.size() &&
                    std::fflush(stdout) == 0;
    if (!ok) host.note("cannot write the table to standard output");
    return ok;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.data());
  if (const int error = replaceFileAtomically(path, {bytes, table.size()}); error != 0) {
    host.note("cannot write " + path + ": " + std::strerror(error));
    return false;
  }
  host.note("wrote " + path);
  return true;
}

}  // namespace

void defineF0Options(CLI::App& command, F0Options& options) {
  command
      .add_option("input", options.input,
                  "recording (analysed; WAV, FLAC, AIFF, Ogg, Opus, MP3) or project file")
      ->required()
      ->type_name("IN.wav|IN.flac|...|PROJECT.tlo");
  command.add_option("--format", options.format, "csv (commas) or tsv (tabs)")
      ->check(CLI::IsMember({"csv", "tsv"}))
      ->capture_default_str();
  command.add_option("-o,--output", options.output, "file to write instead of standard output")
      ->type_name("OUT");
  defineF0LimitOptions(command, options.limits);
  defineFixOctavesOption(command, options.fixOctaves);
  defineProjectLoadOptions(command, options.load);
}

int runF0(const F0Options& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  if (isProjectPath(options.input) && options.limits.any()) {
    host.note("f0: --f0-min and --f0-max apply to recordings; a project keeps its own F0");
    return exitcode::usage;
  }
  if (isProjectPath(options.input) && options.fixOctaves) {
    host.note("f0: --fix-octaves applies to recordings; a project keeps its own F0");
    return exitcode::usage;
  }
  if (!options.output.empty() &&
      !outputsSpareInputs(host, {{OutputKind::project, options.output}}, {options.input})) {
    return exitcode::usage;
  }
  NullTextRenderer textRenderer;
  ProjectSession session(host, textRenderer);
  output.beginBatch(1);
  const bool opened = session.open(options.input, options.limits);
  output.endBatch();
  if (!opened) return exitcode::failure;
  if (options.fixOctaves) fixOctavesAfterAnalysis(session.project(), host);
  const std::string table = formatF0Table(session.project(), options.format == "tsv" ? '\t' : ',');
  return writeTable(table, options.output, host) ? exitcode::success : exitcode::failure;
}

}  // namespace talvoro
