#include "cli/export_command.h"

#include "cli/exit_codes.h"
#include "cli/output_set.h"

namespace talvoro {

void defineExportOptions(CLI::App& command, ExportOptions& options) {
  command.add_option("project", options.project, "project file")
      ->required()
      ->type_name("PROJECT.tlo");
  command.add_option("--vsq", options.vsq, "VSQ sequence to write")->type_name("OUT.vsq");
  command.add_option("--mid", options.mid, "Standard MIDI File to write")->type_name("OUT.mid");
  defineProjectLoadOptions(command, options.load);
}

int runExport(const ExportOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  std::vector<OutputRequest> requests;
  if (!options.vsq.empty()) requests.push_back({OutputKind::vsq, options.vsq});
  if (!options.mid.empty()) requests.push_back({OutputKind::smf, options.mid});
  if (requests.empty()) {
    host.note("export: nothing to write; give --vsq and/or --mid");
    return exitcode::usage;
  }
  if (!outputsAreDistinct(host, requests) ||
      !outputsSpareInputs(host, requests, {options.project})) {
    return exitcode::usage;
  }

  NullTextRenderer textRenderer;
  ProjectSession session(host, textRenderer);
  if (!session.loadProjectFile(options.project)) return exitcode::failure;
  return writeOutputs(session.project(), host, requests, ViewRange{}) ? exitcode::success
                                                                      : exitcode::failure;
}

}  // namespace talvoro
