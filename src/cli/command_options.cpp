#include "cli/command_options.h"

#include <cstdio>

namespace talvoro {
namespace {

// CLI11 fills plain doubles; the limits keep "not given" apart.
void addHertzOption(CLI::App& command, const std::string& name, const std::string& help,
                    std::optional<double>& target) {
  command
      .add_option_function<double>(
          name, [&target](const double& hertz) { target = hertz; }, help)
      ->type_name("HZ")
      ->check(CLI::PositiveNumber);
}

}  // namespace

void defineF0LimitOptions(CLI::App& command, F0LimitOptions& limits) {
  addHertzOption(command, "--f0-min", "lowest F0 the tracker looks for (default 100)",
                 limits.floorHz);
  addHertzOption(command, "--f0-max", "highest F0 the tracker looks for (default 800)",
                 limits.ceilingHz);
  // The tracker refuses a floor at or above the ceiling only with its terse
  // "error: get_f0()"; the pair is checked here, each side with its default.
  command.callback([&limits] {
    const double floor = limits.floorHz.value_or(100.0);
    const double ceiling = limits.ceilingHz.value_or(800.0);
    if (floor >= ceiling) {
      char text[160];
      std::snprintf(text, sizeof text, "--f0-min(%g Hz)は--f0-max(%g Hz)より小さくしてください",
                    floor, ceiling);
      throw CLI::ValidationError("--f0-min", text);
    }
  });
}

bool limitsFitInput(ConsoleHost& host, const std::string& commandName, const std::string& input,
                    const F0LimitOptions& limits) {
  if (!isProjectPath(input) || !limits.any()) return true;
  host.note(commandName +
            ": --f0-min and --f0-max apply to recordings; a project keeps its own F0");
  return false;
}

void defineProjectLoadOptions(CLI::App& command, ProjectLoadOptions& options) {
  command
      .add_option("--wav", options.wavPath,
                  "recording to use when the project's own recording is not found")
      ->type_name("PATH");
  command.add_flag("-y,--yes", options.yes, "answer yes to every confirmation");
}

void applyProjectLoadOptions(const ProjectLoadOptions& options, ConsoleHost& host) {
  host.assumeYes = options.yes || !options.wavPath.empty();
  if (!options.wavPath.empty()) host.openDialogAnswer = options.wavPath;
}

}  // namespace talvoro
