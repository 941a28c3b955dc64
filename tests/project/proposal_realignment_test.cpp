// Pouring lyrics into syllables the proposals just registered aligns them to
// the morae, as the command line's --lyrics proposes them; syllables a user
// has changed since are left as they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "project/proposal_registration.h"
#include "support/attached_project.h"
#include "support/sung_line.h"
#include "support/wav_fixture.h"
#include "transcription/morae.h"

namespace talvoro::testing {
namespace {

// Eight legato notes in two phrases, a vowel per note, imported as the
// window imports a recording.
struct SungTake {
  TempDir dir;
  AttachedProject fixture;
  explicit SungTake() {
    NotePlan plan;
    plan.count = 8;
    plan.phraseNotes = 4;
    SungLineRecipe recipe;
    recipe.notes = planNotes(plan);
    recipe.noteVowels = {Vowel::a, Vowel::i, Vowel::u, Vowel::e, Vowel::o};
    writeFile(dir.path("take.wav"), sungLineWav(recipe));
    EXPECT_TRUE(fixture.project.importWave(dir.path("take.wav")));
  }
  VoiceProject& project() { return fixture.project; }
  FrameRange whole() { return {0, project().frameCount()}; }
  // What 音節を自動検出 registers over the whole take.
  ProposalRegistration proposeAll() {
    const ProposalResult found = proposeSyllables(proposalTracks(project()), whole());
    return registerProposals(project().syllables(), found.syllables, project().frameCount(),
                             shortestNoteFrames(project().secondsPerFrame()), placeholderLyric);
  }
};

std::vector<FrameRange> usedRanges(const SyllableTable& syllables) {
  std::vector<FrameRange> ranges;
  for (const Syllable& s : syllables)
    if (s.used()) ranges.push_back({s.startFrame, s.endFrame});
  std::sort(ranges.begin(), ranges.end(),
            [](const FrameRange& a, const FrameRange& b) { return a.start < b.start; });
  return ranges;
}

const std::vector<std::string> lyrics = splitMorae("あいうえおあいうえ");

TEST(ProposalRealignment, GivesWhatTheCommandLinesLyricsPropose) {
  SungTake take;
  const ProposalRegistration pass = take.proposeAll();
  ASSERT_GT(pass.registered, 0);
  ASSERT_TRUE(realignProposalsToMorae(take.project(), take.whole(), pass.ranges, lyrics));
  const ProposalResult withLyrics =
      proposeSyllables(proposalTracks(take.project()), take.whole(), moraOnsets(lyrics));
  EXPECT_EQ(usedRanges(take.project().syllables()), withLyrics.syllables);
  EXPECT_EQ(withLyrics.syllables.size(), lyrics.size());
  // The pour starts at the first of them.
  const std::int32_t selected = take.project().syllables().selected();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(take.project().syllables()[static_cast<std::size_t>(selected)].startFrame,
            withLyrics.syllables.front().start);
}

TEST(ProposalRealignment, LeavesSyllablesAUserChanged) {
  SungTake take;
  const ProposalRegistration pass = take.proposeAll();
  ASSERT_GT(pass.registered, 1);
  VoiceProject& project = take.project();
  project.syllables().select(project.syllables().slotAtFrame(pass.ranges[1].start + 1));
  project.syllables().moveSelectedEnd(pass.ranges[1].end - 2);
  const SyllableTable before = project.syllables();
  EXPECT_FALSE(realignProposalsToMorae(project, take.whole(), pass.ranges, lyrics));
  EXPECT_EQ(project.syllables(), before);
  EXPECT_FALSE(realignProposalsToMorae(project, take.whole(), pass.ranges, {}));
}

}  // namespace
}  // namespace talvoro::testing
