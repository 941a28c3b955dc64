#include "export/vsq_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "export_fixtures.h"
#include "platform/cp932.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The shifted bytes are widened to 32 bits first, since a plain byte is promoted to signed int and
// 0x80 or more would not fit after a shift by 24. The caller makes sure that at + 3 is inside the
// bytes.
std::uint32_t bigEndian32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// What a VSQ file holds, read field by field; `error` names the first
// departure from the layout.
struct VsqFile {
  // Empty means the layout matched; the other fields count only then, because broken() returns a
  // fresh object without what had been read.
  std::string error;
  std::uint32_t voiceTrackLength = 0;
  std::vector<std::size_t> eventTextLengths;  // bytes after "DM:nnnn:"
  std::vector<std::uint8_t> lengthBytes;      // each text event's length byte
  std::string text;                           // the chunks joined
};

VsqFile broken(const char* what) {
  VsqFile out;
  out.error = what;
  return out;
}

VsqFile readVsq(const Bytes& file) {
  VsqFile out;
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
  // The length 0x23 = 35 plus the 8-byte chunk head makes 43 bytes. The tempo 0x061A80 is 400000
  // microseconds per quarter note; at the header's 0x01E0 = 480 ticks per quarter that gives 1200
  // ticks a second, the scale behind the tick numbers expected below.
  const Bytes master = {'M',  'T',  'r',  'k',  0,    0,    0,    0x23, 0x00, 0xFF, 0x03,
                        0x0C, 'M',  'a',  's',  't',  'e',  'r',  ' ',  'T',  'r',  'a',
                        'c',  'k',  0x00, 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80, 0x00, 0xFF,
                        0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  // The extra 8 bytes are the voice track's MTrk mark and length, which are read below without a
  // further size check.
  if (file.size() < header.size() + master.size() + 8) return broken("short file");
  if (!std::equal(header.begin(), header.end(), file.begin())) return broken("header");
  if (!std::equal(master.begin(), master.end(), file.begin() + 14)) return broken("master track");
  std::size_t at = 14 + master.size();
  if (std::string(file.begin() + at, file.begin() + at + 4) != "MTrk") return broken("voice MTrk");
  out.voiceTrackLength = bigEndian32(file, at + 4);
  at += 8;
  if (file.size() != at + out.voiceTrackLength) return broken("voice track length");
  const Bytes name = {0x00, 0xFF, 0x03, 0x06, 'V', 'o', 'i', 'c', 'e', '1'};
  if (!std::equal(name.begin(), name.end(), file.begin() + at)) return broken("track name");
  at += name.size();
  // Four bytes are held back for the end-of-track event. A text event has 4 bytes of delta time,
  // meta type and length, then the 8-byte prefix, then its piece of the text; the prefixes must
  // count up from 0000 without a gap.
  for (int chunk = 0; file.size() - at > 4; ++chunk) {
    if (file[at] != 0 || file[at + 1] != 0xFF || file[at + 2] != 0x01) return broken("text event");
    const std::uint8_t length = file[at + 3];
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "DM:%04d:", chunk);
    if (std::string(file.begin() + at + 4, file.begin() + at + 12) != prefix)
      return broken("prefix");
    out.lengthBytes.push_back(length);
    // The length byte counts the prefix too: 0x7F = 127 leaves 119 bytes of text, and 0x42 = 66
    // leaves 58.
    out.eventTextLengths.push_back(length - 8u);
    out.text.append(file.begin() + at + 12, file.begin() + at + 4 + length);
    at += 4 + length;
  }
  const Bytes endOfTrack = {0x00, 0xFF, 0x2F, 0x00};
  if (!std::equal(endOfTrack.begin(), endOfTrack.end(), file.begin() + at)) return broken("end");
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t feed = text.find('\n', from);
    if (feed == std::string::npos) {
      // The mark turns a missing final line feed into a wrong line, which a comparison catches. A
      // text that does end in a line feed gives no empty last line.
      lines.push_back(text.substr(from) + "<no line feed>");
      break;
    }
    lines.push_back(text.substr(from, feed - from));
    from = feed + 1;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> fixedHead() {
  return {"[Common]",       "Version=DSB301", "Name=Voice1",  "Color=181,162,123", "DynamicsMode=1",
          "PlayMode=1",     "[Master]",       "PreMeasure=4", "[Mixer]",           "MasterFeder=0",
          "MasterPanpot=0", "MasterMute=0",   "OutputMode=0", "Tracks=1",          "Feder0=0",
          "Panpot0=0",      "Mute0=0",        "Solo0=0",      "[EventList]",       "0=ID#0000"};
}

std::vector<std::string> singerHandle() {
  return {"[h#0000]", "IconID=$07010000", "IDS=Sael",   "Original=0",
          "Caption=", "Length=1",         "Language=0", "Program=0"};
}

// k numbers both the section and its lyric handle, so note 1 is ID#0001 and points to h#0001;
// number 0 belongs to the singer. The length is in ticks.
std::vector<std::string> noteSection(int k, int length, int noteNumber) {
  char id[16];
  std::snprintf(id, sizeof id, "%04d", k);
  return {std::string("[ID#") + id + "]",
          "Type=Anote",
          "Length=" + std::to_string(length),
          "Note#=" + std::to_string(noteNumber),
          "Dynamics=64",
          "PMBendDepth=0",
          "PMBendLength=0",
          "PMbPortamentoUse=0",
          "DEMdecGainRate=0",
          "DEMaccent=0",
          std::string("LyricHandle=h#") + id};
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

std::string cp932(const char* utf8) { return utf8ToCp932(utf8).value(); }

// Exports and reads back; the text is empty when the layout is broken.
std::string exportedText(testing::ExportProject& p, const testing::TempDir& dir) {
  const std::string path = dir.path("score.vsq");
  // A failed export or a layout error comes back in angle brackets in place of the text, so the
  // caller's comparison fails and can print the reason.
  if (!testing::exportVsqShown(p, path)) return "<export failed>";
  const VsqFile file = readVsq(testing::readFile(path));
  if (!file.error.empty()) return "<" + file.error + ">";
  return file.text;
}

TEST(VsqWriter, WorkedExampleByteForByte) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  ASSERT_TRUE(testing::exportVsqShown(*example, dir.path("example.vsq")));
  const Bytes file = testing::readFile(dir.path("example.vsq"));
  const VsqFile vsq = readVsq(file);
  ASSERT_EQ(vsq.error, "");

  std::vector<std::string> lines = fixedHead();
  // Ticks start at 7680, which is 4 pre-measures of 4 quarters at 480 ticks. The note begins 120
  // ticks later, and the end stands 360 ticks after the start.
  append(lines, {"7800=ID#0001", "8040=EOS", "[ID#0000]", "Type=Singer", "IconHandle=h#0000"});
  append(lines, noteSection(1, 120, 57));
  append(lines, singerHandle());
  append(lines,
         {"[h#0001]", "L0=\"" + cp932("か") + "\",\"k a\",1.000000,64,0,0", "[PitchBendBPList]",
          "7680=0", "[PitchBendSensBPList]", "7680=1", "[DynamicsBPList]", "7680=0", "7800=100"});
  ASSERT_EQ(lines.size(), 53u);
  EXPECT_EQ(linesOf(vsq.text), lines);
  EXPECT_EQ(vsq.text, joinLines(lines));
  EXPECT_EQ(vsq.text.size(), 653u);

  EXPECT_EQ(vsq.eventTextLengths, (std::vector<std::size_t>{119, 119, 119, 119, 119, 58}));
  EXPECT_EQ(vsq.lengthBytes.back(), 0x42);
  EXPECT_EQ(vsq.lengthBytes.front(), 0x7F);
  // 653 bytes of text, 12 bytes around each of the 6 events, and 14 for the track name and the end
  // of track: 653 + 72 + 14 = 739 = 0x2E3.
  EXPECT_EQ(vsq.voiceTrackLength, 739u);
  EXPECT_EQ(bigEndian32(file, 14 + 43 + 4), 0x000002E3u);
  EXPECT_EQ(file.size(), 14u + 43u + 8u + 739u);
  EXPECT_TRUE(example->host.messages.empty());
}

TEST(VsqWriter, NoSyllablesWriteTheFixedLinesAndEmptyLists) {
  testing::ExportProject p(100);
  p.setF0(0, 100, 220.0f);
  p.setVolume(0, 100, 10);
  testing::TempDir dir;
  std::vector<std::string> lines = fixedHead();
  // 100 frames at 12 ticks each put the end at 7680 + 1200 = 8880. Pitch and volume cover the
  // whole project, yet without a syllable the three curve lists hold nothing but their headings.
  append(lines, {"8880=EOS", "[ID#0000]", "Type=Singer", "IconHandle=h#0000"});
  append(lines, singerHandle());
  append(lines, {"[PitchBendBPList]", "[PitchBendSensBPList]", "[DynamicsBPList]"});
  EXPECT_EQ(exportedText(p, dir), joinLines(lines));
}

TEST(VsqWriter, LyricOutsideTheTableUsesTheDefaultRow) {
  testing::ExportProject p(40);
  p.setF0(0, 40, 220.0f);
  // The katakana and the two-kana lyric keep their own text but get the phoneme of the default
  // row; the third lyric has a row of its own, so the default is not simply used for everything.
  p.addSyllable(5, 15, "カ");
  p.addSyllable(15, 25, "かな");
  p.addSyllable(25, 35, "ん");
  testing::TempDir dir;
  const std::vector<std::string> lines = linesOf(exportedText(p, dir));
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("L0=\"" + cp932("カ") + "\",\"a\",1.000000,0,0"));
  EXPECT_TRUE(has("L0=\"" + cp932("かな") + "\",\"a\",1.000000,0,0"));
  EXPECT_TRUE(has("L0=\"" + cp932("ん") + "\",\"n\",1.000000,64,0"));
}

