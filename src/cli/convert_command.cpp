#include "cli/convert_command.h"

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
    if (!given.empty() || options.outDir.empty()) return given;
    std::filesystem::path path = std::filesystem::path(options.outDir) / stem;
    path += extension;
    return path.string();
  };
  std::vector<OutputRequest> requests;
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
    if (!options.autoSyllables && (!options.lyrics.text.empty() || !options.lyrics.file.empty())) {
      throw CLI::ValidationError("--lyrics", "--lyrics and --lyrics-file go with --auto-syllables");
    }
  });
}

int runConvert(const ConvertOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  const std::vector<OutputRequest> requests = plannedOutputs(options);
  if (requests.empty()) {
    host.note(
        "convert: nothing to write; give -o, --vsq, --mid, --ustx, --musicxml, --labels-out, "
        "--png or --out-dir");
    return exitcode::usage;
  }
  if (!outputsAreDistinct(host, requests) ||
      !outputsSpareInputs(host, requests, {options.input, options.labels})) {
    return exitcode::usage;
  }

  LabelFile labels;
  std::optional<std::vector<std::string>> morae;
  if (options.autoSyllables) {
    if (!readLyricMorae(options.lyrics, host, morae)) return exitcode::failure;
  } else if (!readLabelFile(host, options.labels, labels)) {
    return exitcode::failure;
  }

  bool wantsPicture = false;
  for (const OutputRequest& request : requests) wantsPicture |= request.kind == OutputKind::picture;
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
  if (options.autoSyllables) {
    if (!registerAutoSyllables(session.project(), morae, host) && !options.partial) {
      host.note("nothing written: the syllables do not match the lyrics (give --partial to write)");
      return exitcode::failure;
    }
  } else {
    session.project().syllables().widen(static_cast<int>(labels.labels.size()));
    const LabelImportResult result = importLabels(session.project(), host, labels, options.labels);
    if (!reportLabelImport(host, result.registered, result.refused, options.partial, true)) {
      return exitcode::failure;
    }
  }
  if (!options.outDir.empty()) {
    std::error_code made;
    std::filesystem::create_directories(options.outDir, made);
    if (made) {
      host.note("cannot make the folder " + options.outDir + ": " + made.message());
      return exitcode::failure;
    }
  }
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
