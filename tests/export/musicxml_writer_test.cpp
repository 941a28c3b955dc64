// The MusicXML export read back with pugixml: bar sums, ties, lyrics,
// accidentals and the element order the schema fixes; the grid rules.

#include "export/musicxml_writer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/notation_grid.h"
#include "export/notes_and_curves.h"
#include "export_fixtures.h"
#include "platform/cp932.h"
#include "support/notice_text.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

// Turns small fixture projects into MusicXML and compares the parsed result with fixed expected
// values. A test lays pitch, volume and lyric over frame ranges with addNote and hands the project
// to musicXmlText; parse and readMeasures then flatten each note element into a Piece that owns
// its strings and so outlives the document. expectSchemaOrder and expectBarSums check rules for a
// whole score, while the tests look at single pieces. Two tests skip the XML and feed the grid
// functions directly, and the last one writes to disk.
float hzOf(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// Frames of 10 ms at 150 BPM: a quarter is 40 frames, a bar 160.
void addNote(testing::ExportProject& p, std::int32_t from, std::int32_t to, int midi,
             const char* lyric) {
  // Pitch, volume and syllable get the same range. A note may start on the frame where the one
  // before ends: 40..80 and 80..140 touch with no rest between them.
  p.setF0(from, to, hzOf(midi));
  p.setVolume(from, to, 40);
  p.addSyllable(from, to, lyric);
}

// A quarter rest, か G4 a quarter, な A4 a dotted quarter (a quarter tied
// to an eighth, at the beat), さ C#5 an eighth tied over the bar line to a
// quarter.
std::unique_ptr<testing::ExportProject> makeTwoBars() {
  // 400 frames are two and a half bars, yet two measures are expected: the last note ends at frame
  // 200, inside the second bar.
  auto p = std::make_unique<testing::ExportProject>(400);
  addNote(*p, 40, 80, 67, "か");
  addNote(*p, 80, 140, 69, "な");
  addNote(*p, 140, 200, 73, "さ");
  return p;
}

struct Piece {
  bool rest;
  std::string step;
  int alter;
  int octave;
  int duration;
  std::string type;
  int dots;
  std::string ties;  // "start", "stop", "stop start" or ""
  std::string accidental;
  std::string lyric;
  std::string beam;  // level 1: "begin", "continue", "end" or ""
};

std::vector<std::vector<Piece>> readMeasures(const pugi::xml_document& doc) {
  std::vector<std::vector<Piece>> measures;
  for (pugi::xml_node measure : doc.child("score-partwise").child("part").children("measure")) {
    measures.emplace_back();
    for (pugi::xml_node note : measure.children("note")) {
      Piece piece{};
      piece.rest = static_cast<bool>(note.child("rest"));
      piece.step = note.child("pitch").child_value("step");
      piece.alter = note.child("pitch").child("alter").text().as_int();
      piece.octave = note.child("pitch").child("octave").text().as_int();
      piece.duration = note.child("duration").text().as_int();
      piece.type = note.child_value("type");
      for (pugi::xml_node dot = note.child("dot"); dot; dot = dot.next_sibling("dot")) ++piece.dots;
      for (pugi::xml_node tie : note.children("tie")) {
        if (!piece.ties.empty()) piece.ties += " ";
        piece.ties += tie.attribute("type").value();
      }
      std::string tied;
      for (pugi::xml_node t : note.child("notations").children("tied")) {
        if (!tied.empty()) tied += " ";
        tied += t.attribute("type").value();
      }
      EXPECT_EQ(tied, piece.ties) << "tie and tied differ";
      piece.accidental = note.child_value("accidental");
      piece.lyric = note.child("lyric").child_value("text");
      piece.beam = note.find_child_by_attribute("beam", "number", "1").child_value();
      measures.back().push_back(piece);
    }
  }
  return measures;
}

// The children of every note in the order the schema fixes.
void expectSchemaOrder(const pugi::xml_document& doc) {
  const std::vector<std::string> order = {"pitch", "rest",      "duration", "tie",
                                          "voice", "type",      "dot",      "accidental",
                                          "beam",  "notations", "lyric"};
  for (const pugi::xpath_node& found : doc.select_nodes("//note")) {
    std::size_t at = 0;
    for (pugi::xml_node child : found.node().children()) {
      const auto position = std::find(order.begin(), order.end(), child.name());
      ASSERT_NE(position, order.end()) << child.name();
      const auto index = static_cast<std::size_t>(position - order.begin());
      EXPECT_GE(index, at) << child.name() << " out of order";
      at = index;
    }
  }
  const std::vector<std::string> top = {"work", "identification", "part-list", "part"};
  std::size_t i = 0;
  for (pugi::xml_node child : doc.child("score-partwise").children()) {
    ASSERT_LT(i, top.size());
    EXPECT_EQ(child.name(), top[i++]);
  }
}

// Rests are summed too, so a gap left unfilled shows up as a short measure. The bar length is in
// divisions, 16 on the 16th grid.
void expectBarSums(const std::vector<std::vector<Piece>>& measures, int bar) {
  for (std::size_t m = 0; m < measures.size(); ++m) {
    int sum = 0;
    for (const Piece& piece : measures[m]) sum += piece.duration;
    EXPECT_EQ(sum, bar) << "measure " << m + 1;
  }
}

// Uses EXPECT because gtest's fatal assertions only compile in functions returning void.
pugi::xml_document parse(const std::string& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
  EXPECT_TRUE(parsed) << parsed.description();
  return doc;
}

TEST(MusicXmlWriter, TwoBarsWithATieOverTheBarLine) {
  auto p = makeTwoBars();
  const std::string text = musicXmlText(p->project, 150.0);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                       "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 "
                       "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n",
                       0),
            0u);
  const pugi::xml_document doc = parse(text);
  expectSchemaOrder(doc);
  const pugi::xml_node first = doc.child("score-partwise").child("part").child("measure");
  EXPECT_EQ(first.child("attributes").child("divisions").text().as_int(), 4);
  EXPECT_STREQ(first.child("attributes").child("clef").child_value("sign"), "G");
  EXPECT_FALSE(first.child("attributes").child("clef").child("clef-octave-change"));
  EXPECT_STREQ(
      first.child("direction").child("direction-type").child("metronome").child_value("per-minute"),
      "150");
  EXPECT_STREQ(first.child("direction").child("sound").attribute("tempo").value(), "150");

  const auto measures = readMeasures(doc);
  ASSERT_EQ(measures.size(), 2u);
  expectBarSums(measures, 16);
  const std::vector<std::vector<Piece>> expected = {
      {{true, "", 0, 0, 4, "quarter", 0, "", "", "", ""},
       {false, "G", 0, 4, 4, "quarter", 0, "", "", "か", ""},
       {false, "A", 0, 4, 4, "quarter", 0, "start", "", "な", ""},
       {false, "A", 0, 4, 2, "eighth", 0, "stop", "", "", "begin"},
       {false, "C", 1, 5, 2, "eighth", 0, "start", "sharp", "さ", "end"}},
      {{false, "C", 1, 5, 4, "quarter", 0, "stop", "", "", ""},
       {true, "", 0, 0, 4, "quarter", 0, "", "", "", ""},
       {true, "", 0, 0, 8, "half", 0, "", "", "", ""}}};
  for (std::size_t m = 0; m < expected.size(); ++m) {
    ASSERT_EQ(measures[m].size(), expected[m].size()) << "measure " << m + 1;
    for (std::size_t i = 0; i < expected[m].size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "measure " << m + 1 << " piece " << i + 1);
      const Piece& got = measures[m][i];
      const Piece& want = expected[m][i];
      EXPECT_EQ(got.rest, want.rest);
      EXPECT_EQ(got.step, want.step);
      EXPECT_EQ(got.alter, want.alter);
      EXPECT_EQ(got.octave, want.octave);
      EXPECT_EQ(got.duration, want.duration);
      EXPECT_EQ(got.type, want.type);
      EXPECT_EQ(got.dots, want.dots);
      EXPECT_EQ(got.ties, want.ties);
      EXPECT_EQ(got.accidental, want.accidental);
      EXPECT_EQ(got.lyric, want.lyric);
      EXPECT_EQ(got.beam, want.beam);
    }
  }
  const pugi::xml_node last = doc.child("score-partwise").child("part").last_child();
  EXPECT_STREQ(last.child("barline").child_value("bar-style"), "light-heavy");
}

