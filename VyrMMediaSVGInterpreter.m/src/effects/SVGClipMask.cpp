// Clip paths and masks: their own attributes, their units as written and
// their content. Both stay out of the tree; the elements that name them are
// linked to them once the whole tree is built.

#include "core/SVGCommonAttributes.h"
#include "core/SVGDispatch.h"
#include "core/SVGHandlers.h"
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
  return ReadFlagAndContent(ioContext, ispXMLElement, *pMaskElt);
}
