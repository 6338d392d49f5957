#pragma once
// Keyword-to-number tables of the styling steps and their one lookup.

#include <span>
#include <string_view>

#include "core/VyrUnicodeString.h"

/// One keyword of a property and the host enumeration value it stands for.
struct SVGKeywordValue {
  std::string_view keyword;
  int value;
};

/// The row of the first keyword that matches iText by the host comparison
/// (ASCII case ignored), or null.
inline const SVGKeywordValue* SVGFindKeywordValue(std::span<const SVGKeywordValue> iTable, std::string_view iText) {
  VyrUnicodeString text(iText);
  for (const SVGKeywordValue& row : iTable)
    if (text.Compare(row.keyword) > 0) return &row;
  return nullptr;
}

/// True when iText matches one of the keywords by the host comparison.
inline bool SVGMatchesAnyKeyword(std::span<const std::string_view> iKeywords, std::string_view iText) {
  VyrUnicodeString text(iText);
  for (std::string_view keyword : iKeywords)
    if (text.Compare(keyword) > 0) return true;
  return false;
}

/// The row of the first keyword equal to iText byte for byte, or null.
inline const SVGKeywordValue* SVGFindExactKeywordValue(std::span<const SVGKeywordValue> iTable,
                                                       std::string_view iText) {
  for (const SVGKeywordValue& row : iTable)
    if (iText == row.keyword) return &row;
  return nullptr;
}
