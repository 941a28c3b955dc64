#include "quality/corpus_folder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace talvoro::quality {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) {
    if (!field.empty() && field.back() == '\r') field.pop_back();
    fields.push_back(field);
  }
  return fields;
}

std::optional<double> number(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A CSV file with a header: the rows as column name -> field. `failure`
// names the file, the line and the reason.
struct CsvTable {
  std::vector<std::map<std::string, std::string>> rows;
  std::string failure;
};

CsvTable readCsv(const fs::path& path, const std::vector<std::string>& required) {
  CsvTable table;
  std::ifstream in(path);
  if (!in) {
    table.failure = path.string() + ": cannot be opened";
    return table;
  }
  std::string line;
  if (!std::getline(in, line)) {
    table.failure = path.string() + ": empty, a header line was expected";
    return table;
  }
  const std::vector<std::string> header = splitFields(line);
  for (const std::string& column : required) {
    if (std::find(header.begin(), header.end(), column) == header.end()) {
      table.failure = path.string() + ": no column \"" + column + "\" in the header";
      return table;
    }
  }
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line == "\r") continue;
    const std::vector<std::string> fields = splitFields(line);
    if (fields.size() != header.size()) {
      table.failure = path.string() + ":" + std::to_string(lineNumber) + ": " +
                      std::to_string(fields.size()) + " fields, the header has " +
                      std::to_string(header.size());
      return table;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = fields[i];
    for (const std::string& column : required) {
      if (!number(row[column])) {
        table.failure = path.string() + ":" + std::to_string(lineNumber) + ": " + column +
                        " is not a number: \"" + row[column] + "\"";
        return table;
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string vowelOfTake(const std::string& name) {
  return name.find("ooh") != std::string::npos ? "う" : "あ";
}

// The truth rows, sorted by time, looked up by the nearest row.
FrameTruth nearestRowTruth(std::vector<std::pair<double, float>> rows) {
  std::sort(rows.begin(), rows.end());
  double step = 0.01;
  if (rows.size() >= 2) step = (rows.back().first - rows.front().first) / (rows.size() - 1);
  auto shared = std::make_shared<const std::vector<std::pair<double, float>>>(std::move(rows));
  return [shared, step](double seconds) -> float {
    const auto& table = *shared;
    const auto later =
        std::lower_bound(table.begin(), table.end(), std::pair<double, float>{seconds, -1e30f});
    float best = -1.0f;
    double distance = 0.5 * step + 1e-9;
    if (later != table.end() && later->first - seconds <= distance) {
      distance = later->first - seconds;
      best = later->second;
    }
    if (later != table.begin() && seconds - std::prev(later)->first <= distance) {
      best = std::prev(later)->second;
    }
    return best;
  };
}

}  // namespace

CorpusFolder readCorpusFolder(const std::string& folder) {
  CorpusFolder corpus;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    corpus.failure = folder + ": not a folder";
    return corpus;
  }
  std::vector<fs::path> recordings;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".wav") continue;
    fs::path notes = path;
    notes.replace_extension(".notes.csv");
    if (fs::exists(notes)) recordings.push_back(path);
  }
  if (error) {
    corpus.failure = folder + ": cannot be listed: " + error.message();
    return corpus;
  }
  if (recordings.empty()) {
    corpus.failure = folder + ": no take (NAME.wav with NAME.notes.csv)";
    return corpus;
  }
  std::sort(recordings.begin(), recordings.end());

  for (const fs::path& recording : recordings) {
    QualityTake take;
    take.name = recording.stem().string();
    take.recordingPath = recording.string();
    fs::path notesPath = recording;
    notesPath.replace_extension(".notes.csv");
    const CsvTable notes = readCsv(notesPath, {"onset", "offset", "midi"});
    if (!notes.failure.empty()) {
      corpus.failure = notes.failure;
      return corpus;
    }
    for (const auto& row : notes.rows) {
      TakeNote note;
      note.onsetSeconds = *number(row.at("onset"));
      note.offsetSeconds = *number(row.at("offset"));
      note.midi = *number(row.at("midi"));
      const auto kana = row.find("kana");
      note.lyric =
          kana != row.end() && !kana->second.empty() ? kana->second : vowelOfTake(take.name);
      take.notes.push_back(std::move(note));
    }
    std::sort(take.notes.begin(), take.notes.end(),
              [](const TakeNote& a, const TakeNote& b) { return a.onsetSeconds < b.onsetSeconds; });
    fs::path truthPath = recording;
    truthPath.replace_extension(".csv");
    if (fs::exists(truthPath)) {
      const CsvTable truth = readCsv(truthPath, {"time", "f0"});
      if (!truth.failure.empty()) {
        corpus.failure = truth.failure;
        return corpus;
      }
      std::vector<std::pair<double, float>> rows;
      for (const auto& row : truth.rows) {
        rows.emplace_back(*number(row.at("time")), static_cast<float>(*number(row.at("f0"))));
      }
      take.truth = nearestRowTruth(std::move(rows));
    }
    corpus.takes.push_back(std::move(take));
  }
  return corpus;
}

}  // namespace talvoro::quality
