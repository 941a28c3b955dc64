#pragma once
// Voice projects for the export tests, built in code: attached with a
// scripted host, a tracker whose output holds the frame
// count, tracks of that length and syllables set directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/smf_writer.h"
#include "export/vsq_writer.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"
#include "support/sung_line.h"
#include "support/synth_voice.h"

namespace talvoro::testing {

struct ExportProject {
  explicit ExportProject(std::int32_t frames);

  // Frames from..to-1.
  void setF0(std::int32_t from, std::int32_t to, float hz);
  void setVolume(std::int32_t from, std::int32_t to, std::int8_t volume);
  // Takes the first free slot; the lyric is UTF-8 and stored as CP932
  // (bytes CP932 cannot hold are kept as they are). Returns the slot.
  int addSyllable(std::int32_t start, std::int32_t end, const std::string& lyricUtf8);

  ScriptedHost host;
  VoiceProject project;
};

// 30 frames, one syllable "か" from frame 10 to 20; F0 0 then 220 Hz from
// frame 10 on; volume 0 then 50 from frame 10 on.
std::unique_ptr<ExportProject> makeWorkedExample();

// A long recording whose pitch and volume change at every frame, so that each
// frame adds a pitch-bend and a dynamics value.
std::unique_ptr<ExportProject> makeBusyProject(std::int32_t frames);

// 40 frames at 220 Hz (note index 24) but for frame 10, which lies just short
// of one semitone higher, so that its pitch bend rounds to a full +8192.
std::unique_ptr<ExportProject> makeFullUpwardBend();

// A generated take of `notes` at `rate`, imported as a recording (the real
// tracker and volume analysis run) from a WAV in `folder`, with one syllable
// per note on the frames nearest its times; lyrics cycle through か な さ た ら きゃ.
std::unique_ptr<ExportProject> makeSungTake(const std::vector<PlacedNote>& notes, double seconds,
                                            int rate, const std::string& folder);

// The same in the voice of sung_line.h: `recipe` sings `notes` (its own
// notes are replaced), written as a 16-bit WAV in `folder` and imported.
std::unique_ptr<ExportProject> makeSungLineTake(SungLineRecipe recipe,
                                                const std::vector<PlacedNote>& notes,
                                                const std::string& folder);

// Syllables only (no recording): `frames` frames, F0 220 Hz and volume 40
// throughout, one syllable per note on the frames nearest its times.
std::unique_ptr<ExportProject> makeMarkedNotes(const std::vector<PlacedNote>& notes,
                                               std::int32_t frames);

// Syllables only: the notes of metricNotes(bpm, seconds, seed) marked on
// 10 ms frames with their sung pitch (volume 40), lyrics cycling through
// か な さ た ら きゃ, and before every seventh note longer than 60 ms a
// 30 ms syllable あ cut from its start, as a quick onset gives.
std::unique_ptr<ExportProject> makeGridSungTake(double bpm, double seconds, std::uint32_t seed);

// The frame nearest to `seconds` in `project`.
std::int32_t frameNearest(const VoiceProject& project, double seconds);

// The projects every exported file of the read-back check comes from.
struct NamedProject {
  std::string name;
  std::function<std::unique_ptr<ExportProject>()> make;
};
std::vector<NamedProject> readBackProjects();

// The writers with their outcome shown through the fixture's host, as a
// front end shows it; true when the file was written.
inline bool exportSmfShown(ExportProject& p, const std::string& path) {
  return p.host.report(exportSmf(p.project, path));
}
inline bool exportVsqShown(ExportProject& p, const std::string& path) {
  return p.host.report(exportVsq(p.project, path));
}

}  // namespace talvoro::testing
