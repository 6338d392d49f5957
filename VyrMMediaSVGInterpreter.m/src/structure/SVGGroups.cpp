// The "g" and nested "svg" handlers.

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGOpacity.h"

namespace {

// The translation that moves the viewBox origin to the viewport origin.
void AppendViewBoxOffset(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt, double iX,
                         double iY) {
  VyrPrtTransformAttributes transform = iopGPElt->GetTransformAttributes();
  SVGAppendFlip(iContext, transform);
  transform.AddTranslation(VyrMathVector2D(-iX, -iY));
  SVGAppendFlip(iContext, transform);
  iopGPElt->SetTransformAttributes(transform);
}

// Releases the definition containers made inside a nested viewport, at any
// depth, keeping the ones made before it: definitions stay visible only
// inside their viewport.
void ReleaseDefinitionsSince(SVGParserContext& ioContext, std::size_t iFirst) {
  if (ioContext.defsList.size() > iFirst) ioContext.defsList.resize(iFirst);
}

}  // namespace

int SVGHandleGroup(SVGParserContext& ioContext, const VyrIDOMElement_var& ispGroupElement,
                   VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispGroupElement)) return -1;
  auto* group = VyrDynamicCast<VyrPrtGroupElt>(iopGroupElt);
  if (!VYR_CHECK(iopGroupElt) || !group) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispGroupElement, group, SVGContainerOrder::ReferencesFirst, true);
  SVGApplyBlendingAttributes(ioContext, ispGroupElement, group);
  group->SetDrawStyle(ioContext.drawStyle);
  SVGApplyTransformAttribute(ioContext, ispGroupElement, group);
  int definitionCount = 0;
  return SVGParseChildren(ioContext, ispGroupElement, group, &definitionCount, SVGAllSteps, true);
}

int SVGHandleNestedSVG(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSVGElement,
                       VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispSVGElement)) return -1;
  if (!VYR_CHECK(iopGroupElt)) return -1;
  std::size_t firstDefinition = ioContext.defsList.size();
  int definitionCount = 0;
  int result = 0;
  {
    SVGStyleSnapshot snapshot(ioContext);
    SVGApplyContainerAttributes(ioContext, ispSVGElement, iopGroupElt, SVGContainerOrder::PresentationFirst, false);
    SVGViewportPlacement placement = SVGReadViewportPlacement(ioContext, ispSVGElement);
    double vbX = 0.0, vbY = 0.0, vbWidth = 0.0, vbHeight = 0.0;
    bool viewBox = SVGReadChangedViewBox(ioContext, ispSVGElement, vbX, vbY, vbWidth, vbHeight);
    double boxWidth = 0.0, boxHeight = 0.0;
    if (viewBox) {
      boxWidth = vbWidth;
      boxHeight = vbHeight;
    } else {
      SVGContentBoxSize(iopGroupElt, boxWidth, boxHeight);
    }
    SVGAppendViewportPlacement(ioContext, iopGroupElt, placement, boxWidth, boxHeight);
    if (viewBox) AppendViewBoxOffset(ioContext, iopGroupElt, vbX, vbY);
    // Effects inside a nested viewport are handled as inside a group.
    result = SVGParseChildren(ioContext, ispSVGElement, iopGroupElt, &definitionCount, SVGAllSteps, true);
  }
  ReleaseDefinitionsSince(ioContext, firstDefinition);
  return result;
}
