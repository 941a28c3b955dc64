/*
 * Carries out the render command, which loads a project and writes its views as one PNG picture.
 * The output check comes first, then the picture module, then the project, and each failure ends
 * the command.
 */
#include "cli/render_command.h"

#include <memory>

#include "cli/exit_codes.h"
#include "cli/output_set.h"
#include "cli/picture_module.h"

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
  // Opened before the project, so a module that cannot be loaded ends the command early. The
  // pointer must outlive writeOutputs, which only borrows it.
  const std::unique_ptr<PictureModule> pictures = openPictureModule(host);
  if (!pictures) return exitcode::failure;
  ProjectSession session(host);
  if (!session.loadProjectFile(options.project)) return exitcode::failure;
  // The empty braces give the default score layout, which a picture does not use.
  return writeOutputs(session.project(), host, requests, options.range, {}, pictures.get())
             ? exitcode::success
             : exitcode::failure;
}

}  // namespace talvoro
