/*
 * Carries out the labels command: it reads a label file, registers its labels in a loaded project
 * and writes the project when a target was given. runLabels goes through stages that each end the
 * command on failure, with the label file read before the project is loaded. reportLabelImport
 * stands between registration and writing and decides whether refused lines stop the command.
 */
#include "cli/labels_command.h"

#include "cli/exit_codes.h"
#include "cli/label_import.h"
#include "cli/output_set.h"

namespace talvoro {

void defineLabelsOptions(CLI::App& command, LabelsOptions& options) {
  command.add_option("project", options.project, "project file")
      ->required()
      ->type_name("PROJECT.tlo");
  command.add_option("labels", options.labels, "label file: start<TAB>end<TAB>lyric per line")
      ->required()
      ->type_name("LABELS.txt");
  auto* save = command.add_flag("--save", options.save, "write the project back to its file");
  command.add_option("-o,--output", options.output, "write the project to another file")
      ->type_name("OUT.tlo")
      ->excludes(save);
  command.add_flag("--partial", options.partial,
                   "write the project even when some lines are refused (exit code 0)");
  defineProjectLoadOptions(command, options.load);
}

// With 10 labels registered and 2 refused, the note reads "registered 10 of 12 labels" and the
// result is false unless partial is set. That holds even when no output was asked for; only the
// second note depends on writesOutputs.
bool reportLabelImport(ConsoleHost& host, int registered, int refused, bool partial,
                       bool writesOutputs) {
  host.note("registered " + std::to_string(registered) + " of " +
            std::to_string(registered + refused) + " labels");
  if (refused == 0 || partial) return true;
  if (writesOutputs) {
    host.note("nothing written: " + std::to_string(refused) +
              " label lines refused (give --partial to write the rest)");
  }
  return false;
}

int runLabels(const LabelsOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  // Only the label file counts as an input here, so -o may name the project file itself.
  if (!options.output.empty() &&
      !outputsSpareInputs(host, {{OutputKind::project, options.output}}, {options.labels})) {
    return exitcode::usage;
  }
  LabelFile labels;
  if (!readLabelFile(host, options.labels, labels)) return exitcode::failure;

  ProjectSession session(host);
  if (!session.loadProjectFile(options.project)) return exitcode::failure;

  const LabelImportResult result = importLabels(session.project(), host, labels, options.labels);
  const std::string target = options.save ? options.project : options.output;
  if (!reportLabelImport(host, result.registered, result.refused, options.partial,
                         !target.empty())) {
    return exitcode::failure;
  }
  // Without --save or -o the command ends here, and the registrations go away with the session.
  if (target.empty()) return exitcode::success;
  return writeOutputs(session.project(), host, {{OutputKind::project, target}}, ViewRange{})
             ? exitcode::success
             : exitcode::failure;
}

}  // namespace talvoro
