#pragma once
// The paint of an outline: colours from the root's table, fill rule,
// stroke width, caps, joins and dashes.

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "model/VyrPrintModel.h"

/// A colour with its alpha, each 0 to 1.
struct VyrPreviewColour {
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

/// The table's colour at iIndex with the opacity byte as alpha. An index
/// the table does not hold (the unset index among them) or a missing table
/// gives black.
VyrPreviewColour VyrPreviewLookUpColour(const VyrPrtColourTable* ipTable, std::uint32_t iIndex,
                                        unsigned char iOpacity);

/// Whether the draw style asks for a fill: stated with a paint, or not
/// stated at all (the default black fill).
bool VyrPreviewDrawsFill(int iDrawStyle);
/// Whether it asks for a stroke: only when stated with a paint.
bool VyrPreviewDrawsStroke(int iDrawStyle);

/// Fills (when iTakesFill) and strokes the current path with the paint, in
/// the current user space, every alpha multiplied by iAlpha; the path is
/// cleared afterwards.
/// iStrokeWithPattern, when given, strokes the path itself once the stroke
/// style is set, and answers false to have it stroked as usual.
void VyrPreviewPaintOutline(cairo_t* iopCairo, const VyrPrtPaintAttributes& iPaint, const VyrPrtColourTable* ipTable,
                            bool iTakesFill, double iAlpha, const std::function<bool()>& iStrokeWithPattern = {});

/// The cairo fill rule of the model's rule (non-zero for the unset markers).
cairo_fill_rule_t VyrPreviewFillRule(const VyrPrtFillAttributes& iFill);
