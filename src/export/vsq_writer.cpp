#include "export/vsq_writer.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "export/export_file.h"
#include "export/kana_phoneme_table.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

// One line from a format of at most two "%d"-style numbers.
template <typename... Numbers>
std::string formatted(const char* format, Numbers... numbers) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<int>(numbers)...);
  return text;
}

// A lyric is written inside double quotes on one line; control bytes (which
// would break the line) become '?'. CP932 trail bytes are never below 0x40.
std::string quotedLyricText(std::string_view lyric) {
  std::string text(lyric);
  for (char& c : text) {
    // Plain char may be signed, and a byte of 0x80 or above would then be negative and pass as
    // below 0x20, turning double-byte lyrics into question marks.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

// Appends lines until the text is past the limit, then drops the rest. The check comes before the
// append, so the text can run over by its last line; that excess makes vsqVoiceTrack refuse it,
// while a text of exactly 1,190,000 bytes still fits.
class ScoreTextLines {
 public:
  explicit ScoreTextLines(SmfBuffer& buffer) : buffer_(buffer) {}
  void operator()(std::string_view line) {
    if (full()) return;
    buffer_.putLine(line);
  }
  bool full() const { return buffer_.overflowed() || buffer_.bytes().size() > vsqLargestTextBytes; }

 private:
  SmfBuffer& buffer_;
};

void putText(std::vector<std::uint8_t>& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

void putBytes(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) out.push_back(byte);
}

// The length 35 is written ahead of the events and is their fixed sum: 4 + 12 for the name, 7 for
// the tempo, 8 for the 4/4 time signature and 4 for the end of track. Changing an event's size
// means changing this number.
std::vector<std::uint8_t> masterTrack(double quartersPerMinute) {
  std::vector<std::uint8_t> out;
  putText(out, "MTrk");
  putBigEndian32(out, 35);
  putBytes(out, {0x00, 0xFF, 0x03, 0x0C});
  putText(out, "Master Track");
  const std::array<std::uint8_t, 7> tempo = scoreTempoEvent(quartersPerMinute);
  out.insert(out.end(), tempo.begin(), tempo.end());
  putBytes(out, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
  putBytes(out, {0x00, 0xFF, 0x2F, 0x00});
  return out;
}

}  // namespace

void appendVsqScoreText(const VoiceProject& project, const Score& score, SmfBuffer& buffer) {
  const ScoreSettings& vsq = vsqScoreSettings;
  ScoreTextLines line(buffer);
  for (const char* fixed :
       {"[Common]",       "Version=DSB301", "Name=Voice1",  "Color=181,162,123", "DynamicsMode=1",
        "PlayMode=1",     "[Master]",       "PreMeasure=4", "[Mixer]",           "MasterFeder=0",
        "MasterPanpot=0", "MasterMute=0",   "OutputMode=0", "Tracks=1",          "Feder0=0",
        "Panpot0=0",      "Mute0=0",        "Solo0=0",      "[EventList]",       "0=ID#0000"}) {
    line(fixed);
  }
  const auto noteCount = static_cast<std::int32_t>(score.notes.size());
  for (std::int32_t k = 1; k <= noteCount; ++k) {
    const ScoreNote& note = score.notes[static_cast<std::size_t>(k - 1)];
    line(formatted("%d=ID#%04d", frameTick(vsq, score, note.startFrame), k));
  }
  line(formatted("%d=EOS", frameTick(vsq, score, project.frameCount())));
  line("[ID#0000]");
  line("Type=Singer");
  line("IconHandle=h#0000");
  for (std::int32_t k = 1; k <= noteCount && !line.full(); ++k) {
    const ScoreNote& note = score.notes[static_cast<std::size_t>(k - 1)];
    line(formatted("[ID#%04d]", k));
    line("Type=Anote");
    line(formatted("Length=%d",
                   frameTick(vsq, score, note.endFrame) - frameTick(vsq, score, note.startFrame)));
    line(formatted("Note#=%d", note.noteIndex + midiNoteOfIndex0));
    line("Dynamics=64");
    line("PMBendDepth=0");
    line("PMBendLength=0");
    line("PMbPortamentoUse=0");
    line("DEMdecGainRate=0");
    line("DEMaccent=0");
    line(formatted("LyricHandle=h#%04d", k));
  }
  for (const char* fixed : {"[h#0000]", "IconID=$07010000", "IDS=Sael", "Original=0",
                            "Caption=", "Length=1", "Language=0", "Program=0"}) {
    line(fixed);
  }
  for (std::int32_t k = 1; k <= noteCount && !line.full(); ++k) {
    const ScoreNote& note = score.notes[static_cast<std::size_t>(k - 1)];
    const KanaPhonemeRow row = lookupKana(note.lyric);
    line(formatted("[h#%04d]", k));
    std::string handle = "L0=\"";
    handle += quotedLyricText(row.kana);
    handle += "\",\"";
    handle += row.phonemes;
    handle += "\",1.000000,";
    handle += row.tail;
    line(handle);
  }
  line("[PitchBendBPList]");
  for (const NoteSegment& segment : score.segments) {
    for (const CurvePoint& point : segment.bends) {
      if (line.full()) break;
      line(formatted("%d=%d", frameTick(vsq, score, point.frame), point.value));
    }
  }
  line("[PitchBendSensBPList]");
  for (const NoteSegment& segment : score.segments) {
    line(formatted("%d=%d", frameTick(vsq, score, segment.firstFrame),
                   segment.sensitivitySemitones));
  }
  line("[DynamicsBPList]");
  for (const NoteSegment& segment : score.segments) {
    for (const CurvePoint& point : segment.dynamics) {
      if (line.full()) break;
      line(formatted("%d=%d", frameTick(vsq, score, point.frame), point.value));
    }
  }
}

std::optional<std::vector<std::uint8_t>> vsqVoiceTrack(std::span<const std::uint8_t> text) {
  const std::size_t wholeChunks = text.size() / vsqChunkBytes;
  const std::size_t remainder = text.size() % vsqChunkBytes;
  // Rounds up: 119 bytes make one chunk, 120 make two, and an empty text makes none, leaving a
  // track with only its name and end.
  const std::size_t chunkCount = wholeChunks + (remainder != 0 ? 1 : 0);
  if (chunkCount > vsqLargestChunkCount) return std::nullopt;

  std::vector<std::uint8_t> events;
  putBytes(events, {0x00, 0xFF, 0x03, 0x06});
  putText(events, "Voice1");
  for (std::size_t c = 0; c < chunkCount; ++c) {
    const std::size_t first = c * vsqChunkBytes;
    const std::size_t length = std::min(vsqChunkBytes, text.size() - first);
    char prefix[16];
    // Four digits are enough for 0 to 9999, so the prefix is 8 bytes long, the 8 added to the
    // event length below.
    std::snprintf(prefix, sizeof prefix, "DM:%04d:", static_cast<int>(c));
    // Delta 0, text event, length (at most 127: one byte).
    putBytes(events, {0x00, 0xFF, 0x01, static_cast<std::uint8_t>(length + 8)});
    putText(events, prefix);
    events.insert(events.end(), text.begin() + static_cast<std::ptrdiff_t>(first),
                  text.begin() + static_cast<std::ptrdiff_t>(first + length));
  }
  putBytes(events, {0x00, 0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> track;
  track.reserve(events.size() + 8);
  putText(track, "MTrk");
  putBigEndian32(track, static_cast<std::uint32_t>(events.size()));
  track.insert(track.end(), events.begin(), events.end());
  return track;
}

bool vsqHoldsScore(const VoiceProject& project, double quartersPerMinute) {
  Score score = deriveScore(project, vsqScoreSettings);
  score.quartersPerMinute = quartersPerMinute;
  SmfBuffer buffer;
  appendVsqScoreText(project, score, buffer);
  return !buffer.overflowed() && vsqVoiceTrack(buffer.bytes()).has_value();
}

Outcome exportVsq(const VoiceProject& project, const std::string& path, double quartersPerMinute) {
  Score score = deriveScore(project, vsqScoreSettings);
  score.quartersPerMinute = quartersPerMinute;
  SmfBuffer buffer;
  appendVsqScoreText(project, score, buffer);

  const std::optional<std::vector<std::uint8_t>> voiceTrack = vsqVoiceTrack(buffer.bytes());
  if (!voiceTrack) {
    Outcome refused = Outcome::refused(scoreTextTooLongNotice());
    if (buffer.overflowed()) refused.warnings.push_back(SmfBuffer::overflowNotice());
    return refused;
  }
  constexpr std::uint8_t header[] = {'M',  'T',  'h',  'd',  0x00, 0x00, 0x00,
                                     0x06, 0x00, 0x01, 0x00, 0x02, 0x01, 0xE0};
  std::vector<std::uint8_t> file(std::begin(header), std::end(header));
  const std::vector<std::uint8_t> master = masterTrack(score.quartersPerMinute);
  file.insert(file.end(), master.begin(), master.end());
  file.insert(file.end(), voiceTrack->begin(), voiceTrack->end());
  return writeExportFile(buffer, path, file, MessageKind::vsqNotWritten);
}

}  // namespace talvoro