TEST(MusicXmlWriter, EveryGridKeepsBarSumsAndTiesALongNoteThroughEachBar) {
  for (int grid : {8, 16, 32}) {
    SCOPED_TRACE(grid);
    // A step is 20, 10 or 5 frames for the grids 8, 16 and 32, so frames 13 and 37 fall between
    // lines on each of them.
    testing::ExportProject p(800);
    addNote(p, 13, 37, 61, "あ");    // off the grid at both ends
    addNote(p, 37, 400, 61, "い");   // two and a half bars, touching あ
    addNote(p, 450, 456, 62, "う");  // shorter than a 16th
    const pugi::xml_document doc = parse(musicXmlText(p.project, 150.0, grid));
    expectSchemaOrder(doc);
    const auto measures = readMeasures(doc);
    const int divisions = grid / 4;
    EXPECT_EQ(doc.child("score-partwise")
                  .child("part")
                  .child("measure")
                  .child("attributes")
                  .child("divisions")
                  .text()
                  .as_int(),
              divisions);
    // Four quarters a bar: 8, 16 or 32 divisions for the three grids.
    expectBarSums(measures, 4 * divisions);
    // い is one tied chain from its first piece to its last, lyric on the first.
    int lyrics = 0;
    // The chain opens at the piece with the lyric い and closes at the first piece whose ties don't
    // end in "start". A tie broken early therefore leaves the count too low.
    int chainPieces = 0;
    bool inChain = false;
    for (const auto& measure : measures) {
      for (const Piece& piece : measure) {
        if (!piece.lyric.empty()) ++lyrics;
        if (piece.lyric == "い") inChain = true;
        if (inChain) {
          ++chainPieces;
          EXPECT_FALSE(piece.rest);
          if (chainPieces > 1) {
            EXPECT_TRUE(piece.ties.starts_with("stop")) << piece.ties;
            // The sharp of the first piece carries over the ties.
            EXPECT_EQ(piece.accidental, "");
          }
          if (!piece.ties.ends_with("start")) inChain = false;
        }
      }
    }
    EXPECT_EQ(lyrics, 3);
    // Frames 37..400 cross the bar lines at 160 and 320, so at least one piece lies in each of
    // three bars.
    EXPECT_GE(chainPieces, 3);
  }
}

