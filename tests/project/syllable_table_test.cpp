#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support/attached_project.h"

namespace talvoro {
namespace {

using testing::AttachedProject;

// Compared in full, so a changed wording fails here. The overlap message has a caption of its own,
// while the full-table and lyric refusals use "Talvoro".
constexpr const char* overlapText = "すでにある音節と重なります";
constexpr const char* overlapCaption = "やり直して下さい";
constexpr const char* tableFullText = "音節数が1000を越えました\n\nこれ以上の音節追加は出来ません";

// Reads up to the first NUL, so bytes left behind the terminator go unnoticed.
std::string lyricOf(const Syllable& slot) { return std::string(slot.lyric.data()); }

// Slots used, in slot order, as (start, end).
std::vector<std::pair<int, int>> usedSlots(const VoiceProject& project) {
  std::vector<std::pair<int, int>> used;
  for (const Syllable& slot : project.syllables()) {
    if (slot.startFrame >= 0) used.emplace_back(slot.startFrame, slot.endFrame);
  }
  return used;
}

void place(VoiceProject& project, int slot, int start, int end) {
  Syllable syllable;
  syllable.startFrame = start;
  syllable.endFrame = end;
  project.syllables().put(static_cast<std::size_t>(slot), syllable);
}

TEST(RegisterSyllable, ConvertsAndClampsTheSelection) {
  struct Case {
    const char* name;
    float startSeconds;
    float endSeconds;
    std::optional<std::pair<int, int>> stored;
    SyllableRefusal refusal = SyllableRefusal::none;
  };
  // 100 frames: the last frame is 99 and never belongs to a syllable.
  const Case cases[] = {
      {"rounded to frames", 0.101f, 0.204f, std::pair{10, 20}},
      {"half a frame rounds up", 0.125f, 0.204f, std::pair{13, 20}},
      {"end past the last frame", 0.9f, 1.5f, std::pair{90, 99}},
      {"start before the recording", -0.5f, 0.05f, std::pair{0, 5}},
      {"empty selection", 0.3f, 0.3f, std::nullopt, SyllableRefusal::sameTime},
      {"same frame at both ends", 0.101f, 0.104f, std::nullopt, SyllableRefusal::sameFrame},
      {"starts after the last frame", 1.0f, 1.2f, std::nullopt, SyllableRefusal::outsideRecording},
      {"ends before the recording", -0.5f, -0.1f, std::nullopt, SyllableRefusal::outsideRecording},
      {"starts on the last frame", 0.99f, 1.5f, std::nullopt, SyllableRefusal::startsOnLastFrame},
  };
  for (const Case& c : cases) {
    AttachedProject fixture;
    fixture.giveFrames(100);
    EXPECT_EQ(fixture.registerSyllable(c.startSeconds, c.endSeconds, "あ"), c.refusal) << c.name;

    // These refusals are silent.
    EXPECT_TRUE(fixture.host.messages.empty()) << c.name;
    if (c.stored) {
      ASSERT_EQ(usedSlots(fixture.project), (std::vector{*c.stored})) << c.name;
      EXPECT_EQ(fixture.project.syllables().selected(), 0) << c.name;
      EXPECT_EQ(lyricOf(fixture.project.syllables()[0]), "\x82\xa0") << c.name;
    } else {
      EXPECT_TRUE(usedSlots(fixture.project).empty()) << c.name;
      EXPECT_EQ(fixture.project.syllables().selected(), -1) << c.name;
    }
  }
}

TEST(RegisterSyllable, RefusesOverlapsButAllowsSharedBoundaries) {
  struct Case {
    float startSeconds;
    float endSeconds;
    bool overlaps;
  };
  // Against an existing syllable [20, 30).
  const Case cases[] = {
      {0.10f, 0.20f, false},  // ends where it starts
      {0.30f, 0.40f, false},  // starts where it ends
      {0.15f, 0.25f, true},   // reaches into it
      {0.25f, 0.35f, true},   // starts inside it
      {0.05f, 0.35f, true},   // surrounds it
      {0.22f, 0.28f, true},   // lies inside it
      {0.20f, 0.30f, true},   // the same range
  };
  for (const Case& c : cases) {
    AttachedProject fixture;
    fixture.giveFrames(100);
    place(fixture.project, 0, 20, 30);
    fixture.registerSyllable(c.startSeconds, c.endSeconds);

    if (c.overlaps) {
      ASSERT_EQ(fixture.host.messages.size(), 1u) << c.startSeconds;
      const auto& message = fixture.host.messages[0];
      EXPECT_EQ(message.text, overlapText);
      EXPECT_EQ(message.caption, overlapCaption);
      EXPECT_EQ(message.buttons, Buttons::ok);
      EXPECT_EQ(message.owner, Owner::mainWindow);
      EXPECT_EQ(usedSlots(fixture.project), (std::vector{std::pair{20, 30}})) << c.startSeconds;
      EXPECT_EQ(fixture.project.syllables().selected(), -1);
    } else {
      EXPECT_TRUE(fixture.host.messages.empty()) << c.startSeconds;
      EXPECT_EQ(usedSlots(fixture.project).size(), 2u) << c.startSeconds;
      EXPECT_EQ(fixture.project.syllables().selected(), 1) << c.startSeconds;
    }
  }
}

TEST(RegisterSyllable, ReusesTheFirstFreedSlot) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  for (int i = 0; i < 6; ++i) {
    fixture.registerSyllable(0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i) + 0.05f);
  }
  fixture.project.syllables().select(3);
  fixture.project.deleteSyllable();
  EXPECT_EQ(fixture.project.syllables()[3].startFrame, -1);
  EXPECT_EQ(fixture.project.syllables()[3].endFrame, 0);

