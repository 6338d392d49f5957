#include "MMParsingTools.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "../core/VyrCheck.h"
#include "../core/VyrDecimal.h"
#include "../dom/pugi/VyrPugiDOM.h"

namespace {

bool IsSVGSpace(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }
bool IsDigit(char iChar) { return iChar >= '0' && iChar <= '9'; }

const char* SkipDigits(const char* ipCursor, const char* iEnd) {
  while (ipCursor < iEnd && IsDigit(*ipCursor)) ++ipCursor;
  return ipCursor;
}

// Most numbers of a document are short decimals such as -12.375. With at
// most 15 digits and no exponent, the digits and the power of ten are both
// exact doubles, so one division gives the correctly rounded value without
// the general conversion.
bool ReadShortDecimal(const char* ipFirst, const char* iEnd, double& oValue) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = ipFirst;
  bool negative = p < iEnd && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int count = 0;
  int fraction = -1;  // digits after the point, -1 before it
  for (; p < iEnd; ++p) {
    if (*p == '.') {
      if (fraction >= 0) return false;
      fraction = 0;
      continue;
    }
    if (!IsDigit(*p) || ++count > 15) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    if (fraction >= 0) ++fraction;
  }
  double value = static_cast<double>(digits);
  if (fraction > 0) value /= kPowersOfTen[fraction];
  oValue = negative ? -value : value;
  return true;
}

// Keyword tables: one generic lookup, exact case.
template <class T, std::size_t N>
T LookupKeyword(const std::pair<std::string_view, T> (&iTable)[N], std::string_view iText, T iUnknown) {
  for (const auto& [keyword, value] : iTable)
    if (keyword == iText) return value;
  return iUnknown;
}

constexpr std::pair<std::string_view, VyrSVGUnitType> kUnitTypes[] = {
    {"userSpaceOnUse", VYR_SVG_UNIT_USERSPACEONUSE},
    {"objectBoundingBox", VYR_SVG_UNIT_OBJECTBOUNDINGBOX},
};

constexpr std::pair<std::string_view, VyrSVGColorMatrixType> kColorMatrixTypes[] = {
    {"matrix", VYR_SVG_COLORMATRIX_MATRIX},
    {"saturate", VYR_SVG_COLORMATRIX_SATURATE},
    {"hueRotate", VYR_SVG_COLORMATRIX_HUEROTATE},
    {"luminanceToAlpha", VYR_SVG_COLORMATRIX_LUMINANCETOALPHA},
};

// Reads one arc flag: a single '0' or '1', which may touch what follows.
bool ParseFlag(const char*& ioCursor, const char* iEnd, bool& oFlag) {
  if (ioCursor >= iEnd || (*ioCursor != '0' && *ioCursor != '1')) return false;
  oFlag = *ioCursor == '1';
  ++ioCursor;
  return true;
}

}  // namespace