TEST(VsqWriter, ControlBytesInALyricCannotBreakTheLine) {
  testing::ExportProject p(40);
  p.setF0(0, 40, 220.0f);
  p.addSyllable(5, 15, "a\n[Mixer]");
  testing::TempDir dir;
  const std::vector<std::string> lines = linesOf(exportedText(p, dir));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "L0=\"a?[Mixer]\",\"a\",1.000000,0,0"),
            lines.end())
      << ::testing::PrintToString(lines);
  // The line feed is written as a question mark, so the lyric stays on its line and the one line
  // reading [Mixer] is the fixed heading.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Mixer]"), 1);
}

TEST(VsqWriter, UnvoicedNoteTakesThePreviousNoteNumber) {
  testing::ExportProject p(100);
  p.setF0(0, 30, 440.0f);  // index 36, Note# 69
  p.addSyllable(0, 30, "あ");
  p.addSyllable(40, 60, "い");
  testing::TempDir dir;
  const std::string text = exportedText(p, dir);
  // The second note, frames 40 to 60, has no F0 and repeats 69 from the first. Its length is 20 *
  // 12 = 240 ticks; the first note's end at frame 30 is tick 7680 + 360 = 8040.
  std::vector<std::string> expected = noteSection(2, 240, 69);
  const std::vector<std::string> lines = linesOf(text);
  EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end());
  // Both bend-range lines are present: the second at the first note's end.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "8040=1"), lines.end());
}

