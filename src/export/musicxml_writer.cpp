#include "export/musicxml_writer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "export/notation_grid.h"
#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr int voiceOohsProgram = 54;  // General MIDI, counted from 1

struct Spelling {
  char step;
  int alter;  // 0 or 1 (sharp)
  int octave;
};

// MIDI 61 has pitch class 1, which gives C with alter 1 in octave (61 - 1) / 12 - 1 = 4. The
// second modulo keeps the pitch class within 0 to 11 for negative numbers, so the arrays are never
// indexed below zero.
Spelling sharpSpelling(int midi) {
  static constexpr char steps[12] = {'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
  static constexpr int alters[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
  const int pc = ((midi % 12) + 12) % 12;
  return {steps[pc], alters[pc], (midi - pc) / 12 - 1};
}

// The text goes in raw; pugixml escapes characters such as & and < when the document is saved.
void addText(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(text.c_str());
}
void addNumber(pugi::xml_node parent, const char* name, long long value) {
  parent.append_child(name).text().set(value);
}

std::vector<TickNote> tickNotes(const Score& score) {
  std::vector<TickNote> notes;
  notes.reserve(score.notes.size());
  for (const ScoreNote& note : score.notes) {
    notes.push_back({frameTick(commonScoreSettings, score, note.startFrame),
                     frameTick(commonScoreSettings, score, note.endFrame),
                     note.noteIndex + midiNoteOfIndex0, cp932ToUtf8Lossy(note.lyric)});
  }
  return notes;
}

// Picks the clef from the median pitch, which a few very high or low notes hardly move. From 60 up
// it is a treble clef, from 50 to 59 a treble clef sounding an octave lower, and below that a bass
// clef.
void addClef(pugi::xml_node attributes, const std::vector<GridNote>& notes) {
  std::vector<int> pitches;
  pitches.reserve(notes.size());
  for (const GridNote& note : notes) pitches.push_back(note.midi);
  int median = 60;
  if (!pitches.empty()) {
    // For an even count this takes the upper of the two middle values: 55, 57, 62, 64 gives 62 and
    // a treble clef. Without notes the default of 60 stands.
    std::nth_element(pitches.begin(),
                     pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                     pitches.end());
    median = pitches[pitches.size() / 2];
  }
  pugi::xml_node clef = attributes.append_child("clef");
  if (median >= 60) {
    addText(clef, "sign", "G");
    addNumber(clef, "line", 2);
  } else if (median >= 50) {
    addText(clef, "sign", "G");
    addNumber(clef, "line", 2);
    addNumber(clef, "clef-octave-change", -1);
  } else {
    addText(clef, "sign", "F");
    addNumber(clef, "line", 4);
  }
}

void addFirstMeasureHead(pugi::xml_node measure, const NotationGrid& grid,
                         const std::vector<GridNote>& notes, double bpm) {
  pugi::xml_node attributes = measure.append_child("attributes");
  // One division is one grid step, which is why addPiece can write step counts as durations
  // without scaling them.
  addNumber(attributes, "divisions", grid.stepsPerQuarter);
  addNumber(attributes.append_child("key"), "fifths", 0);
  pugi::xml_node time = attributes.append_child("time");
  addNumber(time, "beats", 4);
  addNumber(time, "beat-type", 4);
  addClef(attributes, notes);

  pugi::xml_node direction = measure.append_child("direction");
  direction.append_attribute("placement") = "above";
  pugi::xml_node metronome = direction.append_child("direction-type").append_child("metronome");
  addText(metronome, "beat-unit", "quarter");
  addText(metronome, "per-minute", tempoText(bpm));
  // The metronome mark above is what a reader sees; this attribute sets the playback tempo.
  // pugixml copies the string, so the temporary may end with the statement.
  direction.append_child("sound").append_attribute("tempo") = tempoText(bpm).c_str();
}

// The accidental state of one measure: the alteration last shown for each
// step and octave.
class MeasureAccidentals {
 public:
  // The accidental to write for `spelling`, or nothing.
  const char* shown(const Spelling& spelling, bool tiedOver) {
    // The octave is part of the key, so a sharp on one C leaves the C an octave higher untouched.
    const std::pair<char, int> key{spelling.step, spelling.octave};
    const auto found = shown_.find(key);
    // A step not yet seen in the measure counts as natural, which holds because the key signature
    // is written with no sharps or flats.
    const int current = found == shown_.end() ? 0 : found->second;
    if (tiedOver) {
      // Carried over the bar line without a sign; later notes show it again.
      return nullptr;
    }
    // F sharp, F sharp, F in one octave gives "sharp", nothing, then "natural".
    shown_[key] = spelling.alter;
    if (spelling.alter == current) return nullptr;
    return spelling.alter == 1 ? "sharp" : "natural";
  }

 private:
  std::map<std::pair<char, int>, int> shown_;
};

void addPiece(pugi::xml_node measure, const NotatedPiece& piece, int barSteps,
              MeasureAccidentals& accidentals, bool firstInMeasure) {
  pugi::xml_node note = measure.append_child("note");
  if (piece.rest) {
    pugi::xml_node rest = note.append_child("rest");
    if (piece.measureRest) rest.append_attribute("measure") = "yes";
    addNumber(note, "duration", piece.measureRest ? barSteps : piece.steps);
    addNumber(note, "voice", 1);
    if (!piece.measureRest) {
      addText(note, "type", piece.value.type);
      for (int d = 0; d < piece.value.dots; ++d) note.append_child("dot");
    }
    return;
  }
  const Spelling spelling = sharpSpelling(piece.midi);
  pugi::xml_node pitch = note.append_child("pitch");
  addText(pitch, "step", std::string(1, spelling.step));
  if (spelling.alter != 0) addNumber(pitch, "alter", spelling.alter);
  addNumber(pitch, "octave", spelling.octave);
  addNumber(note, "duration", piece.steps);
  if (piece.tieStop) note.append_child("tie").append_attribute("type") = "stop";
  if (piece.tieStart) note.append_child("tie").append_attribute("type") = "start";
  addNumber(note, "voice", 1);
  addText(note, "type", piece.value.type);
  for (int d = 0; d < piece.value.dots; ++d) note.append_child("dot");
  if (const char* sign = accidentals.shown(spelling, piece.tieStop && firstInMeasure)) {
    addText(note, "accidental", sign);
  }
  if (*piece.beam != '\0') {
    pugi::xml_node beam = note.append_child("beam");
    beam.append_attribute("number") = "1";
    beam.text().set(piece.beam);
  }
  if (piece.tieStop || piece.tieStart) {
    pugi::xml_node notations = note.append_child("notations");
    if (piece.tieStop) notations.append_child("tied").append_attribute("type") = "stop";
    if (piece.tieStart) notations.append_child("tied").append_attribute("type") = "start";
  }
  if (!piece.lyric.empty()) {
    pugi::xml_node lyric = note.append_child("lyric");
    lyric.append_attribute("number") = "1";
    addText(lyric, "syllabic", "single");
    addText(lyric, "text", piece.lyric);
  }
}

// Collects the output in memory. pugixml may deliver the document in several chunks, so each call
// has to append.
struct StringWriter final : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

MusicXmlScore musicXmlScore(const VoiceProject& project, double bpm, int gridNote) {
  const NotationGrid grid =
      notationGridOf(isNotationGrid(gridNote) ? gridNote : defaultNotationGrid);
  Score score = deriveScore(project, commonScoreSettings);
  score.quartersPerMinute = bpm;
  std::vector<std::int64_t> mergedTicks;
  const std::vector<GridNote> notes = quantizeNotes(tickNotes(score), grid, &mergedTicks);
  const std::vector<NotatedMeasure> measures = notateMeasures(notes, grid);

  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  declaration.append_attribute("standalone") = "no";
  document.append_child(pugi::node_doctype)
      .set_value(
          "score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
          "\"http://www.musicxml.org/dtds/partwise.dtd\"");
  pugi::xml_node root = document.append_child("score-partwise");
  root.append_attribute("version") = "4.0";
  addText(root.append_child("work"), "work-title", scoreTitle(project));
  addText(root.append_child("identification").append_child("encoding"), "software", "Talvoro");

  pugi::xml_node scorePart = root.append_child("part-list").append_child("score-part");
  scorePart.append_attribute("id") = "P1";
  addText(scorePart, "part-name", "Voice");
  pugi::xml_node instrument = scorePart.append_child("score-instrument");
  instrument.append_attribute("id") = "P1-I1";
  addText(instrument, "instrument-name", "Voice");
  pugi::xml_node midi = scorePart.append_child("midi-instrument");
  midi.append_attribute("id") = "P1-I1";
  addNumber(midi, "midi-channel", 1);
  addNumber(midi, "midi-program", voiceOohsProgram);

  pugi::xml_node part = root.append_child("part");
  part.append_attribute("id") = "P1";
  for (std::size_t m = 0; m < measures.size(); ++m) {
    pugi::xml_node measure = part.append_child("measure");
    measure.append_attribute("number") = static_cast<unsigned long long>(m + 1);
    if (m == 0) addFirstMeasureHead(measure, grid, notes, bpm);
    MeasureAccidentals accidentals;
    bool first = true;
    for (const NotatedPiece& piece : measures[m].pieces) {
      addPiece(measure, piece, grid.stepsPerBar(), accidentals, first);
      first = false;
    }
    if (m + 1 == measures.size()) {
      pugi::xml_node barline = measure.append_child("barline");
      barline.append_attribute("location") = "right";
      addText(barline, "bar-style", "light-heavy");
    }
  }

  StringWriter writer;
  document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  MusicXmlScore result{std::move(writer.text), {}};
  const double secondsPerTick = 60.0 / (bpm * ticksPerQuarter);
  for (std::int64_t tick : mergedTicks) {
    result.mergedSeconds.push_back(static_cast<double>(tick) * secondsPerTick);
  }
  return result;
}

std::string musicXmlText(const VoiceProject& project, double bpm, int gridNote) {
  return musicXmlScore(project, bpm, gridNote).text;
}

namespace {

// The syllables shorter than the grid, by the seconds where each starts.
Notice mergedSyllablesNotice(const std::string& path, const std::vector<double>& seconds) {
  return {MessageKind::musicXmlSyllablesMerged,
          CaptionKind::program,
          Owner::mainWindow,
          {path, 0, {}, seconds}};
}

}  // namespace

Outcome exportMusicXml(const VoiceProject& project, const std::string& path, double bpm,
                       int gridNote) {
  const MusicXmlScore score = musicXmlScore(project, bpm, gridNote);
  Outcome outcome = writeExportText(path, score.text, MessageKind::musicXmlNotWritten);
  if (outcome && !score.mergedSeconds.empty()) {
    outcome.warnings.push_back(mergedSyllablesNotice(path, score.mergedSeconds));
  }
  return outcome;
}

}  // namespace talvoro