  fixture.registerSyllable(0.70f, 0.75f);
  EXPECT_EQ(fixture.project.syllables()[3].startFrame, 70);
  EXPECT_EQ(fixture.project.syllables()[3].endFrame, 75);
  EXPECT_EQ(fixture.project.syllables().selected(), 3);
  EXPECT_TRUE(fixture.host.messages.empty());
}

TEST(RegisterSyllable, ReportsAFullTable) {
  AttachedProject fixture;
  fixture.giveFrames(5000);
  for (int i = 0; i < syllableSlotCount; ++i) place(fixture.project, i, 2 * i, 2 * i + 1);
  fixture.registerSyllable(45.0f, 46.0f);

  ASSERT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(fixture.host.messages[0].text, tableFullText);
  EXPECT_EQ(fixture.host.messages[0].caption, "Talvoro");
  EXPECT_EQ(fixture.host.messages[0].owner, Owner::mainWindow);
  EXPECT_EQ(usedSlots(fixture.project).size(), 1000u);
  EXPECT_EQ(fixture.project.syllables()[999].startFrame, 1998);
}

TEST(RegisterSyllable, StoresLyricsAsShiftJisAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* typed;
    std::optional<std::string> stored;  // CP932 bytes, nothing when refused
  };
  const Case cases[] = {
      {"あ", "\x82\xa0"},
      {"きゃ", "\x82\xab\x82\xe1"},
      {"", ""},
      {"abcdefghi", "abcdefghi"},  // 9 bytes
      {"あいうえa",
       "\x82\xa0\x82\xa2\x82\xa4\x82\xa6"
       "a"},                         // 9 bytes
      {"abcdefghij", std::nullopt},  // 10 bytes
      {"あいうえお", std::nullopt},  // 10 bytes
      {"abcdefghあ", std::nullopt},  // would cut a character
      {"😀", std::nullopt},           // no CP932 code
  };
  for (const Case& c : cases) {
    AttachedProject fixture;
    fixture.giveFrames(100);
    fixture.registerSyllable(0.1f, 0.2f, c.typed);
    if (c.stored) {
      EXPECT_TRUE(fixture.host.messages.empty()) << c.typed;
      EXPECT_EQ(lyricOf(fixture.project.syllables()[0]), *c.stored) << c.typed;
      EXPECT_EQ(fixture.project.syllables()[0].lyric[9], '\0');
    } else {
      ASSERT_EQ(fixture.host.messages.size(), 1u) << c.typed;
      EXPECT_EQ(fixture.host.messages[0].caption, "Talvoro");
      EXPECT_EQ(fixture.host.messages[0].owner, Owner::mainWindow);
      EXPECT_EQ(fixture.host.messages[0].buttons, Buttons::ok);
      EXPECT_TRUE(usedSlots(fixture.project).empty()) << c.typed;
      EXPECT_EQ(fixture.project.syllables().selected(), -1);
    }
  }
}

TEST(DeleteSyllable, FreesTheSelectedSlotOnly) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  place(fixture.project, 0, 10, 20);
  Syllable second;
  second.startFrame = 20;
  second.endFrame = 30;
  second.lyric[0] = 'a';
  fixture.project.syllables().put(1, second);

  fixture.project.deleteSyllable();  // nothing selected
  EXPECT_EQ(usedSlots(fixture.project).size(), 2u);

  fixture.project.syllables().select(1);
  fixture.project.deleteSyllable();
  EXPECT_EQ(usedSlots(fixture.project), (std::vector{std::pair{10, 20}}));
  EXPECT_EQ(fixture.project.syllables()[1].endFrame, 0);
  EXPECT_EQ(lyricOf(fixture.project.syllables()[1]), "");
  EXPECT_EQ(fixture.project.syllables().selected(), -1);
}

