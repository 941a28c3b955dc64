#pragma once
// The document's side of syllable proposals: what they read of a project, and
// registering proposed syllables in the syllable table without touching the
// syllables already there: a proposal that overlaps one is cut to the longest
// free stretch it covers, or dropped when too little of it is free.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/syllable_table.h"
#include "project/voice_project.h"
#include "transcription/syllable_proposals.h"

namespace talvoro {

// The tracks, the frame period and the tracker's samples of `project`, as the
// proposals read them; they stay valid while the project keeps its recording.
ProposalTracks proposalTracks(const VoiceProject& project);

struct ProposalRegistration {
  int registered = 0;              // of which some were cut
  std::vector<FrameRange> ranges;  // the syllables registered, in the order proposed
  int cut = 0;
  int dropped = 0;  // too little free space, or no free slot left
  bool tableFull = false;
};

// Takes free slots in slot order; the selected syllable stays selected. Like a registration by
// hand, the last frame of the track (frameCount - 1) never belongs to a syllable. A stretch shorter
// than `shortestFrames` is dropped. Every new syllable gets `utf8Lyric` (empty
// when the table could not hold it).
ProposalRegistration registerProposals(SyllableTable& syllables,
                                       std::span<const FrameRange> proposals,
                                       std::int32_t frameCount, std::int32_t shortestFrames,
                                       std::string_view utf8Lyric);

// The same on the project's table, over its frames and with the shortest
// note of the proposals; the syllables registered are marked as the
// project's untouched proposals (VoiceProject::markProposedSyllables).
ProposalRegistration registerProposals(VoiceProject& project, std::span<const FrameRange> proposals,
                                       std::string_view utf8Lyric);

// Aligns the syllables one proposal pass registered over `within` (its
// `ranges`) to the morae of a lyric line, the way the command line's --lyrics
// proposes them: when every one of them is still in the table as registered,
// they make way for the proposals for the morae over the same frames, and the
// first of those is selected (a pour of the line then starts there). False,
// and nothing changed, when one of them was moved or removed since, or when
// there are no morae.
bool realignProposalsToMorae(VoiceProject& project, FrameRange within,
                             std::span<const FrameRange> registered,
                             const std::vector<std::string>& morae);

// The lyric automatic syllables get before lyrics are poured in: the vowel
// a lyric without a row of the kana table is sung on.
inline constexpr std::string_view placeholderLyric = "あ";

}  // namespace talvoro
