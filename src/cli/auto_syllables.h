#pragma once
// Syllables proposed over a whole recording for the command line, with an
// optional line of lyrics: --lyrics TEXT or --lyrics-file FILE. Shared by
// segment and convert --auto-syllables.

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/console_host.h"
#include "project/voice_project.h"
#include "transcription/syllable_proposals.h"

namespace talvoro {

struct LyricsOptions {
  std::string text;
  std::string file;
  bool skipUnsung = false;  // --skip-unsung: morae that are not kana are left out
};

void defineLyricsOptions(CLI::App& command, LyricsOptions& options);

// The morae of the lyrics asked for; nothing when none were asked for. False
// (noted through `host`) when the file cannot be read, a mora cannot be a
// syllable's lyric, or a mora is not kana (unless --skip-unsung leaves those
// out, saying which).
bool readLyricMorae(const LyricsOptions& options, ConsoleHost& host,
                    std::optional<std::vector<std::string>>& morae);

// Proposals over the whole recording; with morae, as many as there are morae.
// Notes how many were found and whether the count was matched.
ProposalResult proposeOverRecording(const VoiceProject& project,
                                    const std::optional<std::vector<std::string>>& morae,
                                    ConsoleHost& host);

}  // namespace talvoro
