#pragma once
// A document's recording set up by hand, for fixtures that need an envelope,
// its geometry or a layout without importing a file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "project/recording.h"

namespace talvoro {

// Another geometry; the rows stay as they are.
inline void setGeometry(Recording& recording, const EnvelopeGeometry& geometry) {
  recording.setEnvelope(geometry, recording.envelopeMaxY(), recording.envelopeMinY());
}

// `columnCount` columns of `secondsPerColumn` each.
inline void setColumns(Recording& recording, std::int32_t columnCount, float secondsPerColumn) {
  EnvelopeGeometry geometry = recording.geometry();
  geometry.columnCount = columnCount;
  geometry.secondsPerColumn = secondsPerColumn;
  setGeometry(recording, geometry);
}

inline void setSecondsPerColumn(Recording& recording, float secondsPerColumn) {
  EnvelopeGeometry geometry = recording.geometry();
  geometry.secondsPerColumn = secondsPerColumn;
  setGeometry(recording, geometry);
}

// Every column of the geometry with the rows `maxRow` and `minRow` (65 and
// 65: silence).
inline void fillEnvelope(Recording& recording, std::uint8_t maxRow, std::uint8_t minRow) {
  const auto columns = static_cast<std::size_t>(std::max(recording.columnCount(), 0));
  recording.setEnvelope(recording.geometry(), std::vector<std::uint8_t>(columns, maxRow),
                        std::vector<std::uint8_t>(columns, minRow));
}

// One column's rows; a row given as -1 stays as it is.
inline void setColumnRows(Recording& recording, std::size_t column, std::int32_t maxRow,
                          std::int32_t minRow = -1) {
  std::vector<std::uint8_t> maxY = recording.envelopeMaxY();
  std::vector<std::uint8_t> minY = recording.envelopeMinY();
  if (maxRow >= 0) maxY[column] = static_cast<std::uint8_t>(maxRow);
  if (minRow >= 0) minY[column] = static_cast<std::uint8_t>(minRow);
  recording.setEnvelope(recording.geometry(), std::move(maxY), std::move(minY));
}

// The layout with another rate, as a recording sampled at `rate` has it.
inline void setSampleRate(Recording& recording, std::uint32_t rate) {
  WaveFormat format = recording.format();
  format.sampleRate = rate;
  recording.setLayout(format, recording.dataBytes());
}

}  // namespace talvoro