TEST(VsqWriter, TouchingNotesGiveTwoBendRangeLines) {
  testing::ExportProject p(60);
  p.setF0(0, 60, 220.0f);
  p.addSyllable(0, 20, "あ");
  p.addSyllable(20, 40, "い");
  testing::TempDir dir;
  const std::string text = exportedText(p, dir);
  // Frame 20 ends one note and starts the next, yet tick 7920 must appear once. The headings on
  // both sides of the fragment rule out a further line.
  const std::string sens = "[PitchBendSensBPList]\n7680=1\n7920=1\n[DynamicsBPList]\n";
  EXPECT_NE(text.find(sens), std::string::npos) << text;
}

TEST(VsqWriter, ChunkingOfTextLengths) {
  struct Case {
    std::size_t textBytes;
    std::size_t events;
    std::uint32_t trackLength;
  };
  // The track length is the text plus 12 bytes per event plus 14 fixed bytes, so a superfluous
  // empty event would show as 12 too many. Without text there is no event.
  const Case cases[] = {
      {0, 0, 14},
      {1, 1, 1 + 14 + 12},
      {119, 1, 119 + 12 + 14},
      {238, 2, 238 + 24 + 14},  // a multiple of 119: no short last event
      {239, 3, 239 + 24 + 14 + 12},
  };
  for (const Case& c : cases) {
    Bytes text(c.textBytes, 'x');
    const auto track = vsqVoiceTrack(text);
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(bigEndian32(*track, 4), c.trackLength) << c.textBytes;
    EXPECT_EQ(track->size(), 8u + c.trackLength);
  }
}

