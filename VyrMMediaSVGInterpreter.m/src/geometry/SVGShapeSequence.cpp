#include "geometry/SVGShapeSequence.h"

#include "core/SVGCommonAttributes.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "model/VyrPrintModel.h"
#include "paint/SVGPatterns.h"
#include "styling/SVGColour.h"
#include "styling/SVGMarkerProperties.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"

namespace {

// The attribute steps every shape runs before its state is copied. Later
// steps see what earlier ones wrote ("currentColor" paint reads the colour
// step), and the style attribute overrides the presentation attributes.
void ApplyShapeAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                          VyrPrtGraphicPrimitiveElt* iopGPElt, const SVGShapeKind& iKind) {
  SVGReadEffectReferences(ioContext, ispXMLElement, iopGPElt);
  SVGApplyOpacityAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyColourAttribute(ioContext, ispXMLElement);
  SVGApplyPaintAttributes(ioContext, ispXMLElement, iopGPElt);
  if (iKind.takesMarkers) SVGApplyMarkerProperties(ioContext, ispXMLElement);
  SVGReadIdentifier(ioContext, ispXMLElement, iopGPElt);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, iopGPElt);
  SVGApplyBlendingAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyDisplayAttributes(ioContext, ispXMLElement, iopGPElt);
}

void CopyStateOntoShape(const SVGParserContext& iContext, VyrPrtBaseShapeElt& ioShapeElt, const SVGShapeKind& iKind) {
  ioShapeElt.SetDrawStyle(iContext.drawStyle);
  ioShapeElt.SetStrokeAttributes(iContext.currentStroke);
  if (iKind.takesFill) ioShapeElt.SetFillAttributes(iContext.currentFill);
}

}  // namespace

int SVGRunShapeSequence(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt,
                        const SVGShapeKind& iKind) {
  // An element of another class is refused like a missing one.
  return SVGRunShapeSequence(ioContext, ispXMLElement, VyrDynamicCast<VyrPrtBaseShapeElt>(iopGPElt), iopParentElt,
                             iKind);
}

int SVGRunShapeSequence(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                        VyrPrtBaseShapeElt* iopShapeElt, VyrPrtGraphicPrimitiveElt* iopParentElt,
                        const SVGShapeKind& iKind) {
  if (!ispXMLElement) {
    VYR_REPORT(iKind.elementCheck);
    return -1;
  }
  if (!iopShapeElt) {
    VYR_REPORT(iKind.modelCheck);
    return -1;
  }
  VyrPrtGraphicPrimitiveElt* const pElt = iopShapeElt;
  {
    // What the element's attributes change in the context lasts only while
    // the element itself is read.
    SVGStyleSnapshot snapshot(ioContext);
    ApplyShapeAttributes(ioContext, ispXMLElement, pElt, iKind);
    CopyStateOntoShape(ioContext, *iopShapeElt, iKind);
    SVGApplyTransformAttribute(ioContext, ispXMLElement, pElt);
    if (iKind.geometry && iKind.geometry(ioContext, ispXMLElement, iopShapeElt, iopParentElt) < 0) return -1;
    SVGMapBoundingBoxGradients(ioContext, *pElt, *iopShapeElt);
    SVGMapBoundingBoxPattern(ioContext, *pElt, *iopShapeElt);
    if (iKind.takesDescriptions) SVGReadDescriptionsAndTitles(ioContext, ispXMLElement, pElt);
  }
  if (iKind.counter >= 0) SVGCount(ioContext.statistics, static_cast<SVGStatisticsCounter>(iKind.counter));
  return 0;
}
