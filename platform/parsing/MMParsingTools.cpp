#include "MMParsingTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "../core/VyrCheck.h"
#include "../core/VyrDecimal.h"
#include "../dom/pugi/VyrPugiDOM.h"

namespace {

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

// The largest power of ten a double holds exactly.
constexpr std::ptrdiff_t kMaxExactPower = 22;

// An exact mantissa (at most 2^53) times an exact power of ten (scale
// within kMaxExactPower either way): one rounding, so the double is
// correctly rounded.
double ScaleExactly(std::uint64_t iMantissa, std::ptrdiff_t iScale) {
  const double value = static_cast<double>(iMantissa);
  if (iScale < 0) return value / MMParsingTools::kExactPowersOfTen[-iScale];
  return iScale > 0 ? value * MMParsingTools::kExactPowersOfTen[iScale] : value;
}

}  // namespace

namespace MMParsingTools {

VyrDOMStatus BuildParser(const VyrUnicodeString& iText, const char* /*iDialect*/, VyrIDOMElement_var& oRoot,
                         VyrXMLParseError* opError) {
  return VyrPugiParseDocument(iText.View(), oRoot, opError);
}

VyrDOMStatus BuildParser(std::string&& ioText, std::size_t iFirst, const char* /*iDialect*/, VyrIDOMElement_var& oRoot,
                         VyrXMLParseError* opError) {
  return VyrPugiParseDocumentInPlace(std::move(ioText), iFirst, oRoot, opError);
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

bool ConvertNumberText(const char* iFirst, const char* iLast, double& oValue) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(iFirst, iLast, value);
  if (end != iLast) return false;
  if (ec == std::errc::result_out_of_range) {
    if (!VyrDecimalUnderflows(std::string_view(iFirst, static_cast<std::size_t>(iLast - iFirst)))) return false;
    value = *iFirst == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc() || !std::isfinite(value)) {
    return false;
  }
  oValue = value;
  return true;
}

bool ParseNumberInFull(const char*& ioCursor, const char* iEnd, double& oValue) {
  static constexpr std::uint64_t kIntegerPowersOfTen[] = {1,         10,         100,         1000,
                                                          10000,     100000,     1000000,     10000000,
                                                          100000000, 1000000000, 10000000000, 100000000000,
                                                          1000000000000, 10000000000000, 100000000000000,
                                                          1000000000000000};
  constexpr int kMaxSignificantDigits = 19;  // what a 64-bit integer holds
  constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;

  const char* p = ioCursor;
  if (!p || p >= iEnd) return false;
  const char* const start = p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // One pass gathers the significant digits as an integer and the power of
  // ten it is scaled by; leading zeros are not significant. Past 19
  // significant digits the integer wraps and is of no use: the general
  // conversion then reads the number.
  std::uint64_t mantissa = 0;
  std::int64_t scale = 0;
  const char* const integerStart = p;
  while (p < iEnd && *p == '0') ++p;
  const char* significantStart = p;
  for (; p < iEnd && IsSVGDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  std::int64_t significant = p - significantStart;
  bool anyDigit = p > integerStart;
  if (p < iEnd && *p == '.') {
    const char* fraction = p + 1;
    const char* const fractionStart = fraction;
    if (mantissa == 0)
      while (fraction < iEnd && *fraction == '0') ++fraction;
    significantStart = fraction;
    for (; fraction < iEnd && IsSVGDigit(*fraction); ++fraction)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*fraction - '0');
    significant += fraction - significantStart;
    scale = fractionStart - fraction;
    // "5." is a number; a lone "." is not.
    anyDigit = anyDigit || fraction > fractionStart;
    if (anyDigit) p = fraction;
  }
  if (!anyDigit) return false;
  if (p < iEnd && (*p == 'e' || *p == 'E')) {
    const char* exponent = p + 1;
    const bool negativeExponent = exponent < iEnd && *exponent == '-';
    if (exponent < iEnd && (*exponent == '+' || *exponent == '-')) ++exponent;
    int value = 0;
    const char* exponentEnd = exponent;
    for (; exponentEnd < iEnd && IsSVGDigit(*exponentEnd); ++exponentEnd)
      if (value < 100000) value = value * 10 + (*exponentEnd - '0');
    // An "e" without digits ("1em") belongs to what follows the number.
    if (exponentEnd > exponent) {
      scale += negativeExponent ? -value : value;
      p = exponentEnd;
    }
  }
  if (significant <= kMaxSignificantDigits && mantissa <= kMaxExactMantissa) {
    // With an exact mantissa and an exact power of ten one multiplication
    // or division rounds correctly; a larger power still does while the
    // mantissa takes its excess as an exact integer.
    double value = 0.0;
    bool exact = true;
    if (mantissa == 0) {
      value = 0.0;
    } else if (scale >= -kMaxExactPower && scale <= kMaxExactPower) {
      value = ScaleExactly(mantissa, scale);
    } else if (scale > kMaxExactPower && scale - kMaxExactPower < 16 &&
               mantissa <= kMaxExactMantissa / kIntegerPowersOfTen[scale - kMaxExactPower]) {
      value = static_cast<double>(mantissa * kIntegerPowersOfTen[scale - kMaxExactPower]) *
              kExactPowersOfTen[kMaxExactPower];
    } else {
      exact = false;
    }
    if (exact) {
      oValue = negative ? -value : value;
      ioCursor = p;
      return true;
    }
  }
  // The conversion takes no leading '+'.
  if (!ConvertNumberText(*start == '+' ? start + 1 : start, p, oValue)) return false;
  ioCursor = p;
  return true;
}

bool ParseNumberExponent(const char*& ioCursor, const char* iExponent, const char* iEnd, std::uint64_t iMantissa,
                         std::ptrdiff_t iFractionDigits, bool iNegative, double& oValue) {
  constexpr std::ptrdiff_t kMaxExponentDigits = 4;
  const char* p = iExponent + 1;
  const bool negativeExponent = p < iEnd && *p == '-';
  if (p < iEnd && (*p == '+' || *p == '-')) ++p;
  const char* const digitsStart = p;
  std::ptrdiff_t exponent = 0;
  for (; p < iEnd && IsSVGDigit(*p); ++p) {
    if (p - digitsStart == kMaxExponentDigits) return ParseNumberInFull(ioCursor, iEnd, oValue);
    exponent = exponent * 10 + (*p - '0');
  }
  // An "e" without digits ("1em", "1e+") belongs to what follows the number.
  if (p == digitsStart) {
    p = iExponent;
    exponent = 0;
  }
  const std::ptrdiff_t scale = (negativeExponent ? -exponent : exponent) - iFractionDigits;
  // The mantissa is exact (below 2^53) and so is a power of ten up to
  // 1e22: one multiplication or division rounds correctly.
  double value = 0.0;
  if (iMantissa != 0) {
    if (scale < -kMaxExactPower || scale > kMaxExactPower) return ParseNumberInFull(ioCursor, iEnd, oValue);
    value = ScaleExactly(iMantissa, scale);
  }
  oValue = iNegative ? -value : value;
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
  cursor = PassSVGSpaces(cursor, iEnd);
  double x = 0.0;
  double y = 0.0;
  while (ParseNumberAt(cursor, iEnd, x)) {
    cursor = PassSVGSeparator(cursor, iEnd);
    if (!ParseNumberAt(cursor, iEnd, y)) break;  // a lone number is left unread
    // A relative pair is an offset: the turn only changes its sign.
    if (iClockwise) y = relative ? -y : iHeight - y;
    // The turn may overflow (or the height be no number): such a pair
    // does not read.
    if (!std::isfinite(y)) break;
    oPoints.emplace_back(x, y);
    afterLastPair = cursor;
    cursor = PassSVGSeparator(cursor, iEnd);
  }
  if (!afterLastPair) return false;
  ioCursor = afterLastPair;
  return true;
}

bool ParseSVGPointList(std::string_view iText, std::vector<VyrMathPoint2D>& oPoints, int iCoordinateMode,
                       bool iClockwise, double iHeight) {
  const char* cursor = iText.data();
  const char* end = cursor + iText.size();
  // A pair takes at least four bytes ("1 2 "): room for that many, up to a
  // bound, spares the short lists' regrowth without holding much for long ones.
  constexpr std::size_t kMaxReserved = 4096;
  std::vector<VyrMathPoint2D> points;
  points.reserve(std::min(iText.size() / 4 + 1, kMaxReserved));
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
    cursor = PassSVGSeparator(cursor, iEnd);
    return ParseNumberAt(cursor, iEnd, oValue);
  };
  auto flag = [&](bool& oFlag) {
    cursor = PassSVGSeparator(cursor, iEnd);
    return ParseSVGFlag(cursor, iEnd, oFlag);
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