TEST(MusicXmlWriter, ClefFromTheMedianNoteAndAnEmptyScoreIsOneMeasureRest) {
  struct Case {
    int midi;
    const char* sign;
    bool octaveDown;
  };
  // With a single note the median is that note, so each case picks its clef by one pitch.
  for (const Case& c : {Case{60, "G", false}, Case{55, "G", true}, Case{49, "F", false}}) {
    testing::ExportProject p(200);
    addNote(p, 40, 80, c.midi, "ら");
    const pugi::xml_document doc = parse(musicXmlText(p.project, 150.0));
    const pugi::xml_node clef = doc.child("score-partwise")
                                    .child("part")
                                    .child("measure")
                                    .child("attributes")
                                    .child("clef");
    EXPECT_STREQ(clef.child_value("sign"), c.sign) << c.midi;
    EXPECT_EQ(static_cast<bool>(clef.child("clef-octave-change")), c.octaveDown) << c.midi;
  }
  testing::ExportProject empty(100);
  const pugi::xml_document doc = parse(musicXmlText(empty.project, 96.5));
  // A project without syllables still gives a measure, filled by one rest marked as a
  // whole-measure rest, 16 divisions long.
  const pugi::xpath_node_set rests = doc.select_nodes("//note/rest[@measure='yes']");
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0].node().parent().child("duration").text().as_int(), 16);
  EXPECT_STREQ(doc.select_node("//sound").node().attribute("tempo").value(), "96.5");
}

// A sign holds until the bar line, so a natural is needed to cancel it, and a sharp to return.
// Each 20-frame note is one eighth and thus one piece, which lets the indices below follow the
// notes.
TEST(MusicXmlWriter, LaterNaturalAfterASharpInTheSameMeasureIsMarked) {
  testing::ExportProject p(400);
  addNote(p, 0, 20, 61, "か");     // C#4
  addNote(p, 20, 40, 60, "き");    // C4: natural
  addNote(p, 40, 60, 61, "く");    // C#4 again: sharp
  addNote(p, 160, 180, 61, "け");  // next measure: sharp again
  const auto measures = readMeasures(parse(musicXmlText(p.project, 150.0)));
  ASSERT_GE(measures.size(), 2u);
  EXPECT_EQ(measures[0][0].accidental, "sharp");
  EXPECT_EQ(measures[0][1].accidental, "natural");
  EXPECT_EQ(measures[0][2].accidental, "sharp");
  EXPECT_EQ(measures[1][0].accidental, "sharp");
}

