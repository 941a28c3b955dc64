#include "export/notes_and_curves.h"
#include "support/track_frames.h"

#include <gtest/gtest.h>

#include <cmath>

#include "export_fixtures.h"
#include "project/document_snapshot.h"
#include "project/proposal_registration.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::ExportProject;

// The frequency whose rounded semitone above 55 Hz is `semitone` plus a
// fraction, as the derivation computes it.
float hzAt(float semitones) { return 55.0f * std::pow(2.0f, semitones / 12.0f); }

TEST(NotesAndCurves, WorkedExampleGivesOneNoteOneSegment) {
  auto example = testing::makeWorkedExample();
  const Score score = deriveScore(example->project, commonScoreSettings);
  ASSERT_EQ(score.notes.size(), 1u);
  EXPECT_EQ(score.notes[0].noteIndex, 24);
  ASSERT_EQ(score.segments.size(), 1u);
  const NoteSegment& segment = score.segments[0];
  EXPECT_EQ(segment.firstFrame, 0);
  EXPECT_EQ(segment.endFrame, 20);
  EXPECT_EQ(segment.sensitivitySemitones, 1);
  ASSERT_EQ(segment.bends.size(), 1u);
  EXPECT_EQ(segment.bends[0].frame, 0);
  EXPECT_EQ(segment.bends[0].value, 0);
  ASSERT_EQ(segment.dynamics.size(), 2u);
  EXPECT_EQ(segment.dynamics[0].frame, 0);
  EXPECT_EQ(segment.dynamics[0].value, 0);
  EXPECT_EQ(segment.dynamics[1].frame, 10);
  EXPECT_EQ(segment.dynamics[1].value, 100);
}

// A proposal the user has not moved is pitched on its steady part, where a
// wide vibrato's crests would split the plain vote to the neighbour above;
// a syllable the user moved, and every syllable of a loaded project, by the
// plain vote.
TEST(NotesAndCurves, UntouchedProposalsArePitchedOnTheirSteadyPart) {
  constexpr float pi = 3.14159265f;
  ExportProject p(200);
  // A ±90 cent vibrato at 5.5 Hz a quarter above semitone 30 dwells more at
  // its upper crest, which rounds to 31; its centre is 30.
  for (std::int32_t f = 0; f < 200; ++f) {
    const float semitones =
        30.25f + 0.9f * std::sin(2.0f * pi * 5.5f * 0.01f * static_cast<float>(f));
    p.setF0(f, f + 1, hzAt(semitones));
  }
  const std::vector<FrameRange> proposals = {{0, 60}, {60, 120}};
  registerProposals(p.project, proposals, "あ");
  p.addSyllable(130, 190, "い");  // marked by hand
  const auto indices = [&p] {
    std::vector<std::int32_t> found;
    for (const ScoreNote& note : deriveScore(p.project, commonScoreSettings).notes)
      found.push_back(note.noteIndex);
    return found;
  };
  EXPECT_EQ(indices(), (std::vector<std::int32_t>{30, 30, 31}));
  EXPECT_EQ(exportedNotes(p.project, vsqScoreSettings)[0].noteIndex, 30);

  // Dragging an edge makes the syllable the user's; its neighbour stays a
  // proposal, and dragging the edge back, or taking the drag back (undo),
  // makes it one again.
  const DocumentSnapshot beforeDrag = takeSnapshot(p.project, syllablePart);
  p.project.syllables().select(0);
  p.project.syllables().moveSelectedStart(5);
  EXPECT_EQ(indices(), (std::vector<std::int32_t>{31, 30, 31}));
  p.project.syllables().moveSelectedStart(0);
  EXPECT_EQ(indices(), (std::vector<std::int32_t>{30, 30, 31}));
  p.project.syllables().moveSelectedStart(5);
  restoreSnapshot(p.project, beforeDrag);
  EXPECT_EQ(indices(), (std::vector<std::int32_t>{30, 30, 31}));

  // A project file has no room for the mark: loaded, all are the user's.
  testing::TempDir dir;
  const std::string path = dir.path("marked.tlo");
  testing::writeFile(path, p.project.projectFileBytes());
  p.project.loadProject(path);
  EXPECT_EQ(indices(), (std::vector<std::int32_t>{31, 31, 31}));
}

