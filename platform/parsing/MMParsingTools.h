#pragma once
// The host's SVG micro-syntax tools: document building, sibling walking and
// the number, list, rectangle and arc grammars of SVG 1.1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../dom/VyrIDOM.h"
#include "../math/VyrMath.h"

/// Coordinate modes of point lists.
namespace MM2D {
enum CoordinateMode : int { AbsoluteCoords = 0, RelativeCoords = 1 };
}

/// Unit types of "filterUnits", "primitiveUnits" and their kin.
enum VyrSVGUnitType : int { VYR_SVG_UNIT_UNKNOWN = 0, VYR_SVG_UNIT_USERSPACEONUSE = 1, VYR_SVG_UNIT_OBJECTBOUNDINGBOX = 2 };

/// feColorMatrix "type" values.
enum VyrSVGColorMatrixType : int {
  VYR_SVG_COLORMATRIX_UNKNOWN = 0,
  VYR_SVG_COLORMATRIX_MATRIX = 1,
  VYR_SVG_COLORMATRIX_SATURATE = 2,
  VYR_SVG_COLORMATRIX_HUEROTATE = 3,
  VYR_SVG_COLORMATRIX_LUMINANCETOALPHA = 4,
};

namespace MMParsingTools {

/// Parses XML text into a new DOM. iDialect names the vocabulary ("SVG").
/// Success gives status >= 0 and the document element; malformed XML gives
/// a negative status and a null element.
/// With opError, a failure also says why and where.
VyrDOMStatus BuildParser(const VyrUnicodeString& iText, const char* iDialect, VyrIDOMElement_var& oRoot,
                         VyrXMLParseError* opError = nullptr);
/// The same for the UTF-8 text of ioText from byte iFirst on, parsed where
/// it is: the DOM takes the text over and ioText is left empty. The text
/// must be valid UTF-8 (see VyrUnicodeString::ValidUTF8Prefix).
VyrDOMStatus BuildParser(std::string&& ioText, std::size_t iFirst, const char* iDialect, VyrIDOMElement_var& oRoot,
                         VyrXMLParseError* opError = nullptr);

/// The next sibling of iNode (null at the end, status VYR_DOM_NOTHING) and
/// its node name.
VyrDOMStatus GetNextNode(const VyrIDOMNode_var& iNode, VyrIDOMNode_var& oNext, VyrUnicodeString& oName);

/// The character data of iFirstChild and of its following text and CDATA
/// siblings; false when iFirstChild is null or holds no character data.
bool GetValue(const VyrIDOMNode_var& iFirstChild, VyrUnicodeString& oValue);

/// The general conversion of [iFirst, iLast), one number of the grammar
/// without a leading '+': correctly rounded, a number beyond the range of a
/// double refused, one too small for it read as 0.
bool ConvertNumberText(const char* iFirst, const char* iLast, double& oValue);

// Every blank is at most ' ', so the common byte, one above it, is told
// apart with one comparison.
inline bool IsSVGSpace(char iChar) {
  return static_cast<unsigned char>(iChar) <= ' ' &&
         (iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r');
}
inline bool IsSVGDigit(char iChar) { return static_cast<unsigned char>(iChar - '0') <= 9; }

/// The powers of ten a double holds exactly: every one up to 1e22.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The readers below that take kStopAhead never compare the cursor with
/// the end when it is true: their caller knows that a byte that ends every
/// number and separator (SVGEndsEveryToken) lies ahead of the cursor, so
/// no loop of theirs can reach the end first.
template <bool kStopAhead>
[[gnu::always_inline]] inline bool SVGWithin(const char* iCursor, const char* iEnd) {
  return kStopAhead || iCursor < iEnd;
}

/// Whether no number, separator or flag reader moves past iChar: neither a
/// digit, a blank, a sign, a point, a comma nor an exponent letter.
inline bool SVGEndsEveryToken(char iChar) {
  return !IsSVGDigit(iChar) && !IsSVGSpace(iChar) && iChar != '+' && iChar != '-' && iChar != '.' &&
         iChar != ',' && (iChar | 0x20) != 'e';
}

/// Tables of bytes for the number reader. goesOn marks what carries a
/// number on past its integer digits (its point and the exponent
/// letters), so that one load tells them from the separator or letter
/// that ends most numbers there; sign is the length of a leading sign.
inline constexpr struct SVGNumberByteTables {
  bool goesOn[256] = {};
  unsigned char sign[256] = {};
  constexpr SVGNumberByteTables() {
    for (unsigned char c : {'.', 'e', 'E'}) goesOn[c] = true;
    for (unsigned char c : {'+', '-'}) sign[c] = 1;
  }
} kSVGNumberBytes;

/// Adds the decimal digits from iCursor on to ioMantissa (which wraps past
/// 19 digits) and answers where they end.
template <bool kStopAhead = false>
[[gnu::always_inline]] inline const char* ReadSVGDigits(const char* iCursor, const char* iEnd,
                                                        std::uint64_t& ioMantissa) {
  for (; SVGWithin<kStopAhead>(iCursor, iEnd) && IsSVGDigit(*iCursor); ++iCursor)
    ioMantissa = ioMantissa * 10 + static_cast<std::uint64_t>(*iCursor - '0');
  return iCursor;
}

/// The whole number grammar at ioCursor, as ParseNumber below reads it:
/// exponents, long mantissas and the general conversion included.
bool ParseNumberInFull(const char*& ioCursor, const char* iEnd, double& oValue);

/// ParseNumber past a mantissa of at most 15 digits (iMantissa, of which
/// iFractionDigits after the point) that an 'e' or 'E' at iExponent
/// follows; ioCursor is still where the number begins. The exponent is read
/// on from there; what one exact scaling cannot give is read in full.
bool ParseNumberExponent(const char*& ioCursor, const char* iExponent, const char* iEnd, std::uint64_t iMantissa,
                         std::ptrdiff_t iFractionDigits, bool iNegative, double& oValue);

/// ParseNumberAt below, with kStopAhead as the readers above take it.
template <bool kStopAhead>
[[gnu::always_inline]] inline bool ReadSVGNumber(const char*& ioCursor, const char* iEnd, double& oValue) {
  // Most numbers of path data and attributes are a few digits with or
  // without a fraction. Up to 15 digits make an integer below 2^53, and a
  // division by an exact power of ten of at most 15 then rounds correctly.
  // An exponent is read on from where the digits end; more digits are read
  // in full from the start.
  constexpr std::ptrdiff_t kMaxDigits = 15;
  const char* p = ioCursor;
  if (!SVGWithin<kStopAhead>(p, iEnd)) return false;
  const bool negative = *p == '-';
  p += kSVGNumberBytes.sign[static_cast<unsigned char>(*p)];
  const char* const integerStart = p;
  std::uint64_t mantissa = 0;
  p = ReadSVGDigits<kStopAhead>(p, iEnd, mantissa);
  std::ptrdiff_t digits = p - integerStart;
  // An integer: no point, exponent nor division.
  if (!SVGWithin<kStopAhead>(p, iEnd) || !kSVGNumberBytes.goesOn[static_cast<unsigned char>(*p)]) {
    if (static_cast<std::size_t>(digits - 1) >= static_cast<std::size_t>(kMaxDigits))
      return digits != 0 && ParseNumberInFull(ioCursor, iEnd, oValue);
    const double value = static_cast<double>(static_cast<std::int64_t>(mantissa));
    oValue = negative ? -value : value;
    ioCursor = p;
    return true;
  }
  std::ptrdiff_t fractionDigits = 0;
  if (*p == '.') {
    const char* const fractionStart = ++p;
    p = ReadSVGDigits<kStopAhead>(p, iEnd, mantissa);
    fractionDigits = p - fractionStart;
    digits += fractionDigits;
  }
  // No digit (a letter, a separator, a lone sign or point) or too many: one
  // unsigned comparison tells both from the common case.
  if (static_cast<std::size_t>(digits - 1) >= static_cast<std::size_t>(kMaxDigits)) {
    if (digits == 0) return false;
    return ParseNumberInFull(ioCursor, iEnd, oValue);
  }
  // 'e' and 'E' are the only bytes that give 'e' with the case bit set.
  if (SVGWithin<kStopAhead>(p, iEnd) && (*p | 0x20) == 'e')
    return ParseNumberExponent(ioCursor, p, iEnd, mantissa, fractionDigits, negative, oValue);
  // Below 2^53 the signed conversion gives the same double, without the
  // unsigned one's check of the top bit.
  double value = static_cast<double>(static_cast<std::int64_t>(mantissa));
  if (fractionDigits > 0) value /= kExactPowersOfTen[fractionDigits];
  oValue = negative ? -value : value;
  ioCursor = p;
  return true;
}

/// ParseNumber below at a cursor that is not null, for readers that walk
/// their own cursor through a list. Always inlined: it is the innermost
/// step of every number list, and a call would cost as much as reading a
/// short number.
[[gnu::always_inline]] inline bool ParseNumberAt(const char*& ioCursor, const char* iEnd, double& oValue) {
  return ReadSVGNumber<false>(ioCursor, iEnd, oValue);
}

/// Reads one SVG number at ioCursor (leading white space is not skipped);
/// true and the cursor moved past it, false and the cursor unchanged (a
/// null cursor reads nothing). A number beyond the range of a double
/// ("1e400") does not read; one too small for it reads as 0. Every value
/// has the bits ConvertNumberText gives.
[[gnu::always_inline]] inline bool ParseNumber(const char*& ioCursor, const char* iEnd, double& oValue) {
  return ioCursor && ParseNumberAt(ioCursor, iEnd, oValue);
}

/// Reads a whole text as one number: blanks around it and a "px" suffix are
/// allowed, anything else fails.
bool ParseNumber(std::string_view iText, double& oValue);

/// The first byte at or after iCursor that is no blank (iCursor not null).
template <bool kStopAhead = false>
[[gnu::always_inline]] inline const char* PassSVGSpaces(const char* iCursor, const char* iEnd) {
  while (SVGWithin<kStopAhead>(iCursor, iEnd) && IsSVGSpace(*iCursor)) ++iCursor;
  return iCursor;
}

/// Past blanks, at most one delimiter and blanks again (iCursor not null).
/// With kStopAhead the delimiter must be the comma, which is no byte that
/// ends every separator.
template <bool kStopAhead = false>
[[gnu::always_inline]] inline const char* PassSVGSeparator(const char* iCursor, const char* iEnd,
                                                           char iDelimiter = ',') {
  iCursor = PassSVGSpaces<kStopAhead>(iCursor, iEnd);
  return SVGWithin<kStopAhead>(iCursor, iEnd) && *iCursor == iDelimiter ? PassSVGSpaces<kStopAhead>(iCursor + 1, iEnd)
                                                                        : iCursor;
}

/// Moves past white space; answers true while text remains.
inline bool SkipSVGSpaces(const char*& ioCursor, const char* iEnd) {
  if (!ioCursor) return false;
  ioCursor = PassSVGSpaces(ioCursor, iEnd);
  return ioCursor < iEnd;
}

/// Moves past white space, at most one delimiter and white space again;
/// answers true while text remains.
inline bool SkipSVGSpacesAndDelimiters(const char*& ioCursor, const char* iEnd, char iDelimiter = ',') {
  if (!ioCursor) return false;
  ioCursor = PassSVGSeparator(ioCursor, iEnd, iDelimiter);
  return ioCursor < iEnd;
}

/// Reads four numbers of a "viewBox" (comma or space separated).
bool ParseSVGRect(std::string_view iText, double& oX, double& oY, double& oWidth, double& oHeight);

/// Reads a list of coordinate pairs. An absolute pair comes back as (x, y),
/// or (x, iHeight - y) with iClockwise set. A relative pair comes back as the
/// offset it is, (dx, dy), or (dx, -dy) with iClockwise set: pairs are not
/// accumulated, the caller adds them to its current point. Fails for text
/// that is not a list of numbers; a trailing lone number is dropped. A pair
/// whose turned y is not finite does not read.
bool ParseSVGPointList(std::string_view iText, std::vector<VyrMathPoint2D>& oPoints, int iCoordinateMode,
                       bool iClockwise, double iHeight);
/// The same at a cursor, stopping at the first text that is not a number.
bool ParseSVGPointList(const char*& ioCursor, const char* iEnd, std::vector<VyrMathPoint2D>& oPoints,
                       int iCoordinateMode, bool iClockwise, double iHeight);

/// Reads one arc flag at ioCursor (not null): a single '0' or '1', which
/// may touch what follows; false and the cursor unchanged otherwise.
template <bool kStopAhead = false>
inline bool ParseSVGFlag(const char*& ioCursor, const char* iEnd, bool& oFlag) {
  if (!SVGWithin<kStopAhead>(ioCursor, iEnd) || (*ioCursor != '0' && *ioCursor != '1')) return false;
  oFlag = *ioCursor == '1';
  ++ioCursor;
  return true;
}

/// Reads the seven arguments of one arc segment; the flags may be written
/// without separators ("a1 1 0 00 10 10").
bool ParseSVGEllipticalArc(const char*& ioCursor, const char* iEnd, double& oRx, double& oRy, double& oRotation,
                           bool& oLargeArc, bool& oSweep, double& oX, double& oY);

VyrSVGUnitType StringToUnitType(std::string_view iText);
VyrSVGColorMatrixType StringToColorMatrixType(std::string_view iText);

/// Writes the text as UTF-8 to the file; false when the file cannot be written.
bool WriteXMLBufferToFile(const VyrUnicodeString& iText, const VyrUnicodeString& iPath);

}  // namespace MMParsingTools