// A piece that crosses a beat starts on one and fills whole beats as the rule
// allows: a whole, dotted half or half from beat 1, a half from beat 3, rests
// no dotted half. A measure rest crosses them all.
void expectCrossesBeatsAsAllowed(const Piece& piece, int position, int beat) {
  const int end = position + piece.duration;
  const bool measureRest = piece.rest && piece.type.empty();
  if (measureRest || position / beat == (end - 1) / beat) return;
  EXPECT_EQ(position % beat, 0) << "starts off the beat and crosses one";
  EXPECT_EQ(piece.duration % beat, 0) << "crosses a beat without filling it";
  const int beats = piece.duration / beat;
  const bool allowed = (position == 0 && beats >= 2 && !(piece.rest && beats == 3)) ||
                       (position == 2 * beat && beats == 2);
  EXPECT_TRUE(allowed) << beats << " beats from step " << position;
}

// Notes shorter than a beat that meet another in their beat are beamed; no
// other note is.
void expectBeamedWhereItSharesItsBeat(const std::vector<Piece>& measure, std::size_t i,
                                      int position, int beat) {
  auto beamable = [&](std::size_t k) {
    return k < measure.size() && !measure[k].rest && measure[k].duration < beat;
  };
  const int end = position + measure[i].duration;
  const bool sharesItsBeat =
      (i > 0 && beamable(i - 1) && (position - 1) / beat == position / beat) ||
      (beamable(i + 1) && end / beat == position / beat && end % beat != 0);
  if (!beamable(i)) {
    EXPECT_EQ(measure[i].beam, "");
  } else if (sharesItsBeat) {
    EXPECT_NE(measure[i].beam, "");
  }
}

// Follows the beams of one measure: each spans one beat, or plain eighths
// over half a bar.
class BeamSpanCheck {
 public:
  explicit BeamSpanCheck(int beat) : beat_(beat) {}
  void follow(const Piece& piece, int position) {
    if (piece.beam == "begin") {
      start_ = position;
      eighths_ = true;
    }
    if (!piece.beam.empty()) {
      eighths_ = eighths_ && piece.duration * 2 == beat_ && piece.dots == 0;
    }
    if (piece.beam != "end") return;
    const int end = position + piece.duration;
    EXPECT_TRUE(start_ / beat_ == (end - 1) / beat_ ||
                (eighths_ && start_ / (2 * beat_) == (end - 1) / (2 * beat_)))
        << "beam from step " << start_ << " to " << end << " (" << end - start_ << " steps)";
  }

 private:
  int beat_;
  int start_ = 0;
  bool eighths_ = true;
};

// Every piece crosses no beat unless it starts on one and fills whole beats
// as the rule allows; notes shorter than a quarter that share a beat are
// beamed, beams span a beat (plain eighths half a bar), and no other note is
// beamed. Returns the pieces checked.
std::size_t expectWrittenAtTheBeat(const std::vector<std::vector<Piece>>& measures, int beat) {
  std::size_t pieces = 0;
  for (std::size_t m = 0; m < measures.size(); ++m) {
    int position = 0;
    BeamSpanCheck beams(beat);
    const std::vector<Piece>& measure = measures[m];
    for (std::size_t i = 0; i < measure.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "measure " << m + 1 << " piece " << i + 1);
      expectCrossesBeatsAsAllowed(measure[i], position, beat);
      expectBeamedWhereItSharesItsBeat(measure, i, position, beat);
      beams.follow(measure[i], position);
      position += measure[i].duration;
      ++pieces;
    }
  }
  return pieces;
}

// A take sung on a sixteenth grid at 96 BPM, marked with one syllable per
// note and a short one (30 ms) at the start of every seventh note: the score
// keeps every syllable, once.
TEST(MusicXmlWriter, ATakeOnASixteenthGridKeepsEverySyllableAtTheBeat) {
  for (std::uint32_t seed : {1u, 2u}) {
    auto take = testing::makeGridSungTake(96.0, 60.0, seed);
    testing::ExportProject& p = *take;
    std::vector<std::string> sung;
    for (const ScoreNote& note : collectNotes(p.project)) {
      sung.push_back(cp932ToUtf8Lossy(note.lyric));
    }
    for (int grid : {8, 16, 32}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", grid " << grid);
      const MusicXmlScore score = musicXmlScore(p.project, 96.0, grid);
      const pugi::xml_document doc = parse(score.text);
      expectSchemaOrder(doc);
      const auto measures = readMeasures(doc);
      expectBarSums(measures, grid);
      std::string written;
      std::size_t lyrics = 0;
      std::size_t beamed = 0;
      for (const auto& measure : measures) {
        for (const Piece& piece : measure) {
          written += piece.lyric;
          lyrics += !piece.lyric.empty();
          beamed += !piece.beam.empty();
        }
      }
      std::string all;
      for (const std::string& lyric : sung) all += lyric;
      EXPECT_EQ(written, all);
      EXPECT_EQ(lyrics + score.mergedSeconds.size(), sung.size());
      const std::size_t pieces = expectWrittenAtTheBeat(measures, grid / 4);
      std::printf(
          "MusicXML, 96 BPM sixteenth-grid take seed %u, grid %d: %zu syllables, %zu written, "
          "%zu merged, %zu pieces, %zu beamed\n",
          seed, grid, sung.size(), lyrics, score.mergedSeconds.size(), pieces, beamed);
      if (grid >= 16) {
        EXPECT_TRUE(score.mergedSeconds.empty());
        EXPECT_GT(beamed, 0u);
      }
    }
  }
}

