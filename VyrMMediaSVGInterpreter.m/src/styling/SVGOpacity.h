#pragma once
// Opacity, display, visibility and blending steps.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Opacity factors of one step: -1.0 when not given, else 0..1.
struct SVGOpacityFactors {
  double opacity = -1.0;
  double stroke = -1.0;
  double fill = -1.0;
};

/// Reads an opacity value into a factor clamped to 0..1; false (factor
/// untouched) for an empty value, "inherit" or text that is not a number.
bool SVGReadOpacityFactor(std::string_view iValue, double& ioFactor);

/// Sets the element opacity from a given factor and multiplies the stroke
/// and fill factors (1.0 when not given) into the context's opacities.
void SVGApplyOpacityFactors(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                            const SVGOpacityFactors& iFactors);

/// "opacity", "stroke-opacity" and "fill-opacity".
void SVGApplyOpacityAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                               VyrPrtGraphicPrimitiveElt* iopGPElt);

/// True when hiding switches drawing off (draw style 0), false when the
/// model synchronises visibility and hiding marks elements invisible.
bool SVGHidesByDrawStyle(const SVGParserContext& iContext);

/// Hides an element: SetVisibility 0 when the model synchronises
/// visibility, else drawing is switched off (draw style 0).
void SVGHideElement(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt);
/// Hides a defined element handed out below a display "none", and every
/// element inside it, as if each had been interpreted there: draw style 0,
/// or visibility 0 with the model's visibility flag. Nothing happens
/// outside a display "none".
void SVGHideReferencedContent(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt);

/// Display "none": hides the element and marks the context so that every
/// element below it is hidden too, whatever paint it states.
void SVGHideSubtree(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt);

/// "display" and "visibility"; below a display "none" the element is
/// hidden whatever it says.
void SVGApplyDisplayAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                               VyrPrtGraphicPrimitiveElt* iopGPElt);

/// "a:adobe-blending-mode", "a:adobe-opacity-share" and, on groups,
/// "a:adobe-knockout".
void SVGApplyBlendingAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt);
