#pragma once
// Gradients: the "linearGradient" and "radialGradient" handler
// (SVGHandleGradient, in core/SVGHandlers.h), the conversion of a gradient
// element into the print gradient record that fill and stroke bundles
// carry, and back. SVGApplyFillGradient, SVGApplyStrokeGradient and the
// last-stop writes of the style step are declared in styling/SVGPaint.h.

#include <string_view>

#include "core/VyrObject.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrintGradient;
class VyrPrtBaseGradientElt;
class VyrPrtGraphicPrimitiveElt;

/// A new print gradient of the element's kind (linear or radial) in
/// ioGradient, with the element's points, radius, spread, transform matrix
/// and stops. Whatever ioGradient held is released first. Answers 1, or 0
/// when the element is no gradient (ioGradient stays null) or a stop is
/// missing (ioGradient keeps the stops before it).
int SVGBuildPrintGradient(const VyrPrtGraphicPrimitiveElt* ipGradientElt, VyrSmartPtr<VyrPrintGradient>& ioGradient);

/// Copies a print gradient into a gradient element: its transform, its
/// points, radius and spread when the kinds agree, and one new stop element
/// per stop, appended to the element's stops. Answers 0, or 1 after a
/// failed check (a null argument, a stop element that cannot be made).
int SVGCopyPrintGradientToElement(const VyrPrintGradient* ipPrintGradient, VyrPrtGraphicPrimitiveElt* opGradientElt);
