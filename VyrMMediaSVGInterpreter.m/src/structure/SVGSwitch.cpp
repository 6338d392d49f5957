// The "switch" handler: the first child whose conditions all pass is the
// one interpreted; the others make nothing.

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "structure/SVGConditions.h"
#include "structure/SVGContainerSteps.h"

namespace {

// The chosen child and its tag, null when no child qualifies.
struct ChosenChild {
  VyrIDOMElement_var element;
  VyrUnicodeString tagName;
};

// A foreignObject is never chosen: its content is not SVG.
ChosenChild ChooseChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSwitchElement) {
  ChosenChild chosen;
  SVGForEachChildElement(ispSwitchElement, [&](const VyrIDOMElement_var& iChild, const VyrUnicodeString& iTagName) {
    if (iTagName.View() == "foreignObject" || !SVGConditionsPass(ioContext, iChild)) return true;
    chosen = {iChild, iTagName};
    return false;
  });
  return chosen;
}

}  // namespace

int SVGHandleSwitch(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSwitchElement,
                    VyrPrtGraphicPrimitiveElt* iopSwitchElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispSwitchElement)) return -1;
  if (!VYR_CHECK(iopSwitchElt)) return -1;
  // The switch is a container like a group: its own attributes and
  // placement reach the chosen child.
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispSwitchElement, iopSwitchElt, SVGContainerOrder::ReferencesFirst, true);
  SVGApplyTransformAttribute(ioContext, ispSwitchElement, iopSwitchElt);
  const ChosenChild chosen = ChooseChild(ioContext, ispSwitchElement);
  if (!chosen.element) return 0;
  const int described = SVGReadDescriptionOrTitle(ioContext, chosen.element, chosen.tagName, iopSwitchElt);
  if (described != 1) return described;
  int definitionCount = 0;
  return SVGDispatchChild(ioContext, chosen.element, chosen.tagName, iopSwitchElt, &definitionCount, SVGAllSteps);
}
