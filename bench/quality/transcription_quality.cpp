// The transcription quality report: for every take of the corpus folders
// given (NAME.wav + NAME.notes.csv, optionally the frame truth NAME.csv) and,
// with --generated, every condition of the project's own voice generator, one
// row of figures: the syllable proposals and the notes the export writes for
// them, with and without the true lyrics, and the octave check frame by frame.
// With --floors the rows are held to the committed floors file and the
// program fails when one falls below its floor.
//
//   build/release/bench/transcription_quality --generated --floors bench/transcription_floors.tsv
//   DIR

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "platform/worker_pool.h"
#include "quality/corpus_folder.h"
#include "quality/generated_takes.h"
#include "quality/quality_floors.h"
#include "quality/quality_row.h"
#include "support/wav_fixture.h"

namespace {

using namespace talvoro;
using namespace talvoro::quality;

struct ReportOptions {
  std::vector<std::string> folders;
  bool generated = false;
  std::string generatedDir;
  std::vector<std::string> takes;  // names holding one of these; all when empty
  std::string floors;
  std::string notesDir;
  std::string writeFloors;
  int threads = 0;
};

// NAME.proposed.csv and NAME.lyrics.csv: the notes the export writes, in the
// columns of the corpus's notes files, for any other scorer; NAME.plain.csv
// the proposals pitched by the plain vote, NAME.fixed.csv those made after
// the octave check.
bool writeNotes(const std::string& folder, const QualityRow& row) {
  const auto write = [&](const char* suffix, const std::vector<ExportedNote>& notes,
                         bool plain = false) {
    const std::string path = (std::filesystem::path(folder) / (row.take + suffix)).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "onset,offset,midi\n";
    for (const ExportedNote& n : notes) {
      out << fixedText(n.onsetSeconds, 4) << ',' << fixedText(n.offsetSeconds, 4) << ','
          << (plain ? n.plainMidi : n.midi) << '\n';
    }
    if (out.flush()) return true;
    std::fprintf(stderr, "transcription_quality: %s: cannot be written\n", path.c_str());
    return false;
  };
  return write(".proposed.csv", row.measures.exported) &&
         write(".lyrics.csv", row.measures.lyricExported) &&
         write(".plain.csv", row.measures.exported, true) &&
         write(".fixed.csv", row.measures.fixedExported);
}

bool wanted(const ReportOptions& options, const std::string& take) {
  if (options.takes.empty()) return true;
  for (const std::string& part : options.takes) {
    if (take.find(part) != std::string::npos) return true;
  }
  return false;
}

QualityRow measureRow(const QualityTake& take, WorkerPool& pool) {
  QualityRow row{take.name, measureTake(take, &pool)};
  printTableRow(stdout, row);
  std::fflush(stdout);
  return row;
}

// Measures the wanted takes of every corpus folder into `rows`; false when a
// folder could not be read (the others are measured all the same).
bool measureCorpusFolders(const ReportOptions& options, WorkerPool& pool,
                          std::vector<QualityRow>& rows) {
  bool read = true;
  for (const std::string& folder : options.folders) {
    const CorpusFolder corpus = readCorpusFolder(folder);
    if (!corpus.failure.empty()) {
      std::fprintf(stderr, "transcription_quality: %s\n", corpus.failure.c_str());
      read = false;
      continue;
    }
    for (const QualityTake& take : corpus.takes) {
      if (wanted(options, take.name)) rows.push_back(measureRow(take, pool));
    }
  }
  return read;
}

// Writes the wanted generated takes into their folder and measures them into
// `rows`; false when the folder cannot be made.
bool measureGeneratedTakes(const ReportOptions& options, WorkerPool& pool,
                           std::vector<QualityRow>& rows) {
  testing::TempDir temporary;
  const std::string folder =
      options.generatedDir.empty() ? temporary.path(".") : options.generatedDir;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    std::fprintf(stderr, "transcription_quality: cannot make the folder %s: %s\n", folder.c_str(),
                 made.message().c_str());
    return false;
  }
  for (const GeneratedCondition& condition : generatedConditions()) {
    if (!wanted(options, condition.name)) continue;
    rows.push_back(measureRow(writeGeneratedTake(condition, folder), pool));
  }
  return true;
}