namespace MMParsingTools {

VyrDOMStatus BuildParser(const VyrUnicodeString& iText, const char* /*iDialect*/, VyrIDOMElement_var& oRoot) {
  return VyrPugiParseDocument(iText.View(), oRoot);
}

VyrDOMStatus BuildParser(std::string&& ioText, std::size_t iFirst, const char* /*iDialect*/, VyrIDOMElement_var& oRoot) {
  return VyrPugiParseDocumentInPlace(std::move(ioText), iFirst, oRoot);
}

VyrDOMStatus GetNextNode(const VyrIDOMNode_var& iNode, VyrIDOMNode_var& oNext, VyrUnicodeString& oName) {
  oNext = nullptr;
  oName.Clear();
  if (!VYR_CHECK(iNode)) return VYR_DOM_E_FAIL;
  VyrDOMStatus status = iNode->getNextSibling(oNext);
  if (status < 0 || !oNext) return status < 0 ? status : VYR_DOM_NOTHING;
  status = oNext->getNodeName(oName);
  return status < 0 ? status : VYR_DOM_OK;
}

bool GetValue(const VyrIDOMNode_var& iFirstChild, VyrUnicodeString& oValue) {
  oValue.Clear();
  bool found = false;
  VyrUnicodeString part;
  // Comments and processing instructions between pieces of text are passed
  // over; an element ends the text.
  for (VyrIDOMNode_var node = iFirstChild; node;) {
    int type = 0;
    if (node->getNodeType(type) < 0 || type == VYR_DOM_ELEMENT_NODE) break;
    if (type == VYR_DOM_TEXT_NODE || type == VYR_DOM_CDATA_SECTION_NODE) {
      if (node->getNodeValue(part) < 0) break;
      oValue.Append(part);
      found = true;
    }
    VyrIDOMNode_var next;
    if (node->getNextSibling(next) < 0) break;
    node = std::move(next);
  }
  return found;
}

bool ParseNumber(const char*& ioCursor, const char* iEnd, double& oValue) {
  if (!ioCursor || ioCursor >= iEnd) return false;
  const char* start = ioCursor;
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* integerEnd = SkipDigits(p, iEnd);
  bool hasDigits = integerEnd > p;
  p = integerEnd;
  if (p < iEnd && *p == '.') {
    const char* fractionEnd = SkipDigits(p + 1, iEnd);
    // "5." is a number; a lone "." is not.
    if (hasDigits || fractionEnd > p + 1) {
      hasDigits = true;
      p = fractionEnd;
    }
  }
  if (!hasDigits) return false;
  if (p < iEnd && (*p == 'e' || *p == 'E')) {
    const char* digits = p + 1;
    if (digits < iEnd && (*digits == '+' || *digits == '-')) ++digits;
    const char* exponentEnd = SkipDigits(digits, iEnd);
    // An "e" without digits ("1em") belongs to what follows the number.
    if (exponentEnd > digits) p = exponentEnd;
  }
  // from_chars takes no leading '+'.
  const char* first = *start == '+' ? start + 1 : start;
  double value = 0.0;
  if (ReadShortDecimal(first, p, value)) {
    oValue = value;
    ioCursor = p;
    return true;
  }
  auto [end, ec] = std::from_chars(first, p, value);
  if (end != p) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too large fails; too small reads as zero.
    if (!VyrDecimalUnderflows(std::string_view(first, static_cast<std::size_t>(p - first)))) return false;
    value = *first == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc() || !std::isfinite(value)) {
    return false;
  }
  oValue = value;
  ioCursor = p;
  return true;
}

bool ParseNumber(std::string_view iText, double& oValue) {
  const char* cursor = iText.data();
  const char* end = cursor + iText.size();
  SkipSVGSpaces(cursor, end);
  double value = 0.0;
  if (!ParseNumber(cursor, end, value)) return false;
  if (end - cursor >= 2 && cursor[0] == 'p' && cursor[1] == 'x') cursor += 2;
  if (SkipSVGSpaces(cursor, end)) return false;
  oValue = value;
  return true;
}

bool SkipSVGSpaces(const char*& ioCursor, const char* iEnd) {
  if (!ioCursor) return false;
  while (ioCursor < iEnd && IsSVGSpace(*ioCursor)) ++ioCursor;
  return ioCursor < iEnd;
}

bool SkipSVGSpacesAndDelimiters(const char*& ioCursor, const char* iEnd, char iDelimiter) {
  if (!SkipSVGSpaces(ioCursor, iEnd)) return false;
  if (*ioCursor == iDelimiter) ++ioCursor;
  return SkipSVGSpaces(ioCursor, iEnd);
}

bool ParseSVGRect(std::string_view iText, double& oX, double& oY, double& oWidth, double& oHeight) {
  const char* cursor = iText.data();
  const char* end = cursor + iText.size();
  double values[4] = {};
  SkipSVGSpaces(cursor, end);
  for (int i = 0; i < 4; ++i) {
    if (i > 0) SkipSVGSpacesAndDelimiters(cursor, end);
    if (!ParseNumber(cursor, end, values[i])) return false;
  }
  if (SkipSVGSpaces(cursor, end)) return false;
  oX = values[0];
  oY = values[1];
  oWidth = values[2];
  oHeight = values[3];
  return true;
}

