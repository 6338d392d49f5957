#pragma once
// The white-space rule of text content.

#include <string>
#include <string_view>

/// Where a piece of character data stands in its text element.
struct SVGTextPiece {
  bool first = false;       ///< no node before it in its element
  bool last = false;        ///< no node after it
  bool preserve = false;    ///< the element's "xml:space" is "preserve"
  bool outermost = false;   ///< the element is a "text", not a "tspan"
};

/// Normalises one piece of character data: carriage returns go and tabs
/// become blanks; with "preserve" newlines become blanks. Otherwise newlines
/// go, an outermost element loses the leading blanks of its first piece and
/// the trailing blanks of its last, and every run of blanks becomes one.
std::string SVGNormaliseTextPiece(std::string_view iText, const SVGTextPiece& iPiece);
