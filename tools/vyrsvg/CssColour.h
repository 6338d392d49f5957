#pragma once
// CSS colour values for the command line: what "--background" takes.

#include <string_view>

/// Reads a CSS colour into red, green, blue and alpha from 0 to 1: "none"
/// and "transparent", the SVG colour keywords, "#rgb", "#rgba", "#rrggbb",
/// "#rrggbbaa", "rgb()"/"rgba()" and "hsl()"/"hsla()" with commas or
/// blanks between the components and an optional alpha (a number or a
/// percentage, after a comma or "/"). Letters in any case. False, oRGBA
/// untouched, for anything else.
bool VyrCliParseCssColour(std::string_view iText, double oRGBA[4]);