TEST(MusicXmlWriter, AMergedSyllableIsReportedWithItsPlace) {
  testing::ExportProject p(400);
  addNote(p, 40, 50, 60, "か");  // a sixteenth (10 frames at 150 BPM)
  addNote(p, 50, 52, 62, "な");  // 20 ms: no step to be had around it
  addNote(p, 52, 60, 64, "さ");
  testing::TempDir dir;
  const std::string path = dir.path("short.musicxml");
  const Outcome written = exportMusicXml(p.project, path, 150.0);
  ASSERT_TRUE(written);
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(testing::japaneseText(written.warnings[0]),
            path + ": グリッドより短い音節1個を隣の音符の歌詞にまとめました (0.50 秒)");
  const auto measures = readMeasures(parse(testing::readTextFile(path)));
  std::string lyrics;
  for (const Piece& piece : measures[0]) lyrics += piece.lyric;
  EXPECT_EQ(lyrics, "かなさ");
}

TEST(NotationGrid, QuantisingRoundsEndsNotLengthsAndGivesCollapsedNotesAStep) {
  const NotationGrid grid = notationGridOf(16);  // 120 ticks a step
  struct Case {
    const char* name;
    std::vector<TickNote> notes;
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    std::vector<int> kept;  // the midi numbers of the notes kept
  };
  const Case cases[] = {
      // 301..419 rounds to 3..3: it collapses and gets one step.
      {"ends round to the nearest line",
       {{59, 301, 60, ""}, {301, 419, 61, ""}},
       {{0, 3}, {3, 4}},
       {60, 61}},
      {"a collapsed note takes the gap",
       {{130, 170, 60, ""}, {600, 720, 61, ""}},
       {{1, 2}, {5, 6}},
       {60, 61}},
      {"it takes from the next note",
       {{130, 170, 60, ""}, {200, 400, 61, ""}},
       {{1, 2}, {2, 3}},
       {60, 61}},
      {"without a gap after it, it takes the gap before it",
       {{100, 170, 60, ""}, {150, 200, 61, ""}},
       {{0, 1}, {1, 2}},
       {60, 61}},
      {"without a gap, it takes a step from the longer previous note",
       {{0, 360, 60, ""}, {370, 400, 61, ""}, {400, 480, 62, ""}},
       {{0, 2}, {2, 3}, {3, 4}},
       {60, 61, 62}},
      {"or from the longer next note",
       {{0, 120, 60, ""}, {130, 170, 61, ""}, {170, 480, 62, ""}},
       {{0, 1}, {1, 2}, {2, 4}},
       {60, 61, 62}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> merged;
    const std::vector<GridNote> q = quantizeNotes(c.notes, grid, &merged);
    EXPECT_TRUE(merged.empty()) << c.name;
    ASSERT_EQ(q.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < q.size(); ++i) {
      EXPECT_EQ(q[i].startStep, c.expected[i].first) << c.name;
      EXPECT_EQ(q[i].endStep, c.expected[i].second) << c.name;
      EXPECT_EQ(q[i].midi, c.kept[i]) << c.name;
    }
  }
}

TEST(NotationGrid, ASyllableWithoutAStepToTakeJoinsItsNeighboursLyric) {
  const NotationGrid grid = notationGridOf(16);  // 120 ticks a step
  struct Case {
    const char* name;
    std::vector<TickNote> notes;
    std::vector<std::string> lyrics;
    std::vector<std::int64_t> merged;
  };
  const Case cases[] = {
      {"into the note before",
       {{0, 120, 60, "か"}, {125, 170, 61, "な"}, {175, 240, 62, "さ"}},
       {"かな", "さ"},
       {125}},
      {"the first into the note after",
       {{0, 50, 60, "か"}, {55, 120, 61, "な"}, {125, 240, 62, "さ"}},
       {"かな", "さ"},
       {0}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> merged;
    const std::vector<GridNote> q = quantizeNotes(c.notes, grid, &merged);
    std::vector<std::string> lyrics;
    lyrics.reserve(q.size());
    for (const GridNote& note : q) lyrics.push_back(note.lyric);
    EXPECT_EQ(lyrics, c.lyrics) << c.name;
    EXPECT_EQ(merged, c.merged) << c.name;
    for (std::size_t i = 1; i < q.size(); ++i)
      EXPECT_GE(q[i].startStep, q[i - 1].endStep) << c.name;
  }
}

TEST(NotationGrid, BeamsByTheBeatAndPlainEighthsByTheHalfBar) {
  const NotationGrid grid = notationGridOf(16);  // four steps a beat
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> notes;  // steps
    std::vector<std::string> beams;                            // of the note pieces, in order
  };
  const Case cases[] = {
      {"four eighths over beats 1 and 2",
       {{0, 2}, {2, 4}, {4, 6}, {6, 8}},
       {"begin", "continue", "continue", "end"}},
      {"an eighth each side of beat 2", {{2, 4}, {4, 6}}, {"begin", "end"}},
      {"not across the middle of the bar", {{6, 8}, {8, 10}}, {"", ""}},
      {"sixteenths keep to their beat",
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {6, 8}},
       {"begin", "continue", "continue", "end", "begin", "end"}},
      {"a dotted eighth and a sixteenth",
       {{0, 3}, {3, 4}, {4, 6}, {6, 8}},
       {"begin", "end", "begin", "end"}},
      {"a rest breaks the beam", {{0, 2}, {4, 5}, {5, 6}}, {"", "begin", "end"}},
      {"a quarter is never beamed", {{0, 4}, {4, 6}, {6, 8}}, {"", "begin", "end"}},
      {"eighths meet at beat 4 before a sixteenth", {{10, 12}, {12, 14}, {15, 16}}, {"", "", ""}},
      {"eighths meet at beat 4 with an eighth rest", {{10, 12}, {12, 14}}, {"begin", "end"}},
  };
  for (const Case& c : cases) {
    std::vector<GridNote> notes;
    for (const auto& [from, to] : c.notes) notes.push_back({from, to, 60, "か"});
    const std::vector<NotatedMeasure> measures = notateMeasures(notes, grid);
    std::vector<std::string> beams;
    for (const NotatedPiece& piece : measures[0].pieces) {
      if (!piece.rest) beams.emplace_back(piece.beam);
    }
    EXPECT_EQ(beams, c.beams) << c.name;
  }
}

