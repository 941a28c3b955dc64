#pragma once
// One row of the quality report: the figures of one take, by metric name,
// and the table they are printed in.
//
//   onset_f          onset F-measure of the proposals (no lyrics)      floor
//   note_f           note F-measure, onset and pitch (no lyrics)      floor
//   lyric_note_f     note F-measure with the true lyrics               floor
//   plain_note_f     note F-measure of the proposals pitched by the
//                    plain vote, as syllables the user marked          floor
//   fixed_note_f     note F-measure of the proposals made after the
//                    octave check (convert --fix-octaves)              floor
//   gpe_rise         gross pitch error after minus before the octave
//                    check, in percentage points                       ceiling
//   correct_changed  frames right before the check that it changed,
//                    in percent of those frames                        ceiling
//   octave_fixed     octave errors the check fixed, in percent of those
//                    before; only where there were at least 20         floor
//
// The octave figures exist only for a take with frame truth.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quality/take_measures.h"

namespace talvoro::quality {

// Octave errors a take needs before the share fixed is a figure of its own.
inline constexpr int fewestOctaveErrorsScored = 20;

struct QualityRow {
  std::string take;
  TakeMeasures measures;
  // The figure of `metric` (see above); nothing for an unknown metric or one
  // the take has no truth for.
  std::optional<double> figure(const std::string& metric) const;
};

// True for a metric held from below (a floor), false for one held from above
// (a ceiling); nothing for an unknown name.
std::optional<bool> isFloorMetric(const std::string& metric);
// Every metric, in the order of the table.
const std::vector<std::string>& metricNames();

void printTableHeader(std::FILE* out);
void printTableRow(std::FILE* out, const QualityRow& row);

}  // namespace talvoro::quality
