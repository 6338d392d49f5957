/*
 * Clears the element counters and writes them out as labelled lines, one index picking both
 * counter and label.
 */
#include "interpreter/SVGStatistics.h"

namespace {
// Same order as SVGStatisticsCounter: swapping two entries would mislabel their counts.
constexpr const char* kLabels[SVGStatCounterCount] = {
    "Circle count = ",      "Ellipse count = ",  "Line count = ",      "Polyline count = ",
    "Polygon count = ",     "Rectangle count = ", "Image count = ",     "Text count = ",
    "Pattern count = ",     "Description count = ", "Gradient count = ", "Symbol count = ",
    "Marker count = ",      "HyperLink count = ",
};
}  // namespace

void SVGStatistics::Zero() {
  for (auto& counter : counters) counter = 0;
}

void SVGStatistics::AppendLines(VyrListValVyrUnicodeString& ioLines) const {
  // With counters[6] at 3 the line reads "Image count = 3".
  for (int i = 0; i < SVGStatCounterCount; ++i)
    if (counters[i] > 0) ioLines.Append(VyrUnicodeString(kLabels[i]) + VyrUnicodeString::FormatInt(counters[i]).View());
}