TEST(NotesAndCurves, NoteChoiceTiesGoHigherAndUnvoicedTakesThePreviousNote) {
  ExportProject p(100);
  // Syllable 0: five frames each at semitones 20 and 22: the tie goes to 22.
  p.setF0(0, 5, hzAt(20.1f));
  p.setF0(5, 10, hzAt(21.9f));
  p.addSyllable(0, 10, "あ");
  // Syllable 1: unvoiced throughout.
  p.addSyllable(20, 30, "い");
  // Syllable 2: majority at semitone 30, a few at 31.
  p.setF0(40, 46, hzAt(30.2f));
  p.setF0(46, 50, hzAt(31.0f));
  p.addSyllable(40, 50, "う");

  const Score smf = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(smf.notes.size(), 3u);
  EXPECT_EQ(smf.notes[0].noteIndex, 22);
  EXPECT_EQ(smf.notes[1].noteIndex, 22);  // not the top bin, MIDI note 82
  EXPECT_EQ(smf.notes[2].noteIndex, 30);

  const Score vsq = deriveScore(p.project, vsqScoreSettings);
  EXPECT_EQ(vsq.notes[1].noteIndex, 22);
}

TEST(NotesAndCurves, FirstVsqNoteAboveCeilingTakesFirstLaterUsableNote) {
  ExportProject p(100);
  p.addSyllable(0, 10, "あ");   // unvoiced: 69
  p.addSyllable(10, 20, "い");  // unvoiced: 69, takes the one before
  p.setF0(20, 30, hzAt(27.0f));
  p.addSyllable(20, 30, "う");
  const Score vsq = deriveScore(p.project, vsqScoreSettings);
  ASSERT_EQ(vsq.notes.size(), 3u);
  EXPECT_EQ(vsq.notes[0].noteIndex, 27);
  EXPECT_EQ(vsq.notes[1].noteIndex, 27);
  EXPECT_EQ(vsq.notes[2].noteIndex, 27);
}

// A note over silence or breath takes the previous note's index, a leading
// one the first sung note's, and with nothing sung at all MIDI note 60.
TEST(NotesAndCurves, UnsungNotesTakeANeighbourPitchInBothWriters) {
  struct Case {
    const char* name;
    std::vector<float> semitones;  // per note, 0 for a note over silence
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {"leading silence takes the first sung note", {0, 0, 24, 30}, {24, 24, 24, 30}},
      {"silence after a note takes that note", {24, 0, 30}, {24, 24, 30}},
      {"trailing silence takes the last note", {30, 24, 0, 0}, {30, 24, 24, 24}},
      {"nothing sung gives MIDI note 60", {0, 0}, {27, 27}},
  };
  for (const ScoreSettings& settings : {commonScoreSettings, vsqScoreSettings}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (settings.substituteHighNotes ? " (vsq)" : " (smf)"));
      ExportProject p(10 * static_cast<std::int32_t>(c.semitones.size()) + 10);
      for (std::size_t i = 0; i < c.semitones.size(); ++i) {
        const auto start = static_cast<std::int32_t>(10 * i);
        if (c.semitones[i] > 0) p.setF0(start, start + 10, hzAt(c.semitones[i]));
        p.addSyllable(start, start + 10, "あ");
      }
      const Score score = deriveScore(p.project, settings);
      ASSERT_EQ(score.notes.size(), c.expected.size());
      for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(score.notes[i].noteIndex, c.expected[i]) << "note " << i;
      }
    }
  }
}

TEST(NotesAndCurves, FramesOutsideTheBinsVoteForTheNearestEndBin) {
  ExportProject p(60);
  p.setF0(0, 10, 20.0f);  // below bin 0
  p.addSyllable(0, 10, "あ");
  p.setF0(10, 20, 2500.0f);  // above the SMF's bin 49
  p.addSyllable(10, 20, "い");
  p.setF0(20, 30, 1.0e30f);  // absurd, from a damaged file
  p.addSyllable(20, 30, "う");
  const Score smf = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(smf.notes.size(), 3u);
  EXPECT_EQ(smf.notes[0].noteIndex, 49);  // bin 0 is never chosen: like unvoiced
  EXPECT_EQ(smf.notes[1].noteIndex, 49);
  EXPECT_EQ(smf.notes[2].noteIndex, 49);
  for (const NoteSegment& segment : smf.segments) {
    for (const CurvePoint& bend : segment.bends) {
      EXPECT_LE(std::abs(bend.value), bendUnitsPerRange);
    }
  }
}

