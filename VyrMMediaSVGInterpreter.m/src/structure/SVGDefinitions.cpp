// The "defs", "symbol" and "use" handlers: definitions stay out of the
// drawn tree, in containers of the context's defsList, and a "use" adds a
// defined element to its group.

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGPaint.h"

namespace {

// A new definition container recorded with the paint in force, appended to
// the context's list and counted for the enclosing container.
VyrSmartPtr<VyrPrtDefsElt> MakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<VyrPrtDefsElt> container = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
  VyrPrtDefsElt* pDefsElt = container.Get();
  if (!VYR_CHECK(pDefsElt)) return container;
  ioContext.defsList.push_back(container);
  if (ioDefinitionCount) ++*ioDefinitionCount;
  return container;
}

void RecordPaint(const SVGParserContext& iContext, VyrPrtDefsElt* iopDefsElt) {
  iopDefsElt->SetDrawStyle(iContext.drawStyle);
  iopDefsElt->SetStrokeAttributes(iContext.currentStroke);
  iopDefsElt->SetFillAttributes(iContext.currentFill);
}

// Registers a "color-profile" child with the context's manager.
void ReadColourProfile(SVGParserContext& ioContext, const VyrIDOMElement_var& ispProfileElement) {
  if (!ioContext.colorProfileManager)
    ioContext.colorProfileManager =
        VyrSmartPtr<VyrPrtColorProfileManager>::Adopt(new VyrPrtColorProfileManager());
  VyrUnicodeString name;
  if (ispProfileElement->getAttribute("name", name) < 0 || name.IsEmpty()) return;
  VyrUnicodeString location;
  if ((ispProfileElement->getAttribute("local", location) >= 0 && !location.IsEmpty()) ||
      (ispProfileElement->getAttribute("xlink:href", location) >= 0 && !location.IsEmpty()))
    ioContext.colorProfileManager->AddColorProfile(name, location, ioContext.currentPath);
}

// Places a symbol's viewBox: origin and size, raised to the top of the
// viewport when the y axis is turned.
void ApplySymbolViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispSymbolElement,
                        VyrPrtSymbolElt* iopSymbolElt) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (!SVGReadChangedViewBox(iContext, ispSymbolElement, x, y, width, height)) return;
  if (iContext.clockwiseRef) {
    VyrPrtTransformAttributes transform = iopSymbolElt->GetTransformAttributes();
    transform.AddTranslation(VyrMathVector2D(0.0, iContext.viewportHeight - height));
    iopSymbolElt->SetTransformAttributes(transform);
    y = iContext.viewportHeight - y - height;
  }
  iopSymbolElt->SetOrigin(VyrMathPoint2D(x, y));
  iopSymbolElt->SetSize(VyrMathVector2D(width, height));
}

// True when ipElement is ipTarget or holds it somewhere below.
bool Contains(const VyrPrtGraphicPrimitiveElt* ipElement, const VyrPrtGraphicPrimitiveElt* ipTarget) {
  if (ipElement == ipTarget) return true;
  auto* tree = VyrDynamicCast<VyrPrtNodeTreeElt>(ipElement);
  if (!tree) return false;
  for (const auto& child : tree->GetChildArray())
    if (Contains(child.Get(), ipTarget)) return true;
  return false;
}

// True when an ancestor of the DOM element carries the identifier: a use
// inside what it refers to would repeat itself without end.
bool IsInsideReferencedElement(const VyrIDOMElement_var& ispXMLElement, const VyrUnicodeString& iId) {
  VyrIDOMNode_var node;
  ispXMLElement->getParentNode(node);
  while (node) {
    if (auto element = VyrCastTo<VyrIDOMElement>(node)) {
      VyrUnicodeString id;
      if (element->getAttribute("id", id) >= 0 && !id.IsEmpty() && id.Compare(iId) > 0) return true;
    }
    VyrIDOMNode_var parent;
    if (node->getParentNode(parent) < 0) break;
    node = parent;
  }
  return false;
}

