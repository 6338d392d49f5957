#pragma once
// The host's SVG micro-syntax tools: document building, sibling walking and
// the number, list, rectangle and arc grammars of SVG 1.1.

#include <cstddef>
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
VyrDOMStatus BuildParser(const VyrUnicodeString& iText, const char* iDialect, VyrIDOMElement_var& oRoot);
/// The same for the UTF-8 text of ioText from byte iFirst on, parsed where
/// it is: the DOM takes the text over and ioText is left empty. The text
/// must be valid UTF-8 (see VyrUnicodeString::ValidUTF8Prefix).
VyrDOMStatus BuildParser(std::string&& ioText, std::size_t iFirst, const char* iDialect, VyrIDOMElement_var& oRoot);

/// The next sibling of iNode (null at the end, status VYR_DOM_NOTHING) and
/// its node name.
VyrDOMStatus GetNextNode(const VyrIDOMNode_var& iNode, VyrIDOMNode_var& oNext, VyrUnicodeString& oName);

/// The character data of iFirstChild and of its following text and CDATA
/// siblings; false when iFirstChild is null or holds no character data.
bool GetValue(const VyrIDOMNode_var& iFirstChild, VyrUnicodeString& oValue);

/// Reads one SVG number at ioCursor (leading white space is not skipped);
/// true and the cursor moved past it, false and the cursor unchanged. A
/// number beyond the range of a double ("1e400") does not read; one too
/// small for it reads as 0.
bool ParseNumber(const char*& ioCursor, const char* iEnd, double& oValue);
/// Reads a whole text as one number: blanks around it and a "px" suffix are
/// allowed, anything else fails.
bool ParseNumber(std::string_view iText, double& oValue);

/// Moves past white space; answers true while text remains.
bool SkipSVGSpaces(const char*& ioCursor, const char* iEnd);
/// Moves past white space, at most one delimiter and white space again;
/// answers true while text remains.
bool SkipSVGSpacesAndDelimiters(const char*& ioCursor, const char* iEnd, char iDelimiter = ',');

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

/// Reads the seven arguments of one arc segment; the flags may be written
/// without separators ("a1 1 0 00 10 10").
bool ParseSVGEllipticalArc(const char*& ioCursor, const char* iEnd, double& oRx, double& oRy, double& oRotation,
                           bool& oLargeArc, bool& oSweep, double& oX, double& oY);

VyrSVGUnitType StringToUnitType(std::string_view iText);
VyrSVGColorMatrixType StringToColorMatrixType(std::string_view iText);

/// Writes the text as UTF-8 to the file; false when the file cannot be written.
bool WriteXMLBufferToFile(const VyrUnicodeString& iText, const VyrUnicodeString& iPath);

}  // namespace MMParsingTools
