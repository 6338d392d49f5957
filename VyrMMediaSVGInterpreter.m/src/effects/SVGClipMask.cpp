// Clip paths and masks: their own attributes, their units as written and
// their content. Both stay out of the tree; the elements that name them are
// linked to them once the whole tree is built.

#include "core/SVGCommonAttributes.h"
#include "core/SVGDispatch.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "model/VyrPrintModel.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGStyle.h"

namespace {

// Content keeps to shapes and the plain containers; links, switches,
// paint servers and nested effects inside are not handled.
constexpr unsigned kContentSteps = SVGStepShapes | SVGStepContainers;

// Sets the flag that keeps paint off clip content while it lives, and puts
// the former value back (0 outside any clip path) on every exit.
class InsideClipPathGuard {
public:
  explicit InsideClipPathGuard(SVGParserContext& ioContext) : _context(ioContext), _former(ioContext.insideClipPath) {
    _context.insideClipPath = 1;
  }
  ~InsideClipPathGuard() { _context.insideClipPath = _former; }
  InsideClipPathGuard(const InsideClipPathGuard&) = delete;
  InsideClipPathGuard& operator=(const InsideClipPathGuard&) = delete;

private:
  SVGParserContext& _context;
  int _former;
};

VyrUnicodeString ReadText(const VyrIDOMElement_var& ispXMLElement, std::string_view iName) {
  VyrUnicodeString text;
  if (ispXMLElement->getAttribute(iName, text) < 0) text.Clear();
  return text;
}

// The steps both effects end with: the flag read (a refused value ends the
// handler before any content) and the content under the effect.
template <class Elt>
int ReadFlagAndContent(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, Elt& ioEffect) {
  unsigned char required = 0;
  if (!SVGReadExternalResourcesRequired(ioContext, ispXMLElement, required)) return -1;
  ioEffect.SetExternalResourcesRequired(required);
  int definitionCount = 0;
  SVGParseChildren(ioContext, ispXMLElement, &ioEffect, &definitionCount, kContentSteps, true);
  return 0;
}

// The mask region: "maskUnits" is bounding-box units unless it says
// "userSpaceOnUse"; each absent or unreadable value is the default, -10 %
// for x and y, 120 % for the sides, of the box or of the viewport.
SVGParserContext::MaskRegion ReadMaskRegion(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                            const VyrUnicodeString& iUnits) {
  SVGParserContext::MaskRegion region;
  region.inBox = iUnits.Compare("userSpaceOnUse") == 0;
  struct Side {
    VyrDOMName name;
    double fraction;
    int vertical;
    double SVGParserContext::MaskRegion::* value;
  };
  static constexpr Side kSides[] = {{"x", -0.1, 0, &SVGParserContext::MaskRegion::x},
                                    {"y", -0.1, 1, &SVGParserContext::MaskRegion::y},
                                    {"width", 1.2, 0, &SVGParserContext::MaskRegion::width},
                                    {"height", 1.2, 1, &SVGParserContext::MaskRegion::height}};
  for (const Side& side : kSides) {
    double& value = region.*side.value;
    value = side.fraction * (region.inBox ? 1.0 : side.vertical ? iContext.viewportHeight : iContext.viewportWidth);
    std::string_view text;
    if (ispXMLElement->getAttributeView(side.name, text) < 0 || text.empty()) continue;
    double read = value;
    if (region.inBox ? SVGConvertFraction(iContext, text, read)
                     : SVGConvertDirectionalLength(iContext, text, side.vertical, read) > 0)
      value = read;
  }
  return region;
}

// The effect element the dispatch made, or null after a reported check when
// either the DOM element or it is missing.
template <class Elt>
Elt* CheckedEffect(const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return nullptr;
  auto* iopEffectElt = VyrDynamicCast<Elt>(iopGPElt);
  return VYR_CHECK(iopEffectElt) ? iopEffectElt : nullptr;
}

}  // namespace

int SVGHandleClipPath(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                      VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt*, int*) {
  auto* pClipPathElt = CheckedEffect<VyrPrtClipPathElt>(ispXMLElement, iopGPElt);
  if (!pClipPathElt) return -1;
  InsideClipPathGuard inside(ioContext);
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyPresentationAttributes(ioContext, ispXMLElement, pClipPathElt);
  SVGReadIdentifier(ioContext, ispXMLElement, pClipPathElt);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, pClipPathElt);
  SVGApplyTransformAttribute(ioContext, ispXMLElement, pClipPathElt);
  pClipPathElt->SetClipPathUnits(ReadText(ispXMLElement, "clipPathUnits"));
  return ReadFlagAndContent(ioContext, ispXMLElement, *pClipPathElt);
}

int SVGHandleMask(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                  VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt*, int*) {
  auto* pMaskElt = CheckedEffect<VyrPrtMaskElt>(ispXMLElement, iopGPElt);
  if (!pMaskElt) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  // The mask's own "mask" and "clip-path" references come first.
  SVGApplyContainerAttributes(ioContext, ispXMLElement, pMaskElt, SVGContainerOrder::ReferencesFirst, false);
  SVGApplyTransformAttribute(ioContext, ispXMLElement, pMaskElt);
  pMaskElt->SetMaskUnits(ReadText(ispXMLElement, "maskUnits"));
  pMaskElt->SetMaskContentUnits(ReadText(ispXMLElement, "maskContentUnits"));
  ioContext.maskRegions[pMaskElt] = ReadMaskRegion(ioContext, ispXMLElement, pMaskElt->GetMaskUnits());
  return ReadFlagAndContent(ioContext, ispXMLElement, *pMaskElt);
}
