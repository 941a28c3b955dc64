#pragma once
// The floors file: the figures each take of the quality report may not fall
// below (or, for a ceiling metric, rise above). One bound a line,
// "take<TAB>metric<TAB>bound"; '#' starts a comment line. The file only ever
// tightens: a change that lifts a row raises its floors (lowers its ceilings)
// with it, so the figures cannot slide back unseen.

#include <string>
#include <vector>

#include "quality/quality_row.h"

namespace talvoro::quality {

struct QualityBound {
  std::string take;
  std::string metric;
  double bound = 0.0;
};

struct QualityFloors {
  std::vector<QualityBound> bounds;
  std::string failure;  // empty, or the file, the line and the reason
};

QualityFloors readFloors(const std::string& path);

// Every way the rows break the floors: a figure past its bound, a bound for a
// take or figure the report does not have, a row with a figure no bound holds.
// Empty when the rows hold.
std::vector<std::string> checkFloors(const QualityFloors& floors,
                                     const std::vector<QualityRow>& rows);

// The bounds today's rows allow, rounded to 0.01 in the safe direction (floors
// down, ceilings up), never looser than a bound already in `floors`; the
// bounds of `floors` the rows give no figure for come after them unchanged.
std::vector<QualityBound> tightenedBounds(const QualityFloors& floors,
                                          const std::vector<QualityRow>& rows);

// The floors file's text for `bounds`.
std::string formatFloors(const std::vector<QualityBound>& bounds);

}  // namespace talvoro::quality
