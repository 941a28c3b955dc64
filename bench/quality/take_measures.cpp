#include "quality/take_measures.h"
#include "messages/notice_words.h"

#include <cmath>
#include <span>
#include <vector>

#include "export/notes_and_curves.h"
#include "platform/worker_pool.h"
#include "project/lyric_flow.h"
#include "project/proposal_registration.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"
#include "transcription/syllable_proposals.h"

namespace talvoro::quality {

namespace {

std::vector<testing::ScoredNote> trueNotes(const QualityTake& take) {
  std::vector<testing::ScoredNote> notes;
  notes.reserve(take.notes.size());
  for (const TakeNote& note : take.notes) notes.push_back({note.onsetSeconds, note.midi});
  return notes;
}

std::vector<testing::ScoredNote> scored(const std::vector<ExportedNote>& exported,
                                        bool plain = false) {
  std::vector<testing::ScoredNote> notes;
  notes.reserve(exported.size());
  for (const ExportedNote& note : exported) {
    notes.push_back({note.onsetSeconds, static_cast<double>(plain ? note.plainMidi : note.midi)});
  }
  return notes;
}

// The note's pitch by the plain vote over all its frames, as the export
// pitches a syllable the user marked; the export's own where that has none.
int plainMidi(const VoiceProject& project, const ScoreNote& note) {
  const std::span<const float> f0 =
      std::span<const float>(project.tracks().f0())
          .subspan(static_cast<std::size_t>(note.startFrame),
                   static_cast<std::size_t>(note.endFrame - note.startFrame));
  const auto index = mostFrequentSemitone(f0, invLn2, commonScoreSettings.histogramBins);
  return (index ? *index : note.noteIndex) + midiNoteOfIndex0;
}

// The syllables proposed over the whole recording (matched to the count of
// `morae` when given) registered with the placeholder lyric, the morae poured
// in, and the notes the SMF export writes for them. The table is emptied
// first.
std::vector<ExportedNote> exportedNotes(VoiceProject& project,
                                        const std::vector<std::string>* morae) {
  project.syllables().restore({});
  const ProposalTracks tracks = proposalTracks(project);
  const ProposalResult proposals =
      morae ? proposeSyllables(tracks, {0, project.frameCount()}, moraOnsets(*morae))
            : proposeSyllables(tracks, {0, project.frameCount()});
  registerProposals(project, proposals.syllables, placeholderLyric);
  if (morae) flowLyrics(project.syllables(), -1, *morae);
  // The writers place a frame at frame x secondsPerFrame.
  const double secondsPerFrame = project.secondsPerFrame();
  std::vector<ExportedNote> notes;
  for (const ScoreNote& note : indexedNotes(project, commonScoreSettings)) {
    notes.push_back({note.startFrame * secondsPerFrame, note.endFrame * secondsPerFrame,
                     note.noteIndex + midiNoteOfIndex0, plainMidi(project, note)});
  }
  return notes;
}

}  // namespace

TakeMeasures measureTake(const QualityTake& take, WorkerPool* pool) {
  TakeMeasures measures;
  VoiceProject project;
  project.useWorkerPool(pool);
  const OpenOutcome opened = project.importWave(take.recordingPath);
  if (!opened) {
    measures.failure =
        take.recordingPath + ": " +
        (opened.outcome.notice ? noticeWords(*opened.outcome.notice, Language::japanese).text
                               : "not analysed");
    return measures;
  }
  measures.analysed = true;

  const std::vector<testing::ScoredNote> truth = trueNotes(take);
  measures.exported = exportedNotes(project, nullptr);
  measures.onsets = testing::matchNotes(truth, scored(measures.exported), false);
  measures.notes = testing::matchNotes(truth, scored(measures.exported), true);
  measures.plainNotes = testing::matchNotes(truth, scored(measures.exported, true), true);
  std::vector<std::string> morae;
  for (const TakeNote& note : take.notes) morae.push_back(note.lyric);
  measures.lyricExported = exportedNotes(project, &morae);
  measures.lyricNotes = testing::matchNotes(truth, scored(measures.lyricExported), true);

  const std::vector<float> before(project.tracks().f0().begin(), project.tracks().f0().end());
  project.fixOctaves(0.0f, 0.0f);
  measures.fixedExported = exportedNotes(project, nullptr);
  measures.fixedNotes = testing::matchNotes(truth, scored(measures.fixedExported), true);
  if (take.truth) {
    const std::span<const float> after = project.tracks().f0();
    std::vector<float> truthFrames(before.size());
    for (std::size_t i = 0; i < truthFrames.size(); ++i) {
      truthFrames[i] = take.truth(static_cast<double>(i) * project.secondsPerFrame());
    }
    measures.octaveCheck = testing::scoreFrames(truthFrames, before, after);
    std::vector<testing::SpannedNote> spans;
    spans.reserve(take.notes.size());
    for (const TakeNote& note : take.notes) {
      spans.push_back({note.onsetSeconds, note.offsetSeconds, note.midi});
    }
    measures.notesOffBefore = testing::countNotesOff(spans, before, project.secondsPerFrame());
    measures.notesOffAfter = testing::countNotesOff(spans, after, project.secondsPerFrame());
    measures.octaveCheckScored = true;
  }
  return measures;
}

}  // namespace talvoro::quality
