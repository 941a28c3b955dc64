#include "cli/auto_syllables.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/file_error.h"
#include "platform/regular_file.h"
#include "project/lyric_encoding.h"
#include "project/proposal_registration.h"
#include "transcription/morae.h"
#include "transcription/sung_kana.h"

namespace talvoro {
namespace {

bool readTextFile(const std::string& path, std::string& text, ConsoleHost& host) {
  std::FILE* in = openRegularStream(path);
  if (!in) {
    const int cause = errno;
    host.note("cannot open " + path + ": " + fileErrorText(cause));
    return false;
  }
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) host.note("cannot read " + path);
  return !failed;
}

}  // namespace

void defineLyricsOptions(CLI::App& command, LyricsOptions& options) {
  auto* text = command
                   .add_option("--lyrics", options.text,
                               "lyrics in hiragana or katakana, one mora a syllable")
                   ->type_name("TEXT");
  command.add_option("--lyrics-file", options.file, "file holding the lyrics (UTF-8)")
      ->type_name("FILE")
      ->excludes(text);
  command.add_flag("--skip-unsung", options.skipUnsung,
                   "leave out the parts of the lyrics that are not kana instead of refusing them");
}

bool readLyricMorae(const LyricsOptions& options, ConsoleHost& host,
                    std::optional<std::vector<std::string>>& morae) {
  morae.reset();
  std::string line = options.text;
  if (!options.file.empty()) {
    if (!readTextFile(options.file, line, host)) return false;
  } else if (options.text.empty()) {
    return true;
  }
  morae = splitMorae(line);
  // The lyrics file, when they came from one, is named.
  const std::string source = options.file.empty() ? std::string("lyrics") : options.file;
  const std::vector<std::string> unsung = unsungMorae(*morae);
  if (!unsung.empty() && options.skipUnsung) {
    host.note(source + ": left out, not kana: " + joinedMorae(unsung));
    std::erase_if(*morae, [](const std::string& mora) { return !isSungKana(mora); });
  }
  for (const std::string& mora : *morae) {
    const SyllableRefusal refusal = encodeLyric(mora).refusal;
    // A mora CP932 cannot write is not kana either: named with those below.
    if (refusal == SyllableRefusal::none || refusal == SyllableRefusal::notShiftJis) continue;
    const std::optional<Notice> notice = syllableRefusalNotice(refusal);
    std::string said = source;
    said.append(": ").append(mora).append(": ");
    said.append(formatMessage({}, notice ? consoleWords(*notice).text : ""));
    host.note(said);
    return false;
  }
  if (!unsung.empty() && !options.skipUnsung) {
    host.note(source + ": cannot be sung, not kana: " + joinedMorae(unsung) +
              " (give --skip-unsung to leave them out)");
    return false;
  }
  return true;
}

ProposalResult proposeOverRecording(const VoiceProject& project,
                                    const std::optional<std::vector<std::string>>& morae,
                                    ConsoleHost& host) {
  const std::int32_t frames = project.frameCount();
  const ProposalTracks tracks = proposalTracks(project);
  std::optional<int> target;
  if (morae) target = static_cast<int>(morae->size());
  const ProposalResult result = morae ? proposeSyllables(tracks, {0, frames}, moraOnsets(*morae))
                                      : proposeSyllables(tracks, {0, frames});
  host.note("proposed " + std::to_string(result.syllables.size()) + " syllables");
  if (!result.countMatched) {
    host.note("the syllables could not be matched to the lyrics: " + std::to_string(*target) +
              " morae, " + std::to_string(result.syllables.size()) + " syllables (" +
              std::to_string(result.foundCount) + " found)");
  }
  return result;
}

}  // namespace talvoro
