#include "export_fixtures.h"
#include "support/track_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/notes_and_curves.h"
#include "platform/cp932.h"
#include "support/sung_line.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

ExportProject::ExportProject(std::int32_t frames) {
  project.tracks().restore(F0Params{}, frames, project.tracks().f0(), project.tracks().volume());
  project.tracks().setF0(std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
  project.tracks().setVolume(std::vector<std::int8_t>(static_cast<std::size_t>(frames), 0));
}

void ExportProject::setF0(std::int32_t from, std::int32_t to, float hz) {
  for (std::int32_t f = from; f < to; ++f)
    setF0At(project.tracks(), static_cast<std::size_t>(f), hz);
}

void ExportProject::setVolume(std::int32_t from, std::int32_t to, std::int8_t volume) {
  for (std::int32_t f = from; f < to; ++f)
    setVolumeAt(project.tracks(), static_cast<std::size_t>(f), volume);
}

int ExportProject::addSyllable(std::int32_t start, std::int32_t end, const std::string& lyricUtf8) {
  for (int slot = 0; slot < syllableSlotCount; ++slot) {
    if (project.syllables()[static_cast<std::size_t>(slot)].used()) continue;
    const std::string bytes = utf8ToCp932(lyricUtf8).value_or(lyricUtf8);
    Syllable syllable;
    syllable.startFrame = start;
    syllable.endFrame = end;
    std::memcpy(syllable.lyric.data(), bytes.data(),
                std::min(bytes.size(), syllable.lyric.size() - 1));
    project.syllables().put(static_cast<std::size_t>(slot), syllable);
    return slot;
  }
  return -1;
}

std::int32_t frameNearest(const VoiceProject& project, double seconds) {
  return static_cast<std::int32_t>(std::lround(seconds / project.secondsPerFrame()));
}

namespace {

void markNotes(ExportProject& take, const std::vector<PlacedNote>& notes) {
  // The 6 in i % 6 is the length of this list; change both together.
  static const char* const lyrics[] = {"か", "な", "さ", "た", "ら", "きゃ"};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    take.addSyllable(frameNearest(take.project, notes[i].startSeconds),
                     frameNearest(take.project, notes[i].endSeconds), lyrics[i % 6]);
  }
}

}  // namespace

std::unique_ptr<ExportProject> makeSungTake(const std::vector<PlacedNote>& notes, double seconds,
                                            int rate, const std::string& folder) {
  VoiceRecipe voice;
  voice.sampleRate = rate;
  voice.seconds = seconds;
  voice.f0 = notesF0(sungLine(notes), 0.04, 0.02, 5.5);
  voice.formants = vowelA();
  const std::string path = folder + "/take.wav";
  writeFile(path, synthVoiceWav(voice));

  // Starts with no frames because the import supplies the tracks. The notes are marked after it,
  // so that frameNearest works with the imported project's frame period. A failed import returns
  // null, which callers have to check.
  auto take = std::make_unique<ExportProject>(0);
  if (!take->project.importWave(path)) return nullptr;
  markNotes(*take, notes);
  return take;
}

std::unique_ptr<ExportProject> makeSungLineTake(SungLineRecipe recipe,
                                                const std::vector<PlacedNote>& notes,
                                                const std::string& folder) {
  recipe.notes.clear();
  for (const PlacedNote& note : notes) {
    recipe.notes.push_back({note.startSeconds, note.endSeconds, note.midi});
  }
  const std::string path = folder + "/line.wav";
  writeFile(path, sungLineWav(recipe));
  auto take = std::make_unique<ExportProject>(0);
  if (!take->project.importWave(path)) return nullptr;
  markNotes(*take, notes);
  return take;
}

std::unique_ptr<ExportProject> makeMarkedNotes(const std::vector<PlacedNote>& notes,
                                               std::int32_t frames) {
  auto take = std::make_unique<ExportProject>(frames);
  take->setF0(0, frames, 220.0f);
  take->setVolume(0, frames, 40);
  markNotes(*take, notes);
  return take;
}

