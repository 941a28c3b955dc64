#include "cli/convert_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/command_options.h"
#include "cli/exit_codes.h"
#include "cli/label_import.h"
#include "cli/labels_command.h"
#include "cli/octave_fix_option.h"
#include "cli/output_set.h"
#include "cli/picture_module.h"
#include "project/lyric_flow.h"
#include "project/proposal_registration.h"

namespace talvoro {
namespace {

// The outputs asked for, with --out-dir filling in the ones not named.
std::vector<OutputRequest> plannedOutputs(const ConvertOptions& options) {
  const std::filesystem::path stem = std::filesystem::path(options.input).stem();
  auto pathFor = [&](const std::string& given, const char* extension) {
    // A path given by name wins over --out-dir. With neither, the empty string comes back and the
    // loop below drops that output.
    if (!given.empty() || options.outDir.empty()) return given;
    std::filesystem::path path = std::filesystem::path(options.outDir) / stem;
    // Appends to the stem instead of replacing an extension, so "take.one.wav" gives
    // "take.one.vsq" and not "take.vsq".
    path += extension;
    return path.string();
  };
  std::vector<OutputRequest> requests;
  // Only the project, VSQ, MIDI and picture paths go through pathFor; the other three kinds are
  // written only when named, even with --out-dir.
  const std::pair<OutputKind, std::string> planned[] = {
      {OutputKind::project, pathFor(options.project, ".tlo")},
      {OutputKind::vsq, pathFor(options.vsq, ".vsq")},
      {OutputKind::smf, pathFor(options.mid, ".mid")},
      {OutputKind::ustx, options.ustx},
      {OutputKind::musicXml, options.musicXml},
      {OutputKind::labels, options.labelsOut},
      {OutputKind::picture, pathFor(options.png, ".png")},
  };
  for (const auto& [kind, path] : planned) {
    if (!path.empty()) requests.push_back({kind, path});
  }
  return requests;
}

// Registers the proposals and pours the lyrics in; false when the lyrics did
// not fit the syllables.
bool registerAutoSyllables(VoiceProject& project,
                           const std::optional<std::vector<std::string>>& morae,
                           ConsoleHost& host) {
  const ProposalResult proposals = proposeOverRecording(project, morae, host);
  // A long take keeps every proposal; the outputs that cannot hold them say so.
  project.syllables().widen(project.syllables().usedCount() +
                            static_cast<int>(proposals.syllables.size()));
  const ProposalRegistration registration =
      registerProposals(project, proposals.syllables, placeholderLyric);
  host.note("registered " + std::to_string(registration.registered) + " syllables");
  if (!morae) return true;
  const LyricFlowResult flow = flowLyrics(project.syllables(), -1, *morae);
  host.note("lyrics: " + std::to_string(flow.placed) + " morae placed, " +
            std::to_string(flow.leftOver) + " left over, " + std::to_string(flow.missing) +
            " syllables without one");
  return flow.leftOver == 0 && flow.missing == 0;
}

// Whether the outputs asked for can be written: at least one, no two at one
// path, none over an input. Says why not.
bool outputsUsable(const ConvertOptions& options, const std::vector<OutputRequest>& requests,
                   ConsoleHost& host) {
  if (requests.empty()) {
    host.note(
        "convert: nothing to write; give -o, --vsq, --mid, --ustx, --musicxml, --labels-out, "
        "--png or --out-dir");
    return false;
  }
  return outputsAreDistinct(host, requests) &&
         outputsSpareInputs(host, requests, {options.input, options.labels});
}

// What the syllables come from: the lyrics' morae for --auto-syllables, else
// the label file. False when it cannot be read.
bool readSyllableSource(const ConvertOptions& options, ConsoleHost& host, LabelFile& labels,
                        std::optional<std::vector<std::string>>& morae) {
  if (options.autoSyllables) return readLyricMorae(options.lyrics, host, morae);
  return readLabelFile(host, options.labels, labels);
}

// The syllables of the analysed take: proposed with the lyrics poured in, or
// registered from the label file. False when nothing is to be written.
bool placeSyllables(VoiceProject& project, const ConvertOptions& options, const LabelFile& labels,
                    const std::optional<std::vector<std::string>>& morae, ConsoleHost& host) {
  if (options.autoSyllables) {
    if (registerAutoSyllables(project, morae, host) || options.partial) return true;
    host.note("nothing written: the syllables do not match the lyrics (give --partial to write)");
    return false;
  }
  project.syllables().widen(static_cast<int>(labels.labels.size()));
  const LabelImportResult result = importLabels(project, host, labels, options.labels);
  return reportLabelImport(host, result.registered, result.refused, options.partial, true);
}

// Makes the --out-dir folder (nothing to do without one); false, saying why,
// when it cannot be made.
bool makeOutputFolder(const std::string& folder, ConsoleHost& host) {
  if (folder.empty()) return true;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (!made) return true;
  host.note("cannot make the folder " + folder + ": " + made.message());
  return false;
}

}  // namespace

void defineConvertOptions(CLI::App& command, ConvertOptions& options) {
  command.add_option("input", options.input, "recording (WAV, FLAC, AIFF, Ogg, Opus, MP3)")
      ->required()
      ->type_name("IN.wav|IN.flac|...");
  auto* labels =
      command
          .add_option("--labels", options.labels, "label file: start<TAB>end<TAB>lyric per line")
          ->type_name("LABELS.txt");
  auto* automatic = command
                        .add_flag("--auto-syllables", options.autoSyllables,
                                  "propose the syllables from the recording instead of --labels")
                        ->excludes(labels);
  defineLyricsOptions(command, options.lyrics);
  command.add_option("-o,--output", options.project, "project file to write")->type_name("OUT.tlo");
  command.add_option("--vsq", options.vsq, "VSQ sequence to write")->type_name("OUT.vsq");
  command.add_option("--mid", options.mid, "Standard MIDI File to write")->type_name("OUT.mid");
  defineUstxMusicXmlLabelsOptions(command, options.ustx, options.musicXml, options.labelsOut);
  command.add_option("--png", options.png, "picture of the views to write")->type_name("VIEW.png");
  command
      .add_option("--out-dir", options.outDir,
                  "folder for every output not named otherwise (IN.tlo, IN.vsq, IN.mid, IN.png)")
      ->type_name("DIR");
  defineViewRangeOptions(command, options.pictureRange);
  command.add_flag("--partial", options.partial,
                   "write the outputs even when some label lines are refused (exit code 0)");
  defineScoreOptions(command, options.score);
  defineF0LimitOptions(command, options.limits);
  defineThreadsOption(command, options.threads);
  defineFixOctavesOption(command, options.fixOctaves);
  // The F0 limits hold the command's final callback; this check runs before it.
  command.parse_complete_callback([&options, labels, automatic] {
    if (labels->count() == 0 && automatic->count() == 0) {
      throw CLI::RequiredError("--labels or --auto-syllables");
    }
    // The lyrics are read only on the --auto-syllables path of runConvert; with --labels they
    // would be dropped without a word, so they are refused here.
    if (!options.autoSyllables && (!options.lyrics.text.empty() || !options.lyrics.file.empty())) {
      throw CLI::ValidationError("--lyrics", "--lyrics and --lyrics-file go with --auto-syllables");
    }
  });
}

int runConvert(const ConvertOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  const std::vector<OutputRequest> requests = plannedOutputs(options);
  if (!outputsUsable(options, requests, host)) return exitcode::usage;

  LabelFile labels;
  std::optional<std::vector<std::string>> morae;
  if (!readSyllableSource(options, host, labels, morae)) return exitcode::failure;

  const bool wantsPicture =
      std::any_of(requests.begin(), requests.end(),
                  [](const OutputRequest& request) { return request.kind == OutputKind::picture; });
  std::unique_ptr<PictureModule> pictures;
  if (wantsPicture) {
    pictures = openPictureModule(host);
    if (!pictures) return exitcode::failure;
  }
  WorkerPool pool(threadsOrProcessors(options.threads));
  ProjectSession session(host, &pool);

  output.beginBatch(1);
  const bool imported = session.importRecording(options.input, options.limits).done;
  output.endBatch();
  if (!imported) return exitcode::failure;
  if (options.fixOctaves) fixOctavesAfterAnalysis(session.project(), host);
  if (!placeSyllables(session.project(), options, labels, morae, host)) return exitcode::failure;
  if (!makeOutputFolder(options.outDir, host)) return exitcode::failure;
  const ScoreLayout score = wantsScore(requests)
                                ? resolveScoreLayout(options.score, session.project(), host)
                                : ScoreLayout{};
  // Those the take is too long for are refused; the others are written all the same.
  const std::vector<OutputRequest> holding =
      outputsHoldingTake(session.project(), host, requests, score);
  if (holding.empty()) return exitcode::failure;
  const bool written =
      writeOutputs(session.project(), host, holding, options.pictureRange, score, pictures.get())
          .written;
  return written && holding.size() == requests.size() ? exitcode::success : exitcode::failure;
}

}  // namespace talvoro
