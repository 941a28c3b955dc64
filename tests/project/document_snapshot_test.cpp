// What an edit changes, kept aside and put back without any window: a
// snapshot of the parts an edit touches brings the saved project file back
// byte for byte, and leaves the parts it does not hold alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/document_snapshot.h"
#include "support/attached_project.h"
#include "support/track_frames.h"

namespace talvoro {
namespace {

using testing::AttachedProject;

// Runs a table of edits, each on a freshly filled project, and uses snapshots to go back to the
// state before the edit and forward again, comparing the project file's bytes at both ends. A
// second test restores an F0-only snapshot after both F0 and volume have changed, to show that the
// volume change survives.
constexpr int frames = 200;

void fill(AttachedProject& fixture) {
  fixture.giveFrames(frames);
  fixture.useTenPixelsPerFrame();
  for (int i = 0; i < frames; ++i) {
    setF0At(fixture.project.tracks(), i, 150.0f + static_cast<float>(i % 40));
    setVolumeAt(fixture.project.tracks(), i, static_cast<std::int8_t>(10 + i % 30));
  }
  fixture.registerSyllable(0.2f, 0.5f, "か");
  fixture.registerSyllable(0.8f, 1.0f, "き");
}

struct EditCase {
  const char* name;
  // Must cover whatever the edit changes: a part left out would not be restored, and the byte
  // comparison would fail.
  unsigned parts;
  void (*edit)(VoiceProject&);
};

const EditCase editCases[] = {
    {"register", syllablePart, [](VoiceProject& p) { p.registerSyllable(1.2f, 1.5f, "く"); }},
    {"delete", syllablePart,
     [](VoiceProject& p) {
       p.syllables().select(0);
       p.deleteSyllable();
     }},
    {"re-lyric", syllablePart,
     [](VoiceProject& p) {
       p.syllables().select(1);
       p.relyricSyllable("け");
     }},
    {"F0 x2", f0Part, [](VoiceProject& p) { p.doubleF0(0.1f, 0.9f); }},
    {"F0 zero", f0Part, [](VoiceProject& p) { p.clearF0(0.3f, 1.9f); }},
    {"volume zero", volumePart, [](VoiceProject& p) { p.clearVolume(0.0f, 1.0f); }},
    {"new analysis settings", trackParts,
     [](VoiceProject& p) {
       F0Params settings = p.tracks().settings();
       settings.f0FloorHz = 60.0f;
       p.tracks().restore(settings, frames / 2, std::vector<float>(frames / 2, 99.0f),
                          std::vector<std::int8_t>(frames / 2, 3));
     }},
};

TEST(DocumentSnapshot, PutsBackTheSavedFileOfEachEditKind) {
  for (const EditCase& c : editCases) {
    SCOPED_TRACE(c.name);
    AttachedProject fixture;
    fill(fixture);
    VoiceProject& p = fixture.project;
    const std::vector<std::uint8_t> before = p.projectFileBytes();
    const DocumentSnapshot kept = takeSnapshot(p, c.parts);
    c.edit(p);
    const std::vector<std::uint8_t> after = p.projectFileBytes();
    // An edit that changed nothing would let the restore checks below pass without proving
    // anything.
    ASSERT_NE(after, before);
    const DocumentSnapshot done = takeSnapshot(p, c.parts);
    EXPECT_FALSE(done == kept);
    restoreSnapshot(p, kept);
    EXPECT_EQ(p.projectFileBytes(), before);
    EXPECT_TRUE(takeSnapshot(p, c.parts) == kept);
    // The snapshot taken after the edit works in the other direction, as a redo.
    restoreSnapshot(p, done);
    EXPECT_EQ(p.projectFileBytes(), after);
  }
}

TEST(DocumentSnapshot, LeavesThePartsItDoesNotHold) {
  AttachedProject fixture;
  fill(fixture);
  VoiceProject& p = fixture.project;
  const DocumentSnapshot f0Only = takeSnapshot(p, f0Part);
  EXPECT_FALSE(f0Only.syllables);
  EXPECT_FALSE(f0Only.volume);
  EXPECT_FALSE(f0Only.analysis);
  p.doubleF0(0.0f, 2.0f);
  p.clearVolume(0.0f, 2.0f);
  const std::vector<std::int8_t> clearedVolume = p.tracks().volume();
  restoreSnapshot(p, f0Only);
  EXPECT_EQ(p.tracks().f0(), *f0Only.f0);
  EXPECT_EQ(p.tracks().volume(), clearedVolume);
  // The budget counts the track data a snapshot holds.
  EXPECT_GE(f0Only.bytes(), frames * sizeof(float));
  EXPECT_LT(takeSnapshot(p, volumePart).bytes(), f0Only.bytes());
}

}  // namespace
}  // namespace talvoro