std::unique_ptr<ExportProject> makeGridSungTake(double bpm, double seconds, std::uint32_t seed) {
  static const char* const lyrics[] = {"か", "な", "さ", "た", "ら", "きゃ"};
  const std::vector<PlacedNote> notes = metricNotes(bpm, seconds, seed);
  auto take =
      std::make_unique<ExportProject>(static_cast<std::int32_t>(std::lround(seconds * 100.0)) + 20);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::int32_t from = frameNearest(take->project, notes[i].startSeconds);
    const std::int32_t to = frameNearest(take->project, notes[i].endSeconds);
    const auto hz = static_cast<float>(440.0 * std::pow(2.0, (notes[i].midi - 69) / 12.0));
    take->setF0(from, to, hz);
    take->setVolume(from, to, 40);
    if (i % 7 == 3 && to - from > 6) {
      take->addSyllable(from, from + 3, "あ");
      from += 3;
    }
    take->addSyllable(from, to, lyrics[i % 6]);
  }
  return take;
}

std::unique_ptr<ExportProject> makeWorkedExample() {
  auto example = std::make_unique<ExportProject>(30);
  example->setF0(10, 30, 220.0f);
  example->setVolume(10, 30, 50);
  example->addSyllable(10, 20, "か");
  return example;
}

std::unique_ptr<ExportProject> makeBusyProject(std::int32_t frames) {
  auto busy = std::make_unique<ExportProject>(frames);
  for (std::int32_t f = 0; f < frames; ++f) {
    // A vibrato of about a semitone around 220 Hz and a volume that alternates.
    const float hz = 220.0f * std::pow(2.0f, 0.08f * static_cast<float>(f % 13 - 6) / 12.0f);
    setF0At(busy->project.tracks(), static_cast<std::size_t>(f), hz);
    setVolumeAt(busy->project.tracks(), static_cast<std::size_t>(f),
                static_cast<std::int8_t>(30 + f % 7));
  }
  // At most one note per slot.
  const std::int32_t noteFrames = std::max(100, frames / (syllableSlotCount - 10));
  for (std::int32_t start = 0;
       start + noteFrames < frames && start / noteFrames < syllableSlotCount; start += noteFrames) {
    busy->addSyllable(start + 5, start + noteFrames, "ら");
  }
  return busy;
}

std::unique_ptr<ExportProject> makeFullUpwardBend() {
  auto p = std::make_unique<ExportProject>(40);
  p->setF0(0, 20, 220.0f);
  float hz = 233.0f;
  while (semitonesAbove55(hz, invLn2) - 24.0f < 1.0f - 1.0f / 16384.0f) {
    hz = std::nextafter(hz, 1000.0f);
  }
  setF0At(p->project.tracks(), 10, hz);
  p->addSyllable(0, 20, "あ");
  return p;
}

std::vector<NamedProject> readBackProjects() {
  return {
      {"worked_example", makeWorkedExample},
      {"no_syllables",
       [] {
         auto p = std::make_unique<ExportProject>(50);
         p->setF0(0, 50, 330.0f);
         p->setVolume(0, 50, 40);
         return p;
       }},
      {"adjacent_and_gap",
       [] {
         auto p = std::make_unique<ExportProject>(200);
         p->setF0(0, 60, 220.0f);
         p->setF0(60, 120, 261.63f);
         p->setF0(120, 130, 600.0f);  // in the gap: widens the third note's range
         p->setF0(130, 190, 196.0f);
         for (std::int32_t f = 0; f < 200; ++f) {
           setVolumeAt(p->project.tracks(), static_cast<std::size_t>(f),
                       static_cast<std::int8_t>(f % 60));
         }
         p->addSyllable(10, 60, "あ");
         p->addSyllable(60, 120, "きゃ");
         p->addSyllable(140, 190, "カ");  // not in the table
         return p;
       }},
      {"unvoiced_note",
       [] {
         auto p = std::make_unique<ExportProject>(120);
         p->setF0(0, 40, 440.0f);
         p->setVolume(0, 120, 20);
         p->addSyllable(0, 40, "ん");
         p->addSyllable(50, 90, "っ");  // no voiced frame
         return p;
       }},
      {"busy", [] { return makeBusyProject(3000); }},
      {"full_upward_bend", makeFullUpwardBend},
      {"irregular_table",
       [] {
         auto p = std::make_unique<ExportProject>(80);
         p->setF0(0, 80, 300.0f);
         p->setVolume(0, 80, 25);
         p->addSyllable(5, 30, "さ");
         p->addSyllable(20, 40, "し");   // overlaps the one before
         p->addSyllable(25, 35, "す");   // inside the one before
         p->addSyllable(60, 120, "せ");  // ends past the tracks
         return p;
       }},
  };
}

}  // namespace talvoro::testing
