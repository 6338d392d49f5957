#pragma once
// The pattern paint server: a definition whose tile repeats its content.

#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// The tile x (or y) of a pattern brought next to the image origin: moved
/// by whole tiles onto the origin when it lies before it, back to the origin
/// or before it when it lies past the viewport. A tile of no size, or a
/// move that gives no finite value, keeps the value as read.
double SVGAlignPatternTile(double iStart, double iSize, double iImageOrigin, double iViewportSide);

/// The transform that maps a pattern's content box onto its tile, appended
/// to iopPattern's transform: the content box is the viewBox when it
/// differs from the viewport, else the tile rectangle as written (x, y as
/// read, before the turn); a box equal to the viewport gives no transform.
struct SVGPatternContentBox {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
};
void SVGMapPatternContent(const SVGParserContext& iContext, const SVGPatternContentBox& iBox, double iWidth,
                          double iHeight, VyrPrtPatternElt& ioPattern);