// Whether every row was analysed, and its notes written where --notes-dir
// asks for them.
bool rowsAnalysedAndNotesWritten(const ReportOptions& options,
                                 const std::vector<QualityRow>& rows) {
  bool done = true;
  for (const QualityRow& row : rows) {
    done &= row.measures.analysed;
    if (!options.notesDir.empty() && row.measures.analysed) {
      done &= writeNotes(options.notesDir, row);
    }
  }
  return done;
}

// Writes the floors the rows reach (--write-floors); false when the file
// cannot be written.
bool writeReachedFloors(const std::string& path, const QualityFloors& floors,
                        const std::vector<QualityRow>& rows) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << formatFloors(tightenedBounds(floors, rows));
  if (out.flush()) return true;
  std::fprintf(stderr, "transcription_quality: %s: cannot be written\n", path.c_str());
  return false;
}

// Prints each floor a row breaks; true when every row holds its floors.
bool rowsHoldFloors(const std::string& path, const QualityFloors& floors,
                    const std::vector<QualityRow>& rows) {
  const std::vector<std::string> breaks = checkFloors(floors, rows);
  for (const std::string& b : breaks) std::fprintf(stderr, "floors: %s\n", b.c_str());
  if (breaks.empty()) {
    std::printf("every row holds its floors (%s)\n", path.c_str());
    return true;
  }
  std::fprintf(stderr, "floors: %zu broken (%s)\n", breaks.size(), path.c_str());
  return false;
}

int runReport(const ReportOptions& options) {
  QualityFloors floors;
  if (!options.floors.empty()) {
    floors = readFloors(options.floors);
    if (!floors.failure.empty()) {
      std::fprintf(stderr, "transcription_quality: %s\n", floors.failure.c_str());
      return 1;
    }
  }
  WorkerPool pool(options.threads > 0 ? options.threads : WorkerPool::processorCount());
  std::vector<QualityRow> rows;
  printTableHeader(stdout);
  bool failed = !measureCorpusFolders(options, pool, rows);
  if (options.generated && !measureGeneratedTakes(options, pool, rows)) return 1;
  failed |= !rowsAnalysedAndNotesWritten(options, rows);
  if (!options.writeFloors.empty())
    failed |= !writeReachedFloors(options.writeFloors, floors, rows);
  if (!options.floors.empty()) failed |= !rowsHoldFloors(options.floors, floors, rows);
  return failed ? 1 : 0;
}

int reportMain(int argc, char** argv) {
  CLI::App app{
      "Transcription quality report: proposals, exported notes and the octave check "
      "scored against known notes and frame truth, one row per take."};
  ReportOptions options;
  app.add_option("folders", options.folders, "corpus folders of NAME.wav + NAME.notes.csv")
      ->type_name("DIR");
  app.add_flag("--generated", options.generated, "add a row per condition of our own generator");
  app.add_option("--generated-dir", options.generatedDir,
                 "keep the generated takes in this folder (default: a temporary one)")
      ->type_name("DIR");
  app.add_option("--notes-out", options.notesDir,
                 "write each take's exported notes as NAME.proposed.csv and NAME.lyrics.csv, the "
                 "proposals pitched by the plain vote as NAME.plain.csv and those made after the "
                 "octave check as NAME.fixed.csv")
      ->type_name("DIR");
  auto* takes = app.add_option("--take", options.takes,
                               "measure only the takes whose name holds this (repeatable)")
                    ->type_name("PART")
                    ->allow_extra_args(false);
  app.add_option("--floors", options.floors, "fail when a row falls below these floors")
      ->type_name("FLOORS.tsv")
      ->excludes(takes);
  app.add_option("--write-floors", options.writeFloors,
                 "write the floors today's rows allow, never looser than --floors")
      ->type_name("FLOORS.tsv")
      ->excludes(takes);
  app.add_option("-j,--threads", options.threads, "threads of each analysis (default: all)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int shown = app.exit(error);
    return shown == 0 ? 0 : 2;  // --help is no failure
  }
  if (options.folders.empty() && !options.generated) {
    std::fprintf(stderr, "transcription_quality: give a corpus folder or --generated\n");
    return 2;
  }
  return runReport(options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return reportMain(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "transcription_quality: %s\n", error.what());
    return 1;
  }
}
