#include "cli/render_command.h"

#include "cli/exit_codes.h"
#include "cli/offscreen_gui.h"
#include "cli/output_set.h"

namespace talvoro {

void defineRenderOptions(CLI::App& command, RenderOptions& options) {
  command.add_option("project", options.project, "project file")
      ->required()
      ->type_name("PROJECT.tlo");
  command.add_option("-o,--output", options.output, "PNG picture to write")
      ->required()
      ->type_name("VIEW.png");
  defineViewRangeOptions(command, options.range);
  defineProjectLoadOptions(command, options.load);
}

int runRender(const RenderOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  const std::vector<OutputRequest> requests{{OutputKind::picture, options.output}};
  if (!outputsSpareInputs(host, requests, {options.project})) return exitcode::usage;
  OffscreenGui gui;
  ProjectSession session(host, gui.textRenderer());
  if (!session.loadProjectFile(options.project)) return exitcode::failure;
  return writeOutputs(session.project(), host, requests, options.range) ? exitcode::success
                                                                        : exitcode::failure;
}

}  // namespace talvoro
