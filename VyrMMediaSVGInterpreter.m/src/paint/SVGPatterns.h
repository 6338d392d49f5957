#pragma once
// The pattern paint server: a definition whose tile repeats its content.

#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// The tile x (or y) of a pattern brought next to the image origin: moved
/// by whole tiles onto the origin when it lies before it, back to the origin
/// or before it when it lies past the viewport. A tile of no size, or a
/// move that gives no finite value, keeps the value as read.
double SVGAlignPatternTile(double iStart, double iSize, double iImageOrigin, double iViewportSide);

/// Places a copy of the pattern a painted element's fill (or stroke) links
/// on the element's bounding box (its geometry, in its own user space, without
/// stroke) when the pattern's tile or content is in bounding-box units: the
/// copy, sharing the content, becomes the element's pattern (or stroke
/// pattern). A box without
/// width or height gives a tile of no size, which paints nothing.
void SVGMapBoundingBoxPattern(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt& ioElt,
                              VyrPrtPaintAttributes& ioPaint);
