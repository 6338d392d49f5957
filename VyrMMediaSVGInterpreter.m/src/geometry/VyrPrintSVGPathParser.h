#pragma once
// Path data: the parser of one "d" attribute value.

#include <cstdint>
#include <limits>
#include <string_view>
class VyrPrtPathElt;

/// Reads path data onto a path element in one pass, one absolute segment
/// per piece drawn. Relative commands are resolved against the current point; with
/// the flip set every y becomes viewport height - y.
class VyrPrintSVGPathParser {
public:
  VyrPrintSVGPathParser(double iViewportWidth, double iViewportHeight, bool iFlip)
      : _viewportWidth(iViewportWidth), _viewportHeight(iViewportHeight), _flip(iFlip) {}

  /// Appends the segments of iText to the element. True when the text was
  /// read to its end or to a character that is not a command; false for a
  /// null element (failed check "o_pPathElt"), an empty text, data that does
  /// not begin with a move-to, or a segment that could not be made (failed
  /// check "pCommand", "pLineTo", "pCurveToCubic", "pCurveToQuad" or
  /// "pArcTo"). Segments appended before a failure stay. A piece whose
  /// points overflow to infinity (relative steps adding up past the range
  /// of a double) ends the data like a number that does not read: true,
  /// with the pieces before it.
  /// Reading stops, as at text that does not read, once the path's segments
  /// take more than the storage limit (SetStorageLimit; none by default).
  bool Parse(std::string_view iText, VyrPrtPathElt* iopPathElt) const;

  /// Bytes of segment storage a path may reach before reading stops.
  void SetStorageLimit(std::uint64_t iBytes) { _storageLimit = iBytes; }

  double GetViewportWidth() const { return _viewportWidth; }
  double GetViewportHeight() const { return _viewportHeight; }
  bool GetFlip() const { return _flip; }

private:
  double _viewportWidth;  // kept with the viewport; the data never needs it
  double _viewportHeight;
  bool _flip;
  std::uint64_t _storageLimit = std::numeric_limits<std::uint64_t>::max();
};