TEST(NotesAndCurves, AdjacentSyllablesRestartBothCurves) {
  ExportProject p(40);
  p.setF0(0, 40, 220.0f);
  p.setVolume(0, 40, 30);
  p.addSyllable(0, 15, "あ");
  p.addSyllable(15, 30, "い");
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments.size(), 2u);
  EXPECT_EQ(score.segments[1].firstFrame, 15);
  ASSERT_EQ(score.segments[1].bends.size(), 1u);
  EXPECT_EQ(score.segments[1].bends[0].frame, 15);
  ASSERT_EQ(score.segments[1].dynamics.size(), 1u);
  EXPECT_EQ(score.segments[1].dynamics[0].frame, 15);
  EXPECT_EQ(score.segments[1].dynamics[0].value, 100);
}

TEST(NotesAndCurves, GapWidensTheFollowingNotesRange) {
  ExportProject p(60);
  p.setF0(0, 10, hzAt(24.0f));
  p.addSyllable(0, 10, "あ");
  p.setF0(15, 18, hzAt(24.0f + 3.5f));  // in the gap, 3.5 semitones up
  p.setF0(20, 30, hzAt(24.0f));
  p.setVolume(12, 14, 10);
  p.addSyllable(20, 30, "い");
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments.size(), 2u);
  const NoteSegment& second = score.segments[1];
  EXPECT_EQ(second.firstFrame, 10);
  EXPECT_EQ(second.sensitivitySemitones, 4);
  // The gap's voiced frames bend against the following note: +3.5 of 4 ranges.
  bool sawGapBend = false;
  for (const CurvePoint& bend : second.bends) {
    if (bend.frame == 15) {
      sawGapBend = true;
      EXPECT_NEAR(bend.value, 3.5 / 4 * 8192, 2);
    }
  }
  EXPECT_TRUE(sawGapBend);
  // And its volume gives dynamics values.
  ASSERT_GE(second.dynamics.size(), 2u);
  EXPECT_EQ(second.dynamics[1].frame, 12);
  EXPECT_EQ(second.dynamics[1].value, 100);
}

TEST(NotesAndCurves, RangeIsOneForSmallDeviationsAndForSilentSegments) {
  ExportProject p(60);
  p.setF0(0, 5, hzAt(24.4f));
  p.setF0(5, 10, hzAt(23.7f));
  p.addSyllable(0, 10, "あ");
  p.addSyllable(20, 30, "い");  // no frame above 1 Hz in frames 10..29
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments.size(), 2u);
  EXPECT_EQ(score.segments[0].sensitivitySemitones, 1);
  EXPECT_EQ(score.segments[1].sensitivitySemitones, 1);
  ASSERT_EQ(score.segments[1].bends.size(), 1u);
  EXPECT_EQ(score.segments[1].bends[0].value, 0);
}

TEST(NotesAndCurves, SilentRecordingGivesZeroDynamics) {
  ExportProject p(30);
  p.setF0(0, 30, 220.0f);
  p.addSyllable(5, 25, "あ");
  EXPECT_EQ(dynamicsScale(p.project), 0.0f);
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments[0].dynamics.size(), 1u);
  EXPECT_EQ(score.segments[0].dynamics[0].value, 0);
}

TEST(NotesAndCurves, NoSyllablesGiveNoNotes) {
  ExportProject p(30);
  p.setF0(0, 30, 220.0f);
  const Score score = deriveScore(p.project, vsqScoreSettings);
  EXPECT_TRUE(score.notes.empty());
  EXPECT_TRUE(score.segments.empty());
}