TEST(VsqWriter, FourDigitChunkNumbersLimitTheText) {
  // Numbers 0000 to 9999 allow 10000 events, at 119 bytes each 1190000 bytes of text. One byte
  // more gives no track at all instead of a fifth digit.
  Bytes text(vsqLargestTextBytes, 'x');
  const auto largest = vsqVoiceTrack(text);
  ASSERT_TRUE(largest.has_value());
  const std::string lastPrefix = "DM:9999:";
  EXPECT_NE(std::search(largest->begin(), largest->end(), lastPrefix.begin(), lastPrefix.end()),
            largest->end());
  text.push_back('x');
  EXPECT_FALSE(vsqVoiceTrack(text).has_value());
}

TEST(VsqWriter, TextNeedingFiveDigitChunksIsRefusedWithoutAFile) {
  auto busy = testing::makeBusyProject(80'000);
  testing::TempDir dir;
  EXPECT_FALSE(testing::exportVsqShown(*busy, dir.path("busy.vsq")));
  ASSERT_EQ(busy->host.messages.size(), 1u);
  EXPECT_NE(busy->host.messages[0].text.find("vsq"), std::string::npos);
  EXPECT_EQ(busy->host.messages[0].caption, "smf保存");
  EXPECT_EQ(busy->host.messages[0].owner, Owner::mainWindow);
  EXPECT_TRUE(std::filesystem::is_empty(dir.dir()));
}

TEST(VsqWriter, TextWhoseLengthIsAMultipleOfTheChunk) {
  // Search lyric lengths and volume steps for a text of k * 119 bytes.
  for (int steps = 0; steps < 40; ++steps) {
    // Each lyric letter adds one byte, and the volume alternates so that neighbouring frames
    // differ. The first text that fills whole chunks is exported and ends the test; if there were
    // none, the FAIL below keeps the test from passing without having checked anything.
    for (int lyricLength = 1; lyricLength <= 9; ++lyricLength) {
      testing::ExportProject p(100);
      p.setF0(0, 100, 220.0f);
      for (int s = 0; s < steps; ++s)
        p.setVolume(s, s + 1, static_cast<std::int8_t>(s % 2 == 0 ? 10 : 20));
      p.addSyllable(10, 90, std::string(static_cast<std::size_t>(lyricLength), 'q'));
      const Score score = deriveScore(p.project, vsqScoreSettings);
      std::size_t length = 0;
      {
        SmfBuffer buffer;
        appendVsqScoreText(p.project, score, buffer);
        length = buffer.bytes().size();
      }
      if (length % vsqChunkBytes != 0) continue;
      testing::TempDir dir;
      ASSERT_TRUE(testing::exportVsqShown(p, dir.path("even.vsq")));
      const VsqFile vsq = readVsq(testing::readFile(dir.path("even.vsq")));
      ASSERT_EQ(vsq.error, "");
      EXPECT_EQ(vsq.text.size(), length);
      EXPECT_EQ(vsq.eventTextLengths.size(), length / vsqChunkBytes);
      EXPECT_EQ(vsq.lengthBytes.back(), 0x7F);
      EXPECT_EQ(vsq.voiceTrackLength, length + 12 * (length / vsqChunkBytes) + 14);
      return;
    }
  }
  FAIL() << "no project with a text of whole chunks found";
}

TEST(VsqWriter, UnwritablePathShowsTheMessageAndLeavesNoFile) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  EXPECT_FALSE(testing::exportVsqShown(*example, dir.path("nowhere/out.vsq")));
  ASSERT_EQ(example->host.messages.size(), 1u);
  EXPECT_EQ(example->host.messages[0].text,
            "vsqファイルを作成できません: " + dir.path("nowhere/out.vsq") +
                " (No such file or directory)");
  EXPECT_EQ(example->host.messages[0].caption, "smf保存");
  EXPECT_TRUE(std::filesystem::is_empty(dir.dir()));
}

}  // namespace
}  // namespace talvoro
