#include "export/smf_writer.h"

#include <algorithm>
#include <array>

#include "export/export_file.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr std::uint8_t noteOnStatus = 0x90;
constexpr std::uint8_t noteOffStatus = 0x80;
constexpr std::uint8_t controllerStatus = 0xB0;
constexpr std::uint8_t pitchBendStatus = 0xE0;
constexpr std::uint8_t velocity = 0x40;
constexpr std::uint8_t trackNameMeta = 0x03;
constexpr std::uint8_t lyricMeta = 0x05;
constexpr std::uint8_t timeSignatureMeta = 0x58;

// One channel event: the delta, then three bytes.
bool putEvent(SmfBuffer& buffer, std::uint32_t delta, std::uint8_t status, std::uint8_t data1,
              std::uint8_t data2) {
  // The event is put together first and appended in one call, so a full buffer cannot cut it in
  // the middle. Five delta bytes and three event bytes are the most it can need, hence the array
  // of 8.
  const VarLenBytes encoded = encodeVarLen(delta);
  std::array<std::uint8_t, 8> event{};
  std::copy(encoded.bytes, encoded.bytes + encoded.count, event.begin());
  event[encoded.count] = status;
  event[encoded.count + 1] = data1;
  event[encoded.count + 2] = data2;
  return buffer.putBytes(std::span(event.data(), encoded.count + 3));
}

// One meta event: the delta, FF, its type, the length and the data.
bool putMeta(SmfBuffer& buffer, std::uint32_t delta, std::uint8_t type,
             std::span<const std::uint8_t> data) {
  const VarLenBytes encodedDelta = encodeVarLen(delta);
  const VarLenBytes encodedLength = encodeVarLen(static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> event(encodedDelta.bytes, encodedDelta.bytes + encodedDelta.count);
  event.push_back(0xFF);
  event.push_back(type);
  event.insert(event.end(), encodedLength.bytes, encodedLength.bytes + encodedLength.count);
  event.insert(event.end(), data.begin(), data.end());
  return buffer.putBytes(event);
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint8_t dataByte(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

// The 14-bit event ends at 16383, so +8192 semitone-ranges is sent as 8191.
std::int32_t bendField(std::int32_t bendValue) {
  // Adding the range makes the field unsigned: no bend becomes 8192 and the lowest bend 0.
  return std::clamp(bendValue, -bendUnitsPerRange, bendUnitsPerRange - 1) + bendUnitsPerRange;
}

void appendSegment(const Score& score, const NoteSegment& segment, SmfBuffer& buffer, bool lyrics) {
  const ScoreNote& note = score.notes[segment.note];
  const std::uint8_t key = dataByte(note.noteIndex + midiNoteOfIndex0);
  putEvent(buffer, 0, controllerStatus, 0x65, 0x00);
  putEvent(buffer, 0, controllerStatus, 0x64, 0x00);
  // The range in semitones; a data byte carries at most 127.
  putEvent(buffer, 0, controllerStatus, 0x06, dataByte(segment.sensitivitySemitones));

  // Every event of a frame sits at the frame's tick; the delta of the first
  // one is the distance from the previous event.
  std::int32_t lastTick = frameTick(commonScoreSettings, score, segment.firstFrame);
  std::uint32_t pendingDelta = 0;
  auto bend = segment.bends.begin();
  auto dynamics = segment.dynamics.begin();
  for (std::int32_t f = segment.firstFrame; f < segment.endFrame; ++f) {
    const std::int32_t tick = frameTick(commonScoreSettings, score, f);
    pendingDelta += static_cast<std::uint32_t>(tick - lastTick);
    lastTick = tick;
    if (bend != segment.bends.end() && bend->frame == f) {
      const std::int32_t field = bendField(bend->value);
      putEvent(buffer, pendingDelta, pitchBendStatus, static_cast<std::uint8_t>(field & 0x7F),
               static_cast<std::uint8_t>(field >> 7));
      pendingDelta = 0;
      ++bend;
    }
    if (dynamics != segment.dynamics.end() && dynamics->frame == f) {
      putEvent(buffer, pendingDelta, controllerStatus, 0x0B, dataByte(dynamics->value));
      pendingDelta = 0;
      ++dynamics;
    }
    if (f == note.startFrame) {
      if (lyrics && !note.lyric.empty()) {
        putMeta(buffer, pendingDelta, lyricMeta, bytesOf(note.lyric));
        pendingDelta = 0;
      }
      putEvent(buffer, pendingDelta, noteOnStatus, key, velocity);
      pendingDelta = 0;
    }
  }
  const std::int32_t endTick = frameTick(commonScoreSettings, score, segment.endFrame);
  putEvent(buffer, pendingDelta + static_cast<std::uint32_t>(endTick - lastTick), noteOffStatus,
           key, velocity);
}

}  // namespace

void appendSmfTrackBody(const Score& score, SmfBuffer& buffer, const SmfLyrics* lyrics) {
  if (lyrics != nullptr) {
    putMeta(buffer, 0, trackNameMeta, bytesOf(lyrics->trackName));
    constexpr std::uint8_t fourFour[] = {4, 2, 24, 8};  // 4/4, a click per quarter
    putMeta(buffer, 0, timeSignatureMeta, fourFour);
  }
  buffer.putBytes(scoreTempoEvent(score.quartersPerMinute));
  for (const NoteSegment& segment : score.segments) {
    if (buffer.overflowed()) break;
    appendSegment(score, segment, buffer, lyrics != nullptr);
  }
}

namespace {

// The track body of `project` in `buffer`.
void appendProjectTrack(const VoiceProject& project, double quartersPerMinute, bool withLyrics,
                        SmfBuffer& buffer) {
  Score score = deriveScore(project, commonScoreSettings);
  score.quartersPerMinute = quartersPerMinute;
  // The recording's name; one CP932 cannot hold gives the program's.
  const SmfLyrics lyrics{utf8ToCp932(scoreTitle(project)).value_or("Talvoro")};
  appendSmfTrackBody(score, buffer, withLyrics ? &lyrics : nullptr);
}

}  // namespace

bool smfHoldsScore(const VoiceProject& project, double quartersPerMinute, bool withLyrics) {
  SmfBuffer buffer;
  appendProjectTrack(project, quartersPerMinute, withLyrics, buffer);
  return !buffer.overflowed();
}

Outcome exportSmf(const VoiceProject& project, const std::string& path, double quartersPerMinute,
                  bool withLyrics) {
  SmfBuffer buffer;
  appendProjectTrack(project, quartersPerMinute, withLyrics, buffer);

  const std::span<const std::uint8_t> body = buffer.bytes();
  std::vector<std::uint8_t> header = {'M',  'T',  'h',  'd',  0x00, 0x00, 0x00, 0x06, 0x00,
                                      0x00, 0x00, 0x01, 0x01, 0xE0, 'M',  'T',  'r',  'k'};
  putBigEndian32(header, static_cast<std::uint32_t>(body.size() + 4));
  constexpr std::uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
  std::vector<std::uint8_t> file = std::move(header);
  file.insert(file.end(), body.begin(), body.end());
  file.insert(file.end(), std::begin(endOfTrack), std::end(endOfTrack));
  return writeExportFile(buffer, path, file, MessageKind::smfNotWritten);
}

}  // namespace talvoro
