#pragma once
// The colour arithmetic of the theme hue shift: six-digit colour texts,
// red-green-blue triples and hue-saturation-value in single precision.

#include <cstdint>

#include "core/VyrUnicodeString.h"

/// A colour as three components, normally 0..255.
struct SVGThemeRGB {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};

/// A colour as hue (one turn = 1), saturation and value, each in [0, 1].
struct SVGThemeHSV {
  float hue = 0.0f;
  float saturation = 0.0f;
  float value = 0.0f;
};

/// Reads the digit pairs 0-1, 2-3 and 4-5 as hexadecimal numbers; a pair
/// that cannot be read (or lies past the end) gives 0.
SVGThemeRGB HexToRGB(const VyrUnicodeString& iText);
/// Six lower-case hexadecimal digits, two per component.
VyrUnicodeString RGBToHex(const SVGThemeRGB& iColour);
SVGThemeHSV RGBToHSV(const SVGThemeRGB& iColour);
/// The components are rounded up. A hue of 1 or more is read as 0; a hue
/// below 0 is wrapped into [0, 1) and a hue that is not a number is read
/// as 0, so that every hue gives a colour.
SVGThemeRGB HSVToRGB(const SVGThemeHSV& iColour);
