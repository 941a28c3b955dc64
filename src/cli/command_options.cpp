#include "cli/command_options.h"

#include <algorithm>
#include <cstdio>

#include "export/tempo_choice.h"
#include "platform/worker_pool.h"

namespace talvoro {
namespace {

// CLI11 fills plain doubles; the limits keep "not given" apart.
void addHertzOption(CLI::App& command, const std::string& name, const std::string& help,
                    std::optional<double>& target) {
  // The callback runs only when the option is given, so an absent one leaves the optional empty.
  // PositiveNumber turns down 0 and negative values first.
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
    // A side that was not given takes part with its default: --f0-min 900 alone is compared with
    // 800 and refused. These defaults have to match the ones in the help texts above. The command
    // has one such callback slot, so setting another callback on it later would replace this
    // check.
    const double floor = limits.floorHz.value_or(100.0);
    const double ceiling = limits.ceilingHz.value_or(800.0);
    if (floor >= ceiling) {
      char text[160];
      // %g prints 100 as 100, where std::to_string would give 100.000000.
      std::snprintf(text, sizeof text, "--f0-min(%g Hz)は--f0-max(%g Hz)より小さくしてください",
                    floor, ceiling);
      // Thrown while parsing, so it ends as a usage error like any other bad option value.
      throw CLI::ValidationError("--f0-min", text);
    }
  });
}

void defineThreadsOption(CLI::App& command, int& threads) {
  command
      .add_option("--threads", threads,
                  "threads that analyse one recording (default: processors; the output is the "
                  "same for any number)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
}

int threadsOrProcessors(int threads) {
  return threads > 0 ? threads : WorkerPool::processorCount();
}

int threadsPerJob(int threads, int jobs, int processors) {
  const int wanted = threads > 0 ? threads : processors;
  // With 8 processors and 3 jobs the share is 8 / 3 = 2, and --threads 1 lowers it to 1. With 4
  // processors and 6 jobs the division gives 0, which the outer max raises to 1. The inner max
  // keeps a job count of 0 from dividing by zero.
  return std::max(1, std::min(wanted, processors / std::max(jobs, 1)));
}

void defineUstxMusicXmlLabelsOptions(CLI::App& command, std::string& ustx, std::string& musicXml,
                                     std::string& labelsOut) {
  command.add_option("--ustx", ustx, "OpenUtau project to write (notes, sung pitch, dynamics)")
      ->type_name("OUT.ustx");
  command.add_option("--musicxml", musicXml, "MusicXML score to write (notes and lyrics)")
      ->type_name("OUT.musicxml");
  command
      .add_option("--labels-out", labelsOut,
                  "label file of the syllables to write: start<TAB>end<TAB>lyric per line")
      ->type_name("OUT.txt");
}

void defineScoreOptions(CLI::App& command, ScoreOptions& options) {
  command
      .add_option("--tempo", options.tempo,
                  "tempo of the score exports in BPM (20 to 400, decimals allowed), or auto to "
                  "find it from the note onsets (default 150)")
      ->type_name("BPM|auto")
      ->check(
          [](const std::string& text) {
            return parseTempoChoice(text) ? std::string()
                                          : "--tempo takes a number of BPM from 20 to 400 or auto";
          },
          "BPM|auto");
  command
      .add_option("--grid", options.grid,
                  "MusicXML: the shortest note value notes and rests are placed on (default 16)")
      ->type_name("8|16|32")
      ->check(CLI::IsMember({8, 16, 32}));
  command.add_flag("--mid-lyrics", options.midLyrics,
                   "SMF: include the lyrics (kana in CP932), the recording's name as the track "
                   "name and a 4/4 time signature");
}

namespace {

// Words the three results of a search: a tempo was found, there were too few onsets to judge, or
// the best grid was not convincing. The last two add the fallback tempo.
std::string tempoReport(const TempoSearchResult& search) {
  const std::string onGrid =
      std::to_string(search.onGrid) + " of " + std::to_string(search.onsets) + " note onsets";
  const std::string fallback = "; using " + tempoText(scoreQuartersPerMinute) + " BPM";
  if (search.found) {
    return "tempo found: " + tempoText(search.bpm) + " BPM, " + onGrid +
           " within 30 ms of its sixteenth grid";
  }
  // Tested before the general case, so the best grid's tempo is quoted only when there were enough
  // onsets.
  if (search.onsets < fewestOnsetsForTempo) {
    return "no tempo found: " + std::to_string(search.onsets) +
           " note onsets are too few to tell a beat" + fallback;
  }
  return "no steady tempo found: the best grid (" + tempoText(search.bpm) + " BPM) holds " +
         onGrid + ", not clearly more than chance would put there" + fallback;
}

}  // namespace

ScoreLayout resolveScoreLayout(const ScoreOptions& options, const VoiceProject& project,
                               ConsoleHost& host) {
  ScoreLayout layout;
  layout.grid = options.grid;
  layout.midLyrics = options.midLyrics;
  const std::optional<TempoChoice> choice = parseTempoChoice(options.tempo);
  if (!choice) return layout;  // refused while the command line was read
  const ResolvedTempo tempo = resolveTempo(project, *choice);
  layout.bpm = tempo.bpm;
  if (tempo.search) host.note(tempoReport(*tempo.search));
  return layout;
}

bool limitsFitInput(ConsoleHost& host, const std::string& commandName, const std::string& input,
                    const F0LimitOptions& limits) {
  // Recordings pass with or without limits, and a project passes as long as no limit was given.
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
  // One flag covers every confirmation that consults it, so --wav alone answers those with yes as
  // well, not just the search for the recording.
  host.assumeYes = options.yes || !options.wavPath.empty();
  if (!options.wavPath.empty()) host.openDialogAnswer = options.wavPath;
}

}  // namespace talvoro
