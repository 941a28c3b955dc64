/*
 * Writes the named exports of a saved project. The requests are collected and checked before the
 * project is opened, so a wrong command line returns the usage code without a load. After that, a
 * failed load or write returns the failure code.
 */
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
  defineUstxMusicXmlLabelsOptions(command, options.ustx, options.musicXml, options.labelsOut);
  defineScoreOptions(command, options.score);
  defineProjectLoadOptions(command, options.load);
}

int runExport(const ExportOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  // Must come before the load, since the host answers questions from fields that have to be set by
  // then.
  applyProjectLoadOptions(options.load, host);
  std::vector<OutputRequest> requests;
  // Only named outputs enter the list, so an empty list means that no export was asked for.
  if (!options.vsq.empty()) requests.push_back({OutputKind::vsq, options.vsq});
  if (!options.mid.empty()) requests.push_back({OutputKind::smf, options.mid});
  if (!options.ustx.empty()) requests.push_back({OutputKind::ustx, options.ustx});
  if (!options.musicXml.empty()) requests.push_back({OutputKind::musicXml, options.musicXml});
  if (!options.labelsOut.empty()) requests.push_back({OutputKind::labels, options.labelsOut});
  if (requests.empty()) {
    host.note("export: nothing to write; give --vsq, --mid, --ustx, --musicxml or --labels-out");
    return exitcode::usage;
  }
  if (!outputsAreDistinct(host, requests) ||
      !outputsSpareInputs(host, requests, {options.project})) {
    return exitcode::usage;
  }

  ProjectSession session(host);
  if (!session.loadProjectFile(options.project)) return exitcode::failure;
  const ScoreLayout score = wantsScore(requests)
                                ? resolveScoreLayout(options.score, session.project(), host)
                                : ScoreLayout{};
  // No picture can be in this list, so the view range is a plain default and no picture module is
  // passed.
  return writeOutputs(session.project(), host, requests, ViewRange{}, score) ? exitcode::success
                                                                             : exitcode::failure;
}

}  // namespace talvoro
