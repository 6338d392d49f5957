#pragma once
// Element counts gathered while a document is interpreted.

#include <cstdint>

#include "core/VyrUnicodeString.h"

/// Indices of the counters, in the order their lines are written.
enum SVGStatisticsCounter : int {
  SVGStatCircles,
  SVGStatEllipses,
  SVGStatLines,
  SVGStatPolylines,
  SVGStatPolygons,
  SVGStatRectangles,
  SVGStatImages,
  SVGStatTexts,
  SVGStatPatterns,
  SVGStatDescriptions,
  SVGStatGradients,
  SVGStatSymbols,
  SVGStatMarkers,
  SVGStatHyperlinks,
  SVGStatCounterCount
};

/// Fourteen counters, one per element kind the handlers count.
struct SVGStatistics {
  std::int32_t counters[SVGStatCounterCount] = {};

  void Zero();
  /// Appends "<label><count>" for each counter above 0, in index order.
  void AppendLines(VyrListValVyrUnicodeString& ioLines) const;
};

/// Adds one to a counter of the record, when there is a record.
inline void SVGCount(SVGStatistics* iopStatistics, SVGStatisticsCounter iCounter) {
  if (iopStatistics) ++iopStatistics->counters[iCounter];
}
