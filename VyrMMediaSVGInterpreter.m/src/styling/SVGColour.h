#pragma once
// Colour values: the reader that turns an SVG colour text into an index of
// the root image's colour table, the colour keyword table and the step of
// the "color" property.
//
// Accepted forms, letters in any ASCII case: "#rgb", "#rrggbb", "rgb(r,g,b)"
// with integers, "rgb(r%,g%,b%)", the 147 colour keywords, and any of these
// followed by "icc-color(profile, c1, c2, ...)". Blanks anywhere are ignored.
// rgb() components are clamped to 0..255 (percentages to 0%..100%).

#include <cstdint>
#include <span>
#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtImageElt;
class VyrPrtColourTable;

/// One colour keyword and its sRGB value.
struct SVGColourKeyword {
  std::string_view name;
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

/// The 147 colour keywords in alphabetical order.
std::span<const SVGColourKeyword> SVGColourKeywords();

/// The entry of a keyword written in any ASCII case, or null.
const SVGColourKeyword* SVGFindColourKeyword(std::string_view iName);

/// The colour table of the root image, made with black as its first entry
/// when the image has none. Null after the failed check "pColorTable".
VyrPrtColourTable* SVGEnsureColourTable(VyrPrtImageElt* iopImageElt);

/// Reads a colour value into oIndex, adding the colour to the table when it
/// is new. 1 when oIndex was written, -1 otherwise (oIndex untouched).
int SVGReadColour(SVGParserContext& ioContext, std::string_view iValue, std::uint32_t& oIndex);

/// The "color" property from a value: sets both current colour indices
/// (what "currentColor" paints with) when the value reads; otherwise they
/// stay as they were, which is also how "inherit" and "currentColor" act.
void SVGApplyColourValue(SVGParserContext& ioContext, std::string_view iValue);

/// The "color" attribute of an element. A null handle reports the failed
/// check "ispXMLElement".
void SVGApplyColourAttribute(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