TEST(PickSyllable, SelectsThenConfirmsOnTheSecondClick) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  fixture.useTenPixelsPerFrame();
  place(fixture.project, 0, 20, 30);

  EXPECT_FALSE(
      fixture.project.pickSyllable(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(25))));
  EXPECT_EQ(fixture.project.syllables().selected(), 0);
  const auto picked = fixture.project.pickSyllable(
      fixture.secondsAtClientX(AttachedProject::clientXOfFrame(30)));  // end inclusive
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->startSeconds, 20 * 0.01f);
  EXPECT_EQ(picked->endSeconds, 30 * 0.01f);

  EXPECT_FALSE(
      fixture.project.pickSyllable(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(50))));
  EXPECT_EQ(fixture.project.syllables().selected(), -1);
}

TEST(PickSyllable, SharedBoundaryFindsTheLowerSlot) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  fixture.useTenPixelsPerFrame();
  place(fixture.project, 0, 20, 30);
  place(fixture.project, 1, 10, 20);
  fixture.project.pickSyllable(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(20)));
  EXPECT_EQ(fixture.project.syllables().selected(), 0);
  fixture.project.pickSyllable(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(15)));
  EXPECT_EQ(fixture.project.syllables().selected(), 1);
}

TEST(PickSyllable, FreeSlotsAreNeverFound) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  fixture.useTenPixelsPerFrame();
  fixture.project.syllables().select(-1);
  EXPECT_FALSE(
      fixture.project.pickSyllable(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(0))));
  EXPECT_EQ(fixture.project.syllables().selected(), -1);
}

TEST(MoveSyllableEdges, RefuseOnlyPositionsStrictlyInsideAnother) {
  enum class Edge { start, end };
  struct Case {
    const char* name;
    int selected;
    Edge edge;
    int toFrame;
    std::pair<int, int> expected;  // the selected syllable afterwards
  };
  // Slot 0 is [10, 20), slot 1 is [30, 40).
  const Case cases[] = {
      {"start onto the end of the one before", 1, Edge::start, 20, {20, 40}},
      {"start one frame further", 1, Edge::start, 19, {30, 40}},
      {"start into the free gap", 1, Edge::start, 25, {25, 40}},
      {"start jumps across the one before", 1, Edge::start, 5, {5, 40}},
      {"start onto its own end", 1, Edge::start, 40, {30, 40}},
      {"start past its own end", 1, Edge::start, 45, {30, 40}},
      {"start before the recording stops at 0", 0, Edge::start, -3, {0, 20}},
      {"end onto the start of the next", 0, Edge::end, 30, {10, 30}},
      {"end one frame further", 0, Edge::end, 31, {10, 20}},
      {"end onto its own start", 0, Edge::end, 10, {10, 20}},
      {"end jumps across the next", 0, Edge::end, 45, {10, 45}},
      {"end past the recording", 1, Edge::end, 150, {30, 150}},
  };
  for (const Case& c : cases) {
    AttachedProject fixture;
    fixture.giveFrames(100);
    fixture.useTenPixelsPerFrame();
    place(fixture.project, 0, 10, 20);
    place(fixture.project, 1, 30, 40);
    fixture.project.syllables().select(c.selected);
    const int x = AttachedProject::clientXOfFrame(c.toFrame);
    if (c.edge == Edge::start) {
      fixture.project.moveSyllableStart(fixture.secondsAtClientX(x));
    } else {
      fixture.project.moveSyllableEnd(fixture.secondsAtClientX(x));
    }
    const Syllable& slot = fixture.project.syllables()[c.selected];
    EXPECT_EQ(std::pair(slot.startFrame, slot.endFrame), c.expected) << c.name;
    EXPECT_EQ(fixture.project.syllables().selected(), c.selected) << c.name;
  }
}

TEST(MoveSyllableEdges, DoNothingWithoutASelection) {
  AttachedProject fixture;
  fixture.giveFrames(100);
  fixture.useTenPixelsPerFrame();
  place(fixture.project, 0, 10, 20);
  fixture.project.syllables().select(-1);
  fixture.project.moveSyllableStart(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(5)));
  fixture.project.moveSyllableEnd(fixture.secondsAtClientX(AttachedProject::clientXOfFrame(25)));
  EXPECT_EQ(usedSlots(fixture.project), (std::vector{std::pair{10, 20}}));
}

}  // namespace
}  // namespace talvoro
