#include "cli/segment_command.h"

#include "cli/exit_codes.h"
#include "cli/octave_fix_option.h"
#include "cli/output_set.h"
#include "cli/text_output.h"
#include "export/label_export.h"
#include "export/label_file.h"
#include "project/proposal_registration.h"

namespace talvoro {

std::string formatProposalLabels(const VoiceProject& project,
                                 const std::vector<FrameRange>& syllables,
                                 const std::vector<std::string>& morae) {
  std::vector<Label> labels;
  labels.reserve(syllables.size());
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    Label label;
    label.startSeconds = labelSeconds(project, syllables[i].start);
    label.endSeconds = labelSeconds(project, syllables[i].end);
    label.lyric = i < morae.size() ? morae[i] : std::string(placeholderLyric);
    labels.push_back(std::move(label));
  }
  return formatLabelFile(labels);
}

void defineSegmentOptions(CLI::App& command, SegmentOptions& options) {
  command
      .add_option("input", options.input,
                  "recording (analysed; WAV, FLAC, AIFF, Ogg, Opus, MP3) or project file")
      ->required()
      ->type_name("IN.wav|IN.flac|...|PROJECT.tlo");
  command
      .add_option("-o,--output", options.output, "label file to write instead of standard output")
      ->type_name("LABELS.txt");
  defineLyricsOptions(command, options.lyrics);
  defineF0LimitOptions(command, options.limits);
  defineFixOctavesOption(command, options.fixOctaves);
  defineProjectLoadOptions(command, options.load);
}

int runSegment(const SegmentOptions& options, ConsoleOutput& output) {
  ConsoleHost host(output);
  applyProjectLoadOptions(options.load, host);
  if (!limitsFitInput(host, "segment", options.input, options.limits)) return exitcode::usage;
  if (!fixOctavesFitsInput(host, "segment", options.input, options.fixOctaves)) {
    return exitcode::usage;
  }
  // The check looks only at the path, so the project kind has no effect on this label file. An
  // empty lyrics file name matches no output.
  if (!options.output.empty() && !outputsSpareInputs(host, {{OutputKind::project, options.output}},
                                                     {options.input, options.lyrics.file})) {
    return exitcode::usage;
  }
  std::optional<std::vector<std::string>> morae;
  if (!readLyricMorae(options.lyrics, host, morae)) return exitcode::failure;

  ProjectSession session(host);
  // The result is kept and tested after endBatch, so that the batch is closed even when opening
  // fails.
  output.beginBatch(1);
  const bool opened = session.open(options.input, options.limits);
  output.endBatch();
  if (!opened) return exitcode::failure;
  // The octave check corrects the track before the proposals read it.
  if (options.fixOctaves) fixOctavesAfterAnalysis(session.project(), host);
  const ProposalResult result = proposeOverRecording(session.project(), morae, host);
  const std::string labels = formatProposalLabels(session.project(), result.syllables,
                                                  morae.value_or(std::vector<std::string>{}));
  if (!writeTextOutput(labels, options.output, "the labels", host)) return exitcode::failure;
  // A count mismatch gives a failure exit code, but the labels have already been written by then.
  return result.countMatched ? exitcode::success : exitcode::failure;
}

}  // namespace talvoro