bool ParseSVGPointList(const char*& ioCursor, const char* iEnd, std::vector<VyrMathPoint2D>& oPoints,
                       int iCoordinateMode, bool iClockwise, double iHeight) {
  if (!ioCursor) return false;
  const char* cursor = ioCursor;
  const char* afterLastPair = nullptr;
  bool relative = iCoordinateMode == MM2D::RelativeCoords;
  SkipSVGSpaces(cursor, iEnd);
  double x = 0.0;
  double y = 0.0;
  while (ParseNumber(cursor, iEnd, x)) {
    SkipSVGSpacesAndDelimiters(cursor, iEnd);
    if (!ParseNumber(cursor, iEnd, y)) break;  // a lone number is left unread
    // A relative pair is an offset: the turn only changes its sign.
    if (iClockwise) y = relative ? -y : iHeight - y;
    // The turn may overflow (or the height be no number): such a pair
    // does not read.
    if (!std::isfinite(y)) break;
    oPoints.emplace_back(x, y);
    afterLastPair = cursor;
    SkipSVGSpacesAndDelimiters(cursor, iEnd);
  }
  if (!afterLastPair) return false;
  ioCursor = afterLastPair;
  return true;
}

bool ParseSVGPointList(std::string_view iText, std::vector<VyrMathPoint2D>& oPoints, int iCoordinateMode,
                       bool iClockwise, double iHeight) {
  const char* cursor = iText.data();
  const char* end = cursor + iText.size();
  std::vector<VyrMathPoint2D> points;
  ParseSVGPointList(cursor, end, points, iCoordinateMode, iClockwise, iHeight);
  // What may remain: a separator, a lone number and a separator.
  double lone = 0.0;
  SkipSVGSpacesAndDelimiters(cursor, end);
  if (ParseNumber(cursor, end, lone)) SkipSVGSpacesAndDelimiters(cursor, end);
  if (cursor < end) return false;
  oPoints = std::move(points);
  return true;
}

bool ParseSVGEllipticalArc(const char*& ioCursor, const char* iEnd, double& oRx, double& oRy, double& oRotation,
                           bool& oLargeArc, bool& oSweep, double& oX, double& oY) {
  if (!ioCursor) return false;
  const char* cursor = ioCursor;
  double rx = 0.0, ry = 0.0, rotation = 0.0, x = 0.0, y = 0.0;
  bool largeArc = false, sweep = false;
  // Each argument may be preceded by blanks and one comma, the first one
  // too, since records of one command may be separated by a comma.
  auto number = [&](double& oValue) {
    SkipSVGSpacesAndDelimiters(cursor, iEnd);
    return ParseNumber(cursor, iEnd, oValue);
  };
  auto flag = [&](bool& oFlag) {
    SkipSVGSpacesAndDelimiters(cursor, iEnd);
    return ParseFlag(cursor, iEnd, oFlag);
  };
  bool read = number(rx) && number(ry) && number(rotation) && flag(largeArc) && flag(sweep) && number(x) && number(y);
  if (!read) return false;
  oRx = rx;
  oRy = ry;
  oRotation = rotation;
  oLargeArc = largeArc;
  oSweep = sweep;
  oX = x;
  oY = y;
  ioCursor = cursor;
  return true;
}

VyrSVGUnitType StringToUnitType(std::string_view iText) {
  return LookupKeyword(kUnitTypes, iText, VYR_SVG_UNIT_UNKNOWN);
}

VyrSVGColorMatrixType StringToColorMatrixType(std::string_view iText) {
  return LookupKeyword(kColorMatrixTypes, iText, VYR_SVG_COLORMATRIX_UNKNOWN);
}

bool WriteXMLBufferToFile(const VyrUnicodeString& iText, const VyrUnicodeString& iPath) {
  if (iPath.IsEmpty()) return false;
  std::FILE* file = std::fopen(iPath.GetUTF8(), "wb");
  if (!file) return false;
  bool written = std::fwrite(iText.GetUTF8(), 1, iText.GetLength(), file) == iText.GetLength();
  return std::fclose(file) == 0 && written;
}

}  // namespace MMParsingTools
