#include "proposal_scoring.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "export/notes_and_curves.h"
#include "project/proposal_registration.h"
#include "support/attached_project.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

namespace {

// One-to-one matches, closest onsets first; the onset errors of the matches.
std::vector<double> matchNotes(const std::vector<ScoredProposal>& proposals,
                               const std::vector<KnownNote>& truth, bool comparePitch) {
  // Every admissible pair, closest onsets first: one-to-one by greedy choice.
  std::vector<std::tuple<double, std::size_t, std::size_t>> pairs;
  for (std::size_t p = 0; p < proposals.size(); ++p) {
    for (std::size_t t = 0; t < truth.size(); ++t) {
      const double error = std::fabs(proposals[p].onsetSeconds - truth[t].onsetSeconds);
      if (error <= onsetToleranceSeconds &&
          (!comparePitch || proposals[p].midiNote == truth[t].midiNote)) {
        pairs.emplace_back(error, p, t);
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> proposalUsed(proposals.size(), false);
  std::vector<bool> noteUsed(truth.size(), false);
  std::vector<double> errors;
  for (const auto& [error, p, t] : pairs) {
    if (proposalUsed[p] || noteUsed[t]) continue;
    proposalUsed[p] = noteUsed[t] = true;
    errors.push_back(error);
  }
  return errors;
}

}  // namespace

ProposalScore scoreProposals(const std::vector<ScoredProposal>& proposals,
                             const std::vector<KnownNote>& truth) {
  ProposalScore score;
  score.trueNotes = static_cast<int>(truth.size());
  score.proposed = static_cast<int>(proposals.size());
  score.matchedByOnset = static_cast<int>(matchNotes(proposals, truth, false).size());
  std::vector<double> errors = matchNotes(proposals, truth, true);
  score.matched = static_cast<int>(errors.size());
  if (!errors.empty()) {
    std::sort(errors.begin(), errors.end());
    const std::size_t half = errors.size() / 2;
    const double median =
        errors.size() % 2 ? errors[half] : 0.5 * (errors[half - 1] + errors[half]);
    score.medianOnsetErrorMs = 1000.0 * median;
  }
  return score;
}

ProposalScore scoreSungLine(const SungLine& line, bool checkOctaves,
                            const ProposalSettings& settings) {
  TempDir dir;
  std::vector<std::int16_t> pcm(line.samples.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(line.samples[i]), -32767L, 32767L));
  }
  WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(line.sampleRate);
  const std::string path = dir.path("line.wav");
  writeFile(path, makeWav16(layout, pcm));
  AttachedProject fixture;
  VoiceProject& project = fixture.project;
  if (!project.importWave(path)) return {};
  if (checkOctaves) project.fixOctaves(0.0f, 0.0f);

  const ProposalResult result =
      proposeSyllables(proposalTracks(project), {0, project.frameCount()}, std::nullopt, settings);
  // Each proposal becomes a syllable, and each syllable the note the SMF
  // export writes for it.
  for (const FrameRange& range : result.syllables)
    project.syllables.add(range.start, range.end, "");
  std::vector<ScoredProposal> proposals;
  for (const ScoreNote& note : indexedNotes(project, smfScoreSettings)) {
    proposals.push_back({static_cast<double>(project.frameToSeconds(note.startFrame)),
                         note.noteIndex + midiNoteOfIndex0});
  }
  return scoreProposals(proposals, line.notes);
}

}  // namespace talvoro::testing
