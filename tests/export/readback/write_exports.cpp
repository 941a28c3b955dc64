// Writes every read-back project as an SMF and a VSQ file into the folder
// given as the only argument, each with a JSON file of what the derivation
// produced and, for the VSQ, the score text as assembled. The independent
// reader (read_back_exports.py) checks the files against them. It also writes
// MusicXML scores of those projects, of a take sung on a sixteenth grid and of
// one sung without a beat, which scripts/check_musicxml_readers.py opens in two
// notation programs.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "export/musicxml_writer.h"
#include "export/smf_buffer.h"
#include "export/smf_writer.h"
#include "export/vsq_writer.h"
#include "export_fixtures.h"

namespace {

using namespace talvoro;

// Derives a score for each sample project twice, once with the SMF settings and once with the VSQ
// settings, and stores the derived values beside the exported file. expectations converts frames
// to ticks and uses pairs and triples to build the JSON arrays, which writeText saves. main gives
// each format a fresh project and gathers all results into one exit code.
std::string pairs(const std::vector<std::pair<std::int64_t, std::int64_t>>& values) {
  std::ostringstream out;
  out << "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The separator goes before each element but the first, since JSON allows no trailing comma;
    // an empty list gives [].
    out << (i ? ", " : "") << "[" << values[i].first << ", " << values[i].second << "]";
  }
  out << "]";
  return out.str();
}

std::string triples(const std::vector<std::array<std::int64_t, 3>>& values) {
  std::ostringstream out;
  out << "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out << (i ? ", " : "") << "[" << values[i][0] << ", " << values[i][1] << ", " << values[i][2]
        << "]";
  }
  out << "]";
  return out.str();
}

// Notes as (start tick, end tick, MIDI note), curves as (tick, value).
std::string expectations(const char* format, const Score& score, const ScoreSettings& settings,
                         std::int32_t frames) {
  std::vector<std::array<std::int64_t, 3>> notes;
  for (const ScoreNote& note : score.notes) {
    notes.push_back({frameTick(settings, score.secondsPerFrame, note.startFrame),
                     frameTick(settings, score.secondsPerFrame, note.endFrame),
                     note.noteIndex + 33});
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges, bends, dynamics;
  for (const NoteSegment& segment : score.segments) {
    ranges.emplace_back(frameTick(settings, score.secondsPerFrame, segment.firstFrame),
                        segment.sensitivitySemitones);
    for (const CurvePoint& p : segment.bends)
      bends.emplace_back(frameTick(settings, score.secondsPerFrame, p.frame), p.value);
    for (const CurvePoint& p : segment.dynamics) {
      dynamics.emplace_back(frameTick(settings, score.secondsPerFrame, p.frame), p.value);
    }
  }
  std::ostringstream out;
  out << "{\"format\": \"" << format
      << "\", \"endTick\": " << frameTick(settings, score.secondsPerFrame, frames)
      << ", \"notes\": " << triples(notes) << ", \"ranges\": " << pairs(ranges)
      << ", \"bends\": " << pairs(bends) << ", \"dynamics\": " << pairs(dynamics) << "}\n";
  return out.str();
}

// Binary mode keeps line ends as given. If the file can't be opened the write does nothing and the
// stream's state yields false.
bool writeText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (const testing::NamedProject& named : testing::readBackProjects()) {
    const std::string base = folder + "/" + named.name;
    {
      auto fixture = named.make();
      VoiceProject& project = fixture->project;
      const Score score = deriveScore(project, commonScoreSettings);
      ok = writeText(base + ".mid.json",
                     expectations("smf", score, commonScoreSettings, project.frameCount())) &&
           ok;
      ok = exportSmf(project, base + ".mid").done && ok;
    }
    {
      auto fixture = named.make();
      VoiceProject& project = fixture->project;
      const Score score = deriveScore(project, vsqScoreSettings);
      ok = writeText(base + ".vsq.json",
                     expectations("vsq", score, vsqScoreSettings, project.frameCount())) &&
           ok;
      std::string text;
      {
        SmfBuffer buffer;
        appendVsqScoreText(project, score, buffer);
        text.assign(buffer.bytes().begin(), buffer.bytes().end());
      }
      ok = writeText(base + ".vsq.txt", text) && ok;
      ok = exportVsq(project, base + ".vsq").done && ok;
    }
  }
  // Scores for the notation programs' check (check_musicxml_readers.py).
  for (const testing::NamedProject& named : testing::readBackProjects()) {
    auto fixture = named.make();
    ok =
        exportMusicXml(fixture->project, folder + "/" + named.name + ".musicxml", 150.0).done && ok;
  }
  for (int grid : {8, 16, 32}) {
    auto take = testing::makeGridSungTake(96.0, 40.0, 1);
    const std::string path = folder + "/grid_take_96bpm_" + std::to_string(grid) + ".musicxml";
    ok = exportMusicXml(take->project, path, 96.0, grid).done && ok;
  }
  // Sung without a beat: every rhythm the grid can give, ties over beats.
  for (int grid : {16, 32}) {
    auto take = testing::makeMarkedNotes(testing::freeNotes(40.0, 3), 4100);
    const std::string path = folder + "/free_take_" + std::to_string(grid) + ".musicxml";
    ok = exportMusicXml(take->project, path, 150.0, grid).done && ok;
  }
  if (!ok) std::fprintf(stderr, "an export or an expectation file failed\n");
  return ok ? 0 : 1;
}