// Lengths run from the longest down, with dotted values only where they fill whole steps: a dotted
// eighth is 3 steps on the 16th grid but would be 1.5 on the 8th grid, so it is absent there.
TEST(NotationGrid, NoteValuesOfEachGrid) {
  auto steps = [](int gridNote) {
    std::vector<int> out;
    for (const NoteValue& v : noteValues(notationGridOf(gridNote))) out.push_back(v.steps);
    return out;
  };
  EXPECT_EQ(steps(8), (std::vector<int>{8, 6, 4, 3, 2, 1}));
  EXPECT_EQ(steps(16), (std::vector<int>{16, 12, 8, 6, 4, 3, 2, 1}));
  EXPECT_EQ(steps(32), (std::vector<int>{32, 24, 16, 12, 8, 6, 4, 3, 2, 1}));
}

TEST(MusicXmlWriter, AFailedWriteNamesTheFileAndTheReason) {
  auto p = makeTwoBars();
  testing::TempDir dir;
  const std::string path = dir.path("no/such/folder/score.musicxml");
  const Outcome result = exportMusicXml(p->project, path, 150.0);
  EXPECT_FALSE(result);
  ASSERT_TRUE(result.notice);
  EXPECT_EQ(testing::japaneseText(*result.notice),
            "MusicXMLファイルを作成できません: " + path + " (No such file or directory)");
  EXPECT_EQ(testing::japaneseCaption(*result.notice), "Talvoro");
  EXPECT_TRUE(exportMusicXml(p->project, dir.path("score.musicxml"), 150.0));
}

}  // namespace
}  // namespace talvoro