// Adds the element a "use" names to its group, unless that would make the
// use part of itself.
void AddReferencedElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement,
                          VyrPrtGroupElt* iopGroupElt) {
  VyrUnicodeString href;
  if (ispUseElement->getAttribute("xlink:href", href) < 0 || !href.StartsWith("#")) return;
  VyrUnicodeString id = href.SubString(1);
  if (IsInsideReferencedElement(ispUseElement, id)) {
    VYR_REPORT("!IsInsideReferencedElement(ispUseElement, id)");
    return;
  }
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> referenced;
  if (!SVGFindPaintServer(ioContext, id, referenced) || !referenced) return;
  if (!VYR_CHECK(!Contains(referenced.Get(), iopGroupElt))) return;
  iopGroupElt->AddChild(referenced.Get());
}

}  // namespace

int SVGHandleDefs(SVGParserContext& ioContext, const VyrIDOMElement_var& ispDefsElement, VyrPrtGraphicPrimitiveElt*,
                  VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispDefsElement)) return -1;
  VyrSmartPtr<VyrPrtDefsElt> container = MakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispDefsElement, container.Get(), SVGContainerOrder::PresentationFirst, false);
  RecordPaint(ioContext, container.Get());
  SVGApplyTransformAttribute(ioContext, ispDefsElement, container.Get());
  ioContext.ResetToUnsetDefaults();
  int result = 0;
  SVGForEachChildElement(ispDefsElement, [&](const VyrIDOMElement_var& iChild, const VyrUnicodeString& iTag) {
    result = SVGDispatchChild(ioContext, iChild, iTag, container.Get(), ioDefinitionCount);
    if (result == 1 && iTag.Compare("color-profile") > 0) {
      ReadColourProfile(ioContext, iChild);
      result = 0;
    }
    return true;
  });
  return result;
}

int SVGHandleSymbol(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSymbolElement, VyrPrtGraphicPrimitiveElt*,
                    VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispSymbolElement)) return -1;
  VyrSmartPtr<VyrPrtDefsElt> container = MakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return -1;
  RecordPaint(ioContext, container.Get());
  if (!SVGChargeElement(ioContext)) return -1;
  VyrSmartPtr<VyrPrtSymbolElt> symbol = VyrPrtEltFactory::Get().Create<VyrPrtSymbolElt>();
  VyrPrtSymbolElt* paGPSymbolElt = symbol.Get();
  if (!VYR_CHECK(paGPSymbolElt)) return -1;
  container->AddChild(paGPSymbolElt);
  int result = 0;
  {
    SVGStyleSnapshot snapshot(ioContext);
    ioContext.ResetToUnsetDefaults();
    SVGApplyContainerAttributes(ioContext, ispSymbolElement, paGPSymbolElt, SVGContainerOrder::PresentationFirst,
                                false);
    ApplySymbolViewBox(ioContext, ispSymbolElement, paGPSymbolElt);
    int definitionCount = 0;
    result = SVGParseChildren(ioContext, ispSymbolElement, paGPSymbolElt, &definitionCount, SVGAllSteps, true);
  }
  SVGCount(ioContext.statistics, SVGStatSymbols);
  return result;
}

int SVGHandleUse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement,
                 VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispUseElement)) return -1;
  auto* group = VyrDynamicCast<VyrPrtGroupElt>(iopGroupElt);
  if (!VYR_CHECK(iopGroupElt) || !group) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGApplyContainerAttributes(ioContext, ispUseElement, group, SVGContainerOrder::ReferencesFirst, true);
  AddReferencedElement(ioContext, ispUseElement, group);
  SVGApplyTransformAttribute(ioContext, ispUseElement, group);
  SVGViewportPlacement placement = SVGReadViewportPlacement(ioContext, ispUseElement);
  double boxWidth = 0.0, boxHeight = 0.0;
  SVGContentBoxSize(group, boxWidth, boxHeight);
  SVGAppendViewportPlacement(ioContext, group, placement, boxWidth, boxHeight);
  SVGReadDescriptionsAndTitles(ioContext, ispUseElement, group);
  return 0;
}
