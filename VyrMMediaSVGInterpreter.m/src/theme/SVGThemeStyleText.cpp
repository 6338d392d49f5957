/*
 * Finds a property's value in a style text and recognises the colour forms accepted for a gradient
 * stop. The results are positions or views into the text passed in, nothing is copied, so that
 * text must outlive them. Matching is exact: letter case counts in names, and a blank before the
 * colon rules a declaration out.
 */
#include "theme/SVGThemeStyleText.h"

namespace {

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

// Whether only blanks stand between the start of the text or the last ';'
// and iPosition.
bool StartsDeclaration(std::string_view iStyle, std::size_t iPosition) {
  while (iPosition > 0 && IsBlank(iStyle[iPosition - 1])) --iPosition;
  return iPosition == 0 || iStyle[iPosition - 1] == ';';
}

bool IsHexDigit(char iChar) {
  return (iChar >= '0' && iChar <= '9') || (iChar >= 'a' && iChar <= 'f') || (iChar >= 'A' && iChar <= 'F');
}

}  // namespace

bool SVGFindStyleValue(std::string_view iStyle, std::string_view iName, SVGStyleValueRange& oRange) {
  if (iName.empty()) return false;
  // A rejected match only moves the search on by one: for "color" in "stop-color:red;color:blue"
  // the hit at 5 follows a '-', the one at 15 is taken, and the range is 21 to 25.
  for (std::size_t at = iStyle.find(iName); at != std::string_view::npos; at = iStyle.find(iName, at + 1)) {
    const std::size_t colon = at + iName.size();
    if (colon >= iStyle.size() || iStyle[colon] != ':' || !StartsDeclaration(iStyle, at)) continue;
    oRange.first = colon + 1;
    const std::size_t end = iStyle.find(';', oRange.first);
    oRange.last = end == std::string_view::npos ? iStyle.size() : end;
    return true;
  }
  return false;
}

bool SVGIsHashColour(std::string_view iText) {
  if (iText.size() != 7 || iText[0] != '#') return false;
  for (char c : iText.substr(1))
    if (!IsHexDigit(c)) return false;
  return true;
}

bool SVGReadStopColour(std::string_view iValue, SVGStopColour& oColour) {
  // Resetting first means a failed read leaves no profile from an earlier call.
  oColour = SVGStopColour{};
  if (SVGIsHashColour(iValue)) return true;
  if (iValue.size() < 8 || !SVGIsHashColour(iValue.substr(0, 7)) || !IsBlank(iValue[7])) return false;
  std::string_view rest = iValue.substr(7);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  constexpr std::string_view kOpening = "icc-color(";
  // Blanks alone after the digits leave rest empty, which fails the first test before back() is
  // reached. A bare "icc-color(" fails the second, so the length below cannot wrap.
  if (rest.substr(0, kOpening.size()) != kOpening || rest.back() != ')') return false;
  rest = rest.substr(kOpening.size(), rest.size() - kOpening.size() - 1);
  const std::size_t comma = rest.find(',');
  if (comma == 0 || comma == std::string_view::npos || rest.find(')') != std::string_view::npos) return false;
  oColour.profile = rest.substr(0, comma);
  return true;
}
