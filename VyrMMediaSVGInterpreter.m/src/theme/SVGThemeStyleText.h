#pragma once
// The few fixed patterns the theme pass reads in a "style" text.

#include <cstddef>
#include <string_view>

/// Where the value of one property sits in a style text: from right after
/// "name:" to the next ';' or the end.
struct SVGStyleValueRange {
  std::size_t first = 0;
  std::size_t last = 0;  ///< one past the value
  std::size_t Length() const { return last - first; }
};

/// Finds the first declaration of iName: the name must begin the text or
/// follow a ';' (blanks between allowed) and be followed at once by ':', so
/// that "color" is not found inside "stop-color", nor "fill" inside
/// "fill-opacity". False when there is none.
bool SVGFindStyleValue(std::string_view iStyle, std::string_view iName, SVGStyleValueRange& oRange);

/// True for '#' followed by exactly six hexadecimal digits.
bool SVGIsHashColour(std::string_view iText);

/// A stop colour the theme can shift: "#" and six hexadecimal digits, alone
/// or followed by blanks and the ICC colour the ICC pass appends
/// ("#ff8000 icc-color(N,1.00,0.50,0.00)"), nothing after it.
struct SVGStopColour {
  std::size_t digits = 1;   ///< where the six digits begin in the value
  std::string_view profile;  ///< the ICC colour's profile name; empty without one
};

/// Reads a stop-colour value of that form; false for any other.
bool SVGReadStopColour(std::string_view iValue, SVGStopColour& oColour);
