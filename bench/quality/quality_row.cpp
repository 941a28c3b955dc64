#include "quality/quality_row.h"

#include <array>

namespace talvoro::quality {

namespace {

struct MetricDirection {
  const char* name;
  bool floor;
};

constexpr std::array<MetricDirection, 8> metrics{{{"onset_f", true},
                                                  {"note_f", true},
                                                  {"lyric_note_f", true},
                                                  {"plain_note_f", true},
                                                  {"fixed_note_f", true},
                                                  {"gpe_rise", false},
                                                  {"correct_changed", false},
                                                  {"octave_fixed", true}}};

}  // namespace

std::optional<double> QualityRow::figure(const std::string& metric) const {
  if (!measures.analysed) return std::nullopt;
  if (metric == "onset_f") return measures.onsets.fMeasure();
  if (metric == "note_f") return measures.notes.fMeasure();
  if (metric == "lyric_note_f") return measures.lyricNotes.fMeasure();
  if (metric == "plain_note_f") return measures.plainNotes.fMeasure();
  if (metric == "fixed_note_f") return measures.fixedNotes.fMeasure();
  if (!measures.octaveCheckScored) return std::nullopt;
  const testing::FrameCheckScore& octave = measures.octaveCheck;
  if (metric == "gpe_rise") return octave.gpeAfterPercent() - octave.gpeBeforePercent();
  if (metric == "correct_changed") return octave.correctChangedPercent();
  if (metric == "octave_fixed" && octave.octaveErrorsBefore >= fewestOctaveErrorsScored) {
    return testing::FrameCheckScore::percentOf(octave.octaveErrorsFixed, octave.octaveErrorsBefore);
  }
  return std::nullopt;
}

std::optional<bool> isFloorMetric(const std::string& metric) {
  for (const MetricDirection& m : metrics) {
    if (metric == m.name) return m.floor;
  }
  return std::nullopt;
}

const std::vector<std::string>& metricNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    all.reserve(metrics.size());
    for (const MetricDirection& m : metrics) all.emplace_back(m.name);
    return all;
  }();
  return names;
}

void printTableHeader(std::FILE* out) {
  std::fprintf(
      out,
      "%-28s %5s %5s | %6s %6s %6s | %6s %6s %6s %6s | %8s | %6s %6s %6s %6s %6s %6s %5s %5s\n",
      "take", "notes", "prop", "on P", "on R", "on F", "note F", "lyr F", "plainF", "fix F",
      "onset ms", "GPE %", "after", "chg ok", "chg %", "oct", "fixed", "off", "after");
}

void printTableRow(std::FILE* out, const QualityRow& row) {
  const TakeMeasures& m = row.measures;
  if (!m.analysed) {
    std::fprintf(out, "%-28s not analysed: %s\n", row.take.c_str(), m.failure.c_str());
    return;
  }
  std::fprintf(out, "%-28s %5d %5d | %6.3f %6.3f %6.3f | %6.3f %6.3f %6.3f %6.3f | %+8.1f |",
               row.take.c_str(), m.notes.trueNotes, m.notes.estimated, m.onsets.precision(),
               m.onsets.recall(), m.onsets.fMeasure(), m.notes.fMeasure(), m.lyricNotes.fMeasure(),
               m.plainNotes.fMeasure(), m.fixedNotes.fMeasure(), m.onsets.medianOnsetErrorMs());
  if (m.octaveCheckScored) {
    const testing::FrameCheckScore& o = m.octaveCheck;
    std::fprintf(out, " %6.2f %6.2f %6d %6.2f %6d %6d %5d %5d\n", o.gpeBeforePercent(),
                 o.gpeAfterPercent(), o.correctChanged, o.correctChangedPercent(),
                 o.octaveErrorsBefore, o.octaveErrorsFixed, m.notesOffBefore, m.notesOffAfter);
  } else {
    std::fprintf(out, " %6s %6s %6s %6s %6s %6s %5s %5s\n", "-", "-", "-", "-", "-", "-", "-", "-");
  }
}

}  // namespace talvoro::quality
