/*
 * Builds the command line, parses it and runs the one subcommand that was named. Each define
 * function binds its options to a member of AllOptions, parsing fills them, and the matching run
 * function receives them and returns the exit code. Parse errors are turned into exit codes inside
 * parseAndRun; other exceptions reach runCommandLine, which prints a line and returns failure.
 */
#include "cli/cli_app.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/analyze_command.h"
#include "cli/convert_command.h"
#include "cli/exit_codes.h"
#include "cli/export_command.h"
#include "cli/f0_command.h"
#include "cli/labels_command.h"
#include "cli/render_command.h"
#include "cli/segment_command.h"
#include "talvoro_version.h"

namespace talvoro {
namespace {

struct AllOptions {
  AnalyzeOptions analyze;
  LabelsOptions labels;
  ExportOptions exports;
  ConvertOptions convert;
  F0Options f0;
  RenderOptions render;
  SegmentOptions segment;
};

int parseAndRun(int argc, char** argv, ConsoleOutput& output) {
  CLI::App app{
      "Talvoro on the command line: pitch analysis, syllables from label files, VSQ "
      "and MIDI export, pictures of the views.",
      "talvoro-cli"};
  app.footer(
      "Messages go to standard error as \"caption: text\". Exit code: 0 when everything "
      "asked for was done, 1 when something failed, 2 for a wrong command line. Outputs appear "
      "only when all of a command's outputs could be written.");
  app.set_version_flag("--version", std::string("talvoro-cli ") + talvoroVersion);
  // Exactly one subcommand: none or two is a parse error, so the dispatch below finds a single
  // match and its order does not matter.
  app.require_subcommand(1);
  // Options a subcommand does not know are not handed up to the main command.
  app.fallthrough(false);

  // CLI11 keeps references to these fields and writes them during parse, so the object must
  // outlive `app`'s parsing and be declared before the define calls.
  AllOptions options;
  CLI::App* analyze =
      app.add_subcommand("analyze", "track pitch and volume of recordings and save projects");
  defineAnalyzeOptions(*analyze, options.analyze);
  CLI::App* labels =
      app.add_subcommand("labels", "register syllables from a label file in a project");
  defineLabelsOptions(*labels, options.labels);
  CLI::App* exports =
      app.add_subcommand("export", "write a project as VSQ, MIDI, USTX, MusicXML or a label file");
  defineExportOptions(*exports, options.exports);
  CLI::App* convert =
      app.add_subcommand("convert", "recording and label file to project, score exports, picture");
  defineConvertOptions(*convert, options.convert);
  CLI::App* f0 = app.add_subcommand("f0", "print time, F0, voicing and volume per analysis frame");
  defineF0Options(*f0, options.f0);
  CLI::App* render = app.add_subcommand("render", "write a PNG picture of a project's views");
  defineRenderOptions(*render, options.render);
  CLI::App* segment = app.add_subcommand(
      "segment", "propose syllables from a recording and print them as a label file");
  defineSegmentOptions(*segment, options.segment);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests also arrive as ParseError, with code 0, and count as success. exit
    // prints the text; CLI11's various nonzero codes are folded into the one usage code. Errors
    // thrown by a subcommand's callback, such as the F0 limit check, are caught here too.
    const int code = app.exit(error);
    return code == 0 ? exitcode::success : exitcode::usage;
  }

  if (analyze->parsed()) return runAnalyze(options.analyze, output);
  if (labels->parsed()) return runLabels(options.labels, output);
  if (exports->parsed()) return runExport(options.exports, output);
  if (convert->parsed()) return runConvert(options.convert, output);
  if (f0->parsed()) return runF0(options.f0, output);
  if (render->parsed()) return runRender(options.render, output);
  if (segment->parsed()) return runSegment(options.segment, output);
  // Not expected to be reached, because parse already refuses a line without a subcommand.
  return exitcode::usage;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  // Declared outside the try block so the handlers can still write to it.
  ConsoleOutput output(stderr);
  try {
    // std::bad_alloc must be caught ahead of std::exception, its base class, or its own message
    // would never be used.
    return parseAndRun(argc, argv, output);
  } catch (const std::bad_alloc&) {
    output.writeLine("talvoro-cli: out of memory");
  } catch (const std::exception& error) {
    output.writeLine(std::string("talvoro-cli: ") + error.what());
  } catch (...) {
    output.writeLine("talvoro-cli: unexpected failure");
  }
  return exitcode::failure;
}

}  // namespace talvoro
