#pragma once
// Fill and stroke paint: the paint step, the paint-server lookup and the
// completion of a definition's unset attributes.

#include <string_view>

#include "core/VyrObject.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;
class VyrPrtStrokeAttributes;
class VyrPrtFillAttributes;
class VyrPrtPaintAttributes;

/// Paint flags of one step: -1 not given, 0 "none", 1 a paint was given.
struct SVGPaintFlags {
  int stroke = -1;
  int fill = -1;
};

/// Sets and clears the draw-style bits of the context from the flags.
void SVGApplyPaintFlags(SVGParserContext& ioContext, const SVGPaintFlags& iFlags);

/// Which bundle a paint value goes to.
enum class SVGPaintTarget { Fill, Stroke };

/// Where a paint value comes from. The "style" form differs from the
/// attribute form for a fill naming a pattern (no empty tile, no link to the
/// element) or a gradient (only the linear and radial classes qualify).
enum class SVGPaintForm { Attribute, Style };

/// One "fill" or "stroke" value: "none", "currentColor", a url reference
/// or a colour. Sets the target's paint flag (an empty value leaves it) and
/// the bundle's colour, pattern or gradient. iopGPElt may be null.
void SVGApplyPaintValue(SVGParserContext& ioContext, std::string_view iValue, SVGPaintTarget iTarget,
                        SVGPaintForm iForm, VyrPrtGraphicPrimitiveElt* iopGPElt, SVGPaintFlags& ioFlags);

/// "nonzero" 0, "evenodd" 1. False (bundle untouched) for other values.
bool SVGApplyFillRule(VyrPrtFillAttributes& ioFill, std::string_view iValue);
/// "butt" 10, "round" 12, "square" 11.
bool SVGApplyLineCap(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue);
/// "miter" 13, "round" 14, "bevel" 15.
bool SVGApplyLineJoin(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue);
/// "none" makes the stroke solid; an empty value changes nothing; any other
/// value is a dash list (numbers separated by spaces or commas, unreadable
/// ones dropped, at most 255 kept) that makes the stroke dashed.
bool SVGApplyDashArray(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue);

/// The gradient a fill or stroke refers to, copied into the bundle: the
/// gradient fill style (stroke mode) 3, the gradient type and the print
/// gradient (paint/SVGGradients.cpp).
void SVGApplyFillGradient(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* ipGradientElt);
void SVGApplyStrokeGradient(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* ipGradientElt);
/// Maps the bounding-box gradients of a painted element's stroke and fill
/// into its user space once its geometry is known: the box of its geometry
/// (in its own user space, without stroke) is the records' unit box. With a
/// box of no width or no height a record keeps no stops and paints nothing.
void SVGMapBoundingBoxGradients(const SVGParserContext& iContext, const VyrPrtGraphicPrimitiveElt& iElt,
                                VyrPrtPaintAttributes& ioPaint);
/// The colour (components 0..1) and opacity (kept to 0..1) of the last stop
/// of the fill's scratch gradient, when it holds a stop.
void SVGSetLastStopColour(VyrPrtFillAttributes& ioFill, float iRed, float iGreen, float iBlue);
void SVGSetLastStopOpacity(VyrPrtFillAttributes& ioFill, double iOpacity);

/// "fill", "fill-rule", "stroke", "stroke-dasharray", "stroke-linecap",
/// "stroke-linejoin" and "stroke-width" into the context; inside a clip
/// path only "clip-rule", as the rule of the outlines. iopGPElt may be
/// null; it is only used to link a pattern.
void SVGApplyPaintAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtGraphicPrimitiveElt* iopGPElt);

/// Finds the element with identifier iId in the definition containers made
/// so far. Answers 1 when one was found, 0 otherwise. oElement is the
/// element itself (completed in place) when it was defined under the
/// current inherited state, else a completed duplicate.
int SVGFindPaintServer(SVGParserContext& ioContext, std::string_view iId,
                       VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement);

/// SVGFindPaintServer for a caller that only reads what it finds (a paint,
/// a gradient's reference): a gradient is then the definition itself, not
/// to be changed or attached anywhere.
int SVGFindPaintServerToRead(SVGParserContext& ioContext, std::string_view iId,
                             VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement);

/// Fills the unset draw-style bits and attribute fields of an element (and
/// its children) from the context. Answers 0 for a null element, else 1.
int SVGCompleteAttributes(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt);
