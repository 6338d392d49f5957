#pragma once
// The points parse shared by polylines and polygons.

#include <string_view>

struct SVGParserContext;
class VyrPrtPointBasedElt;
class VyrPrtGraphicPrimitiveElt;

/// Reads a "points" text onto the element, y turned when the context turns
/// the axis, and places the vertex markers in iopParentElt. Answers 1 when
/// the points were set; -1 for an empty text, a null element or a text the
/// point reader refuses (reported), the element then keeping no points.
int SVGParsePoints(SVGParserContext& ioContext, std::string_view iPointListStr, VyrPrtPointBasedElt* iopPBElt,
                   VyrPrtGraphicPrimitiveElt* iopParentElt);
