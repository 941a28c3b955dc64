#include "quality/quality_floors.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/number_text.h"

namespace talvoro::quality {

namespace {

using Key = std::pair<std::string, std::string>;  // take, metric

std::map<Key, double> boundsByKey(const QualityFloors& floors) {
  std::map<Key, double> keyed;
  for (const QualityBound& b : floors.bounds) keyed[{b.take, b.metric}] = b.bound;
  return keyed;
}

// The parts one after the other.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

std::string lineFailure(const std::string& path, int lineNumber, std::string_view reason) {
  return joined({path, ":", std::to_string(lineNumber), ": ", reason});
}

// Compared with the figure as the table prints it, so that a bound written at
// 0.01 holds exactly the value the row shows.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }

}  // namespace

QualityFloors readFloors(const std::string& path) {
  QualityFloors floors;
  std::ifstream in(path);
  if (!in) {
    floors.failure = path + ": cannot be opened";
    return floors;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    QualityBound bound;
    std::string value;
    if (!std::getline(fields, bound.take, '\t') || !std::getline(fields, bound.metric, '\t') ||
        !std::getline(fields, value, '\t')) {
      floors.failure = lineFailure(path, lineNumber, "expected take<TAB>metric<TAB>bound");
      return floors;
    }
    if (!isFloorMetric(bound.metric)) {
      floors.failure =
          lineFailure(path, lineNumber, joined({"unknown metric \"", bound.metric, "\""}));
      return floors;
    }
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, bound.bound);
    if (error != std::errc() || ptr != end || !std::isfinite(bound.bound)) {
      floors.failure =
          lineFailure(path, lineNumber, joined({"the bound \"", value, "\" is not a number"}));
      return floors;
    }
    floors.bounds.push_back(std::move(bound));
  }
  return floors;
}

std::vector<std::string> checkFloors(const QualityFloors& floors,
                                     const std::vector<QualityRow>& rows) {
  std::vector<std::string> breaks;
  std::map<std::string, const QualityRow*> byTake;
  for (const QualityRow& row : rows) byTake[row.take] = &row;
  const std::map<Key, double> keyed = boundsByKey(floors);
  for (const auto& [key, bound] : keyed) {
    const auto& [take, metric] = key;
    const auto row = byTake.find(take);
    if (row == byTake.end()) {
      breaks.push_back(joined({take, ": the floors hold a take the report did not measure"}));
      continue;
    }
    const std::optional<bool> isFloor = isFloorMetric(metric);
    if (!isFloor) {
      breaks.push_back(joined({take, ": unknown metric \"", metric, "\""}));
      continue;
    }
    const std::optional<double> figure = row->second->figure(metric);
    if (!figure) {
      // A take left with too few octave errors has nothing for the bound to hold.
      breaks.push_back(joined({take, " ", metric,
                               metric == "octave_fixed"
                                   ? ": no figure (fewer than 20 octave errors before the check)"
                                   : ": no figure (not analysed, or no frame truth)"}));
      continue;
    }
    const bool floor = *isFloor;
    const double value = rounded(*figure);
    if (floor ? value < bound : value > bound) {
      breaks.push_back(
          joined({take, " ", metric, " ", fixedText(*figure, 4),
                  floor ? " below its floor " : " above its ceiling ", fixedText(bound, 2)}));
    }
  }
  for (const QualityRow& row : rows) {
    for (const std::string& metric : metricNames()) {
      if (row.figure(metric) && !keyed.contains({row.take, metric})) {
        breaks.push_back(joined({row.take, " ", metric, ": no bound in the floors file"}));
      }
    }
  }
  return breaks;
}

std::vector<QualityBound> tightenedBounds(const QualityFloors& floors,
                                          const std::vector<QualityRow>& rows) {
  const std::map<Key, double> keyed = boundsByKey(floors);
  std::vector<QualityBound> bounds;
  for (const QualityRow& row : rows) {
    for (const std::string& metric : metricNames()) {
      const std::optional<double> figure = row.figure(metric);
      if (!figure) continue;
      const bool floor = *isFloorMetric(metric);
      const double hundredths = rounded(*figure) * 100.0;
      double bound = (floor ? std::floor(hundredths) : std::ceil(hundredths)) / 100.0;
      const auto old = keyed.find({row.take, metric});
      if (old != keyed.end())
        bound = floor ? std::max(bound, old->second) : std::min(bound, old->second);
      bounds.push_back({row.take, metric, bound});
    }
  }
  // A bound the rows give no figure for (a take not measured or not
  // analysed) stays as it was, so that the check still asks for it.
  std::map<Key, bool> written;
  for (const QualityBound& b : bounds) written[{b.take, b.metric}] = true;
  for (const QualityBound& b : floors.bounds) {
    if (!written.contains({b.take, b.metric})) bounds.push_back(b);
  }
  return bounds;
}

std::string formatFloors(const std::vector<QualityBound>& bounds) {
  std::string text =
      "# take<TAB>metric<TAB>bound: the quality report's floors (onset_f, note_f, lyric_note_f,\n"
      "# plain_note_f, fixed_note_f; octave_fixed in percent) and ceilings (gpe_rise in\n"
      "# percentage points, correct_changed in percent). Only ever tighten them: raise a floor\n"
      "# (lower a ceiling) when a change lifts its row.\n";
  for (const QualityBound& b : bounds) {
    text += joined({b.take, "\t", b.metric, "\t", fixedText(b.bound, 2), "\n"});
  }
  return text;
}

}  // namespace talvoro::quality
