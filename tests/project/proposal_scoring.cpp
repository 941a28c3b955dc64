#include "proposal_scoring.h"

#include <algorithm>
#include <cmath>

#include "export/notes_and_curves.h"
#include "project/proposal_registration.h"
#include "support/attached_project.h"
#include "support/note_scoring.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

namespace {

// The matches' onset errors when only the onset is compared, or also the
// pitch (the note's nearest semitone).
std::vector<double> matchedOnsetErrors(const std::vector<ScoredProposal>& proposals,
                                       const std::vector<KnownNote>& truth, bool comparePitch) {
  std::vector<ScoredNote> estimate;
  estimate.reserve(proposals.size());
  for (const ScoredProposal& p : proposals) {
    estimate.push_back({p.onsetSeconds, static_cast<double>(p.midiNote)});
  }
  std::vector<ScoredNote> known;
  known.reserve(truth.size());
  for (const KnownNote& note : truth) {
    known.push_back({note.onsetSeconds, static_cast<double>(note.midiNote)});
  }
  return matchNotes(known, estimate, comparePitch).onsetErrorsSeconds;
}

}  // namespace

ProposalScore scoreProposals(const std::vector<ScoredProposal>& proposals,
                             const std::vector<KnownNote>& truth) {
  ProposalScore score;
  score.trueNotes = static_cast<int>(truth.size());
  score.proposed = static_cast<int>(proposals.size());
  score.matchedByOnset = static_cast<int>(matchedOnsetErrors(proposals, truth, false).size());
  std::vector<double> errors = matchedOnsetErrors(proposals, truth, true);
  score.matched = static_cast<int>(errors.size());
  for (double& error : errors) error = std::fabs(error);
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
    project.syllables().add(range.start, range.end, "");
  std::vector<ScoredProposal> proposals;
  for (const ScoreNote& note : indexedNotes(project, commonScoreSettings)) {
    proposals.push_back({static_cast<double>(project.frameToSeconds(note.startFrame)),
                         note.noteIndex + midiNoteOfIndex0});
  }
  return scoreProposals(proposals, line.notes);
}

}  // namespace talvoro::testing