TEST(NotesAndCurves, IrregularSyllableTablesAreMadeRegular) {
  ExportProject p(50);
  p.setF0(0, 50, 220.0f);
  // Edge drags can leave overlaps and ends past the tracks. A start below 0
  // marks the slot free, so that syllable is no note at all.
  const int first = p.addSyllable(2, 10, "あ");
  const int overlapping = p.addSyllable(8, 20, "い");
  const int inside = p.addSyllable(12, 18, "う");  // inside the one before: dropped
  const int pastEnd = p.addSyllable(40, 70, "え");
  const int beyond = p.addSyllable(60, 80, "お");  // entirely past the tracks: dropped
  const int freed = p.addSyllable(22, 30, "か");
  Syllable damaged = p.project.syllables()[static_cast<std::size_t>(freed)];
  damaged.startFrame = -3;  // any negative start is a free slot
  p.project.syllables().put(static_cast<std::size_t>(freed), damaged);
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.notes.size(), 3u);
  EXPECT_EQ(score.notes[0].slot, first);
  EXPECT_EQ(score.notes[0].startFrame, 2);
  EXPECT_EQ(score.notes[0].endFrame, 10);
  EXPECT_EQ(score.notes[1].slot, overlapping);
  EXPECT_EQ(score.notes[1].startFrame, 10);
  EXPECT_EQ(score.notes[1].endFrame, 20);
  EXPECT_EQ(score.notes[2].slot, pastEnd);
  EXPECT_EQ(score.notes[2].endFrame, 49);
  for (const ScoreNote& note : score.notes) {
    EXPECT_NE(note.slot, inside);
    EXPECT_NE(note.slot, beyond);
    EXPECT_NE(note.slot, freed);
  }
  EXPECT_EQ(score.segments.size(), 3u);
  EXPECT_EQ(score.segments[0].firstFrame, 0);
  for (std::size_t i = 1; i < score.segments.size(); ++i) {
    EXPECT_EQ(score.segments[i].firstFrame, score.segments[i - 1].endFrame);
  }
}

TEST(NotesAndCurves, TracksShorterThanTheCountAreReadAsPaddedWithSilence) {
  ExportProject p(40);
  std::vector<float> f0 = p.project.tracks().f0();
  std::vector<std::int8_t> volume = p.project.tracks().volume();
  f0.resize(20);
  volume.resize(25);
  p.project.tracks().setF0(f0);
  p.project.tracks().setVolume(volume);
  p.addSyllable(5, 35, "あ");
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.notes.size(), 1u);
  EXPECT_EQ(score.notes[0].endFrame, 35);
  // The padded frames are unvoiced and silent.
  ASSERT_EQ(score.segments.size(), 1u);
  EXPECT_EQ(score.segments[0].dynamics.back().value, 0);
}

// The bends use the same semitones as the note choice (note_choice_test.cpp).
TEST(NotesAndCurves, BendsUseTheSemitonesOfTheNoteChoice) {
  // 221.826355 Hz against note 24 with a range of 1 bends by 1172 units.
  ExportProject p(20);
  p.setF0(0, 20, 220.0f);
  setF0At(p.project.tracks(), 7, 0x1.bba718p+7f);
  p.addSyllable(0, 19, "あ");
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments.size(), 1u);
  EXPECT_EQ(score.segments[0].sensitivitySemitones, 1);
  ASSERT_EQ(score.segments[0].bends.size(), 3u);
  EXPECT_EQ(score.segments[0].bends[1].frame, 7);
  EXPECT_EQ(score.segments[0].bends[1].value, 1172);
}

TEST(NotesAndCurves, FrameTicks) {
  EXPECT_EQ(frameTick(commonScoreSettings, 0.01, 10), 120);
  EXPECT_EQ(frameTick(vsqScoreSettings, 0.01, 10), 7800);
  EXPECT_EQ(frameTick(vsqScoreSettings, 0.01, 0), 7680);
  // A frame's tick is the tick nearest to its true time, 1200 ticks a second:
  // frame 5011 of 220 / 22050 s starts at 49.99637 s, tick 59995.6.
  const double step22k = 220.0 / 22050;
  EXPECT_EQ(frameTick(commonScoreSettings, step22k, 5011), 59996);
  EXPECT_EQ(frameTick(vsqScoreSettings, step22k, 5011), 7680 + 59996);
  EXPECT_EQ(frameTick(commonScoreSettings, step22k, 1), 12);          // 11.97 ticks
  EXPECT_EQ(frameTick(commonScoreSettings, step22k, 18000), 215510);  // 3 minutes less 0.4 s
  EXPECT_EQ(secondsTick(commonScoreSettings, 50.6), 60720);
  // Times before the start (a damaged frame period) stay at the start.
  EXPECT_EQ(frameTick(vsqScoreSettings, -0.01, 5), 7680);
}

}  // namespace
}  // namespace talvoro
