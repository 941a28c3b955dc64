#include "export/smf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export_fixtures.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the 14-byte MThd chunk and the 8 bytes that open MTrk. The fields are format 0, one track
// and 0x01E0 = 480 ticks per quarter. The track length is big-endian and counts what follows these
// 22 bytes, the end of track included.
Bytes smfHeader(std::uint32_t trackLength) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          0,
          0,
          1,
          0x01,
          0xE0,
          'M',
          'T',
          'r',
          'k',
          static_cast<std::uint8_t>(trackLength >> 24),
          static_cast<std::uint8_t>(trackLength >> 16),
          static_cast<std::uint8_t>(trackLength >> 8),
          static_cast<std::uint8_t>(trackLength)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes endOfTrack = {0x00, 0xFF, 0x2F, 0x00};
// 0x061A80 is 400000 microseconds per quarter, which is 150 BPM.
const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80};

// The body between the 22-byte header and the end of track.
Bytes trackBody(const Bytes& file) {
  // 22 header bytes and 4 closing bytes make 26. A shorter or missing file gives an empty body, as
  // the two iterators below would otherwise cross.
  if (file.size() < 26) return {};
  return Bytes(file.begin() + 22, file.end() - 4);
}

// Directory order is unspecified, so comparing the result with a literal list works only while at
// most one name is expected.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(SmfWriter, WorkedExampleByteForByte) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(*example, dir.path("example.mid")));
  // Each event starts with its delta in ticks. At 150 BPM a 10 ms frame is 12 ticks, so ten frames
  // give 120 = 0x78. Bend 0 is the middle of the 14-bit range, 8192, sent low seven bits first as
  // 0x00 0x40.
  const Bytes body = {0x00, 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80,  // tempo
                      0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0, 0x64, 0x00,
                      0x00, 0xB0, 0x06, 0x01, 0x00, 0xE0, 0x00, 0x40,  // bend 0
                      0x00, 0xB0, 0x0B, 0x00,                          // expression 0
                      0x78, 0xB0, 0x0B, 0x64,   // ten frames on: expression 100
                      0x00, 0x90, 0x39, 0x40,   // note-on 57
                      0x78, 0x80, 0x39, 0x40};  // note-off
  // Ties the literal to the header used below: 39 body bytes and 4 for the end of track are 43 =
  // 0x2B.
  ASSERT_EQ(body.size(), 39u);
  EXPECT_EQ(testing::readFile(dir.path("example.mid")),
            concat({smfHeader(0x2B), body, endOfTrack}));
  EXPECT_TRUE(example->host.messages.empty());
  EXPECT_EQ(filesIn(dir.dir()), std::vector<std::string>{"example.mid"});
}

TEST(SmfWriter, WorkedExampleWithLyricsByteForByte) {
  struct Case {
    const char* path;
    Bytes name;  // CP932
  };
  const Case cases[] = {{"/takes/歌.wav", {0x89, 0xCC}},
                        {"/takes/take1.wav", {'t', 'a', 'k', 'e', '1'}},
                        {"", {'T', 'a', 'l', 'v', 'o', 'r', 'o'}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto example = testing::makeWorkedExample();
    example->project.recording().setPath(c.path);
    testing::TempDir dir;
    const std::string path = dir.path("example.mid");
    ASSERT_TRUE(example->host.report(exportSmf(example->project, path, 150.0, true)));
    const Bytes head = concat({{0x00, 0xFF, 0x03, static_cast<std::uint8_t>(c.name.size())},
                               c.name,
                               {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}});  // 4/4
    const Bytes body = {0x00, 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80,                   // tempo
                        0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0, 0x64, 0x00,
                        0x00, 0xB0, 0x06, 0x01, 0x00, 0xE0, 0x00, 0x40,  // bend 0
                        0x00, 0xB0, 0x0B, 0x00,                          // expression 0
                        0x78, 0xB0, 0x0B, 0x64,              // ten frames on: expression 100
                        0x00, 0xFF, 0x05, 0x02, 0x82, 0xA9,  // lyric か
                        0x00, 0x90, 0x39, 0x40,              // note-on 57
                        0x78, 0x80, 0x39, 0x40};             // note-off
    const auto length = static_cast<std::uint32_t>(head.size() + body.size() + endOfTrack.size());
    EXPECT_EQ(testing::readFile(path), concat({smfHeader(length), head, body, endOfTrack}));
  }
}

TEST(SmfWriter, NoSyllablesGiveTempoAndEndOfTrack) {
  testing::ExportProject p(40);
  p.setF0(0, 40, 220.0f);
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(p, dir.path("empty.mid")));
  const Bytes file = testing::readFile(dir.path("empty.mid"));
  // Pitch alone produces no events: the length is 7 tempo bytes plus 4 closing bytes.
  EXPECT_EQ(file, concat({smfHeader(11), tempo, endOfTrack}));
}

