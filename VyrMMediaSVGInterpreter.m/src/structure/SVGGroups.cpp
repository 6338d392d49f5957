// The "g" and nested "svg" handlers.

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGOpacity.h"

namespace {

// Releases the definition containers made inside a nested viewport, at any
// depth, keeping the ones made before it: definitions stay visible only
// inside their viewport.
void ReleaseDefinitionsSince(SVGParserContext& ioContext, std::size_t iFirst) {
  ioContext.defsList.ReleaseFrom(iFirst);
}

// A nested viewport's placement: its own "x" and "y", its "width" and
// "height" unless the use that instantiates it gives its own.
void PlaceNestedViewport(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSVGElement,
                            VyrPrtGraphicPrimitiveElt* iopGroupElt) {
  SVGViewportPlacement placement = SVGReadViewportPlacement(ioContext, ispSVGElement);
  if (ioContext.useViewportWidth > 0.0) placement.width = ioContext.useViewportWidth;
  if (ioContext.useViewportHeight > 0.0) placement.height = ioContext.useViewportHeight;
  ioContext.useViewportWidth = ioContext.useViewportHeight = 0.0;
  SVGPlaceViewBoxOf(ioContext, ispSVGElement, iopGroupElt, placement);
}

}  // namespace

int SVGHandleGroup(SVGParserContext& ioContext, const VyrIDOMElement_var& ispGroupElement,
                   VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  VyrPrtGroupElt* group = SVGCheckedGroup(ispGroupElement, "ispGroupElement", iopGroupElt);
  if (!group) return -1;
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
  std::size_t firstDefinition = ioContext.defsList.Size();
  int definitionCount = 0;
  int result = 0;
  {
    SVGStyleSnapshot snapshot(ioContext);
    SVGApplyContainerAttributes(ioContext, ispSVGElement, iopGroupElt, SVGContainerOrder::PresentationFirst, false);
    PlaceNestedViewport(ioContext, ispSVGElement, iopGroupElt);
    // Effects inside a nested viewport are handled as inside a group.
    result = SVGParseChildren(ioContext, ispSVGElement, iopGroupElt, &definitionCount, SVGAllSteps, true);
  }
  ReleaseDefinitionsSince(ioContext, firstDefinition);
  return result;
}
