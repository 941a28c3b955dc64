#include "cli/f0_command.h"

#include "cli/exit_codes.h"
#include "cli/f0_table.h"
#include "cli/octave_fix_option.h"
#include "cli/output_set.h"
#include "cli/text_output.h"

namespace talvoro {

void defineF0Options(CLI::App& command, F0Options& options) {
  command
      .add_option("input", options.input,
                  "recording (analysed; WAV, FLAC, AIFF, Ogg, Opus, MP3) or project file")
      ->required()
      ->type_name("IN.wav|IN.flac|...|PROJECT.tlo");
  // IsMember lets nothing but these two through, so runF0 tests for "tsv" and takes the rest as
  // csv.
  command.add_option("--format", options.format, "csv (commas) or tsv (tabs)")
      ->check(CLI::IsMember({"csv", "tsv"}))
      ->capture_default_str();
  command.add_option("-o,--output", options.output, "file to write instead of standard output")
      ->type_name("OUT");
  defineF0LimitOptions(command, options.limits);
  defineThreadsOption(command, options.threads);
  defineFixOctavesOption(command, options.fixOctaves);
  defineProjectLoadOptions(command, options.load);
}

int runF0(const F0Options& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  if (!limitsFitInput(host, "f0", options.input, options.limits)) return exitcode::usage;
  if (!fixOctavesFitsInput(host, "f0", options.input, options.fixOctaves)) return exitcode::usage;
  if (!options.output.empty() &&
      !outputsSpareInputs(host, {{OutputKind::project, options.output}}, {options.input})) {
    return exitcode::usage;
  }
  WorkerPool pool(threadsOrProcessors(options.threads));
  ProjectSession session(host, &pool);
  output.beginBatch(1);
  const bool opened = session.open(options.input, options.limits);
  output.endBatch();
  if (!opened) return exitcode::failure;
  if (options.fixOctaves) fixOctavesAfterAnalysis(session.project(), host);
  const std::string table =
      formatF0Table(session.project(), options.format == "tsv" ? '\t' : ',', &pool);
  // The document is let go on a worker while the table is written (the
  // write waits for the disk); without workers the session lets it go last.
  bool written = false;
  const auto write = [&] { written = writeTextOutput(table, options.output, "the table", host); };
  if (pool.threads() > 1) {
    pool.runAlongside(
        1, [&](int) { session.close(); }, write);
  } else {
    write();
  }
  return written ? exitcode::success : exitcode::failure;
}

}  // namespace talvoro