TEST(SmfWriter, AdjacentSyllablesFollowTheNoteOffAtDeltaZero) {
  testing::ExportProject p(40);
  p.setF0(0, 40, 220.0f);
  p.setVolume(0, 40, 30);
  p.addSyllable(0, 10, "あ");
  p.addSyllable(10, 20, "い");
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(p, dir.path("adjacent.mid")));
  const Bytes body = trackBody(testing::readFile(dir.path("adjacent.mid")));
  // Sent again for the second note although nothing has changed, so each note's block stands on
  // its own.
  const Bytes rangeSetting = {0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0,
                              0x64, 0x00, 0x00, 0xB0, 0x06, 0x01};
  const Bytes firstFrame = {0x00, 0xE0, 0x00, 0x40, 0x00, 0xB0, 0x0B, 0x64, 0x00, 0x90, 0x39, 0x40};
  // The note-off comes 120 ticks after the note-on. The next block then starts with delta 0, which
  // keeps the first note's end ahead of the second note's start on the same tick and the same key.
  const Bytes noteOff = {0x78, 0x80, 0x39, 0x40};
  EXPECT_EQ(body,
            concat({tempo, rangeSetting, firstFrame, noteOff, rangeSetting, firstFrame, noteOff}));
}

TEST(SmfWriter, LeadingNoteOverSilenceSoundsAtTheFirstSungPitch) {
  testing::ExportProject p(60);
  p.addSyllable(0, 20, "あ");  // silence: no pitch of its own
  p.setF0(30, 50, 220.0f);     // index 24, MIDI note 57
  p.addSyllable(30, 50, "い");
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(p, dir.path("out.mid")));
  const Bytes body = trackBody(testing::readFile(dir.path("out.mid")));
  std::vector<int> keys;
  // Looks for note-ons by pattern, 0x90 with velocity 0x40 two bytes later, without parsing
  // deltas. That is enough for this small file, where two keys are expected.
  for (std::size_t at = 0; at + 2 < body.size(); ++at) {
    if (body[at] == 0x90 && body[at + 2] == 0x40) keys.push_back(body[at + 1]);
  }
  // The first note lies over frames 0 to 20, which have no F0, and takes key 57 from the note that
  // starts at frame 30.
  EXPECT_EQ(keys, (std::vector<int>{57, 57}));
}

TEST(SmfWriter, LongRestsUseEveryGroupOfTheDelta) {
  // 1400 silent frames before a note: 16800 ticks, written 0x81 0x83 0x20.
  testing::ExportProject p(1500);
  p.setF0(1400, 1450, 220.0f);
  p.addSyllable(1400, 1450, "あ");
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(p, dir.path("rest.mid")));
  const Bytes body = trackBody(testing::readFile(dir.path("rest.mid")));
  // A delta counts from the previous event, so the whole rest lands on the note-on only if nothing
  // is sent during the silent frames.
  const Bytes noteOnAfterRest = {0x81, 0x83, 0x20, 0x90, 0x39, 0x40};
  EXPECT_NE(std::search(body.begin(), body.end(), noteOnAfterRest.begin(), noteOnAfterRest.end()),
            body.end());
}

TEST(SmfWriter, FullUpwardBendIsSentAsTheLargest14BitValue) {
  auto bend = testing::makeFullUpwardBend();
  testing::ExportProject& p = *bend;
  ASSERT_LT(semitonesAbove55(p.project.tracks().f0()[10], invLn2) - 24.0f, 1.0f);
  const Score score = deriveScore(p.project, commonScoreSettings);
  ASSERT_EQ(score.segments[0].sensitivitySemitones, 1);
  ASSERT_EQ(score.segments[0].bends[1].value, 8192);

  testing::TempDir dir;
  ASSERT_TRUE(testing::exportSmfShown(p, dir.path("bend.mid")));
  const Bytes body = trackBody(testing::readFile(dir.path("bend.mid")));
  const Bytes fullBend = {0xE0, 0x7F, 0x7F};
  EXPECT_NE(std::search(body.begin(), body.end(), fullBend.begin(), fullBend.end()), body.end());
}

