#include "core/SVGDispatch.h"

#include <string_view>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"

namespace {

bool IsGradientTag(const VyrUnicodeString& iTag) {
  std::size_t position = iTag.Find("Gradient");
  return position != VyrUnicodeString::npos && position > 0;
}

const SVGDispatchEntry kChain[] = {
    {SVGStepShapes, "path", &SVGMakeElement<VyrPrtPathElt>, SVGPlacement::Attached, "pPathElt", SVGHandlePath},
    {SVGStepShapes, "text", nullptr, SVGPlacement::Attached, "pText", SVGHandleText},
    {SVGStepShapes, "rect", &SVGMakeElement<VyrPrtRectangleElt>, SVGPlacement::Attached, "paRectangle", SVGHandleRect},
    {SVGStepShapes, "circle", &SVGMakeElement<VyrPrtCircleElt>, SVGPlacement::Attached, "paCircle", SVGHandleCircle},
    {SVGStepShapes, "ellipse", &SVGMakeElement<VyrPrtEllipseElt>, SVGPlacement::Attached, "paEllipse", SVGHandleEllipse},
    {SVGStepShapes, "line", &SVGMakeElement<VyrPrtLineElt>, SVGPlacement::Attached, "paLine", SVGHandleLine},
    {SVGStepShapes, "polyline", &SVGMakeElement<VyrPrtPolylineElt>, SVGPlacement::Attached, "paPolyline", SVGHandlePolyline},
    {SVGStepShapes, "polygon", &SVGMakeElement<VyrPrtPolygonElt>, SVGPlacement::Attached, "paPolygon", SVGHandlePolygon},
    {SVGStepShapes, "image", nullptr, SVGPlacement::Attached, "paBitmapImage", SVGHandleImage},
    {SVGStepContainers, "g", &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleGroup},
    {SVGStepContainers, "defs", nullptr, SVGPlacement::None, nullptr, SVGHandleDefs},
    {SVGStepContainers, "use", &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleUse},
    {SVGStepContainers, "symbol", nullptr, SVGPlacement::None, nullptr, SVGHandleSymbol},
    {SVGStepContainers, "svg", &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleNestedSVG},
    {SVGStepMarker, "marker", nullptr, SVGPlacement::None, nullptr, SVGHandleMarker},
    {SVGStepLink, "a", &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleLink},
    {SVGStepPattern, "pattern", nullptr, SVGPlacement::None, nullptr, SVGHandlePattern},
    {SVGStepGradient, "", nullptr, SVGPlacement::None, nullptr, SVGHandleGradient},
    {SVGStepSwitch, "switch", &SVGMakeElement<VyrPrtSwitchElt>, SVGPlacement::Attached, "pSwitchElt", SVGHandleSwitch},
    {SVGStepEffects, "filter", &SVGMakeElement<VyrPrtFilterContainerElt>, SVGPlacement::FilterList, "pFilterContainerElt", SVGHandleFilter},
    {SVGStepEffects, "clipPath", &SVGMakeElement<VyrPrtClipPathElt>, SVGPlacement::ClipPathList, "pClipPathElt", SVGHandleClipPath},
    {SVGStepEffects, "mask", &SVGMakeElement<VyrPrtMaskElt>, SVGPlacement::MaskList, "pMaskElt", SVGHandleMask},
};

bool Matches(const SVGDispatchEntry& iEntry, const VyrUnicodeString& iTag) {
  return iEntry.tag.empty() ? IsGradientTag(iTag) : iTag.Compare(iEntry.tag) > 0;
}

// Makes the entry's element and puts it where it belongs; -1 after a
// reported check when the factory makes nothing or it cannot be attached.
int PlaceElement(SVGParserContext& ioContext, const SVGDispatchEntry& iEntry, VyrPrtGraphicPrimitiveElt* iopParentElt,
                 VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement) {
  if (!iEntry.make) return 0;
  if (!SVGChargeElement(ioContext)) return -1;
  oElement = iEntry.make();
  if (!oElement) {
    // A factory refused by the model-memory budget has been reported there.
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT(iEntry.creationCheck);
    return -1;
  }
  switch (iEntry.placement) {
    case SVGPlacement::Attached: return AddChildElement(iopParentElt, oElement.Get()) < 0 ? -1 : 0;
    case SVGPlacement::FilterList:
      ioContext.filterList.emplace_back(VyrDynamicCast<VyrPrtFilterContainerElt>(oElement.Get()));
      break;
    case SVGPlacement::ClipPathList:
      ioContext.clipPathList.emplace_back(VyrDynamicCast<VyrPrtClipPathElt>(oElement.Get()));
      break;
    case SVGPlacement::MaskList: ioContext.maskList.emplace_back(VyrDynamicCast<VyrPrtMaskElt>(oElement.Get())); break;
    case SVGPlacement::None: break;
  }
  return 0;
}

// Counts the nesting of the elements being handled for as long as it lives.
class NestingGuard {
public:
  explicit NestingGuard(SVGParserContext& ioContext) : _context(ioContext) { ++_context.nestingDepth; }
  ~NestingGuard() { --_context.nestingDepth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool TooDeep() const { return !SVGAllowsNesting(_context, _context.nestingDepth); }

private:
  SVGParserContext& _context;
};

}  // namespace

std::span<const SVGDispatchEntry> SVGDefaultDispatchChain() { return kChain; }

int SVGDispatchChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement,
                     const VyrUnicodeString& iTagName, VyrPrtGraphicPrimitiveElt* iopGPElt, int* ioDefinitionCount,
                     unsigned iSteps) {
  if (!VYR_CHECK(ispChildElement)) return -1;
  if (!VYR_CHECK(iopGPElt)) return -1;
  if (iTagName.Compare("desc") > 0 || iTagName.Compare("title") > 0) return 1;
  // Past a budget of the document nothing more is made.
  if (SVGBudgetExhausted(ioContext) || !SVGAllowsAttributes(ioContext, ispChildElement)) return -1;
  NestingGuard nesting(ioContext);
  for (const SVGDispatchEntry& entry : ioContext.dispatchChain) {
    if (!(iSteps & entry.step) || !entry.handler || !Matches(entry, iTagName)) continue;
    if (nesting.TooDeep()) return -1;
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element;
    if (PlaceElement(ioContext, entry, iopGPElt, element) < 0) return -1;
    int result = entry.handler(ioContext, ispChildElement, element.Get(), iopGPElt, ioDefinitionCount);
    SVGChargeTransformSteps(ioContext, element.Get());
    if (result != 1) return result;
  }
  return 1;
}

int SVGParseChildren(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                     VyrPrtGraphicPrimitiveElt* iopContainerElt, int* ioDefinitionCount, unsigned iSteps,
                     bool iTakeDescriptions) {
  int result = 0;
  SVGForEachChildElement(ispXMLElement, [&](const VyrIDOMElement_var& iChild, const VyrUnicodeString& iTag) {
    if (iTakeDescriptions && SVGReadDescriptionOrTitle(ioContext, iChild, iTag, iopContainerElt) != 1) return true;
    result = SVGDispatchChild(ioContext, iChild, iTag, iopContainerElt, ioDefinitionCount, iSteps);
    return true;
  });
  return result;
}

int AddChildElement(VyrPrtGraphicPrimitiveElt* iopParentElt, VyrPrtGraphicPrimitiveElt* ipChildElt) {
  if (!VYR_CHECK(iopParentElt)) return -1;
  if (!VYR_CHECK(ipChildElt)) return -1;
  if (auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(iopParentElt)) {
    container->AddChild(ipChildElt);
    return 0;
  }
  VYR_REPORT("This GP can't have other GPs as children.");
  return -1;
}