TEST(SmfWriter, UnwritablePathShowsTheMessageAndLeavesNoFile) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  EXPECT_FALSE(testing::exportSmfShown(*example, dir.path("missing/folder/out.mid")));
  ASSERT_EQ(example->host.messages.size(), 1u);
  EXPECT_EQ(example->host.messages[0].text,
            "midファイルを作成できません: " + dir.path("missing/folder/out.mid") +
                " (No such file or directory)");
  EXPECT_EQ(example->host.messages[0].caption, "smf保存");
  EXPECT_EQ(example->host.messages[0].buttons, Buttons::ok);
  EXPECT_EQ(example->host.messages[0].owner, Owner::mainWindow);
  EXPECT_TRUE(filesIn(dir.dir()).empty());
}

TEST(SmfWriter, FailedReplaceLeavesNoTemporaryFile) {
  // The destination is a folder: the file is written but cannot take its place.
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path("taken.mid"));
  // Something inside keeps the folder from being empty, so it cannot simply be replaced by a file.
  std::filesystem::create_directory(dir.path("taken.mid/inside"));
  EXPECT_FALSE(testing::exportSmfShown(*example, dir.path("taken.mid")));
  EXPECT_EQ(example->host.messages.size(), 1u);
  EXPECT_EQ(filesIn(dir.dir()), std::vector<std::string>{"taken.mid"});
}

TEST(SmfWriter, ReplacesAnExistingFile) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir.path("old.mid"), Bytes(5000, 0xAA)));
  ASSERT_TRUE(testing::exportSmfShown(*example, dir.path("old.mid")));
  // 65 bytes: nothing of the 5000 old ones may remain behind the new end.
  EXPECT_EQ(testing::readFile(dir.path("old.mid")).size(), 22u + 39u + 4u);
  // The new file takes the old one's place, so its permissions are checked too: the owner must be
  // able to read it.
  EXPECT_EQ(std::filesystem::status(dir.path("old.mid")).permissions() &
                std::filesystem::perms::owner_read,
            std::filesystem::perms::owner_read);
}

TEST(SmfWriter, OverflowShowsOneMessageAndWritesWholeEvents) {
  auto busy = testing::makeBusyProject(300'000);
  testing::TempDir dir;
  // Overflow is a warning and not a failure: the export returns true and the shortened file is
  // kept.
  EXPECT_TRUE(testing::exportSmfShown(*busy, dir.path("busy.mid")));
  ASSERT_EQ(busy->host.messages.size(), 1u);
  EXPECT_EQ(busy->host.messages[0].text, "smfbuf wroted over smfsize!");
  const Bytes file = testing::readFile(dir.path("busy.mid"));
  // The track length is stored big-endian in bytes 18 to 21, the last four of the header.
  const std::uint32_t trackLength = (std::uint32_t{file[18]} << 24) |
                                    (std::uint32_t{file[19]} << 16) |
                                    (std::uint32_t{file[20]} << 8) | file[21];
  EXPECT_EQ(file.size(), 22u + trackLength);
  // The end of track may come on top of a full buffer, hence the 4 extra bytes.
  EXPECT_LE(trackLength, static_cast<std::uint32_t>(smfsize) + 4);
  // Writing stops at the first event that does not fit, so only a few bytes may stay unused. A
  // much shorter track would mean that events were dropped too early.
  EXPECT_GT(trackLength, static_cast<std::uint32_t>(smfsize) - 16);
  // Walk the events: every one is whole, and the end of track closes the body.
  std::size_t at = 22;
  const std::size_t end = file.size();
  while (at < end) {
    while (file[at] & 0x80) ++at;  // delta
    // Steps over the last delta byte, the one without 0x80.
    ++at;
    const std::uint8_t status = file[at];
    if (status == 0xFF) {
      // A meta event is 0xFF, a type, a length and its data, so 3 + length bytes in all.
      const std::size_t length = file[at + 2];
      at += 3 + length;
      continue;
    }
    // Each channel event must bring its own status byte followed by two data bytes below 0x80. An
    // event cut in half would put the walk out of step and fail here or at the final position.
    ASSERT_TRUE(status == 0x90 || status == 0x80 || status == 0xB0 || status == 0xE0) << at;
    ASSERT_LT(file[at + 1], 0x80);
    ASSERT_LT(file[at + 2], 0x80);
    at += 3;
  }
  EXPECT_EQ(at, end);
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), endOfTrack);
}

}  // namespace
}  // namespace talvoro
