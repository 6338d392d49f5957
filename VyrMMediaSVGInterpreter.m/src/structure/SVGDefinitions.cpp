// The "defs", "symbol" and "use" handlers: definitions stay out of the
// drawn tree, in containers of the context's defsList, and a "use" adds a
// defined element to its group.

#include <algorithm>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"
#include "structure/SVGDefinitionContainer.h"
#include "structure/SVGReferenceBudget.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"

namespace {

// A new definition container recorded with the paint in force, appended to
// the context's list and counted for the enclosing container.
VyrSmartPtr<VyrPrtDefsElt> MakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<VyrPrtDefsElt> container = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
  VyrPrtDefsElt* pDefsElt = container.Get();
  if (!VYR_CHECK(pDefsElt)) return container;
  ioContext.defsList.AddContainer(container);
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

// Records a symbol's viewBox origin and size, the origin raised to the top
// of the viewport when the y axis is turned. The symbol's content is built
// in the turned space of the whole viewport already, so the symbol itself
// is not moved: a use places it (SVGPlaceViewBoxOf).
void ApplySymbolViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispSymbolElement,
                        VyrPrtSymbolElt* iopSymbolElt) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (!SVGReadChangedViewBox(iContext, ispSymbolElement, x, y, width, height)) return;
  if (iContext.clockwiseRef) y = iContext.viewportHeight - y - height;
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

// The outermost element above ispElement (or ispElement itself).
VyrIDOMElement_var TopElement(const VyrIDOMElement_var& ispElement) {
  VyrIDOMElement_var top = ispElement;
  VyrIDOMNode_var node;
  top->getParentNode(node);
  while (node) {
    if (auto element = VyrCastTo<VyrIDOMElement>(node)) top = element;
    VyrIDOMNode_var parent;
    if (node->getParentNode(parent) < 0) break;
    node = parent;
  }
  return top;
}

// Indexes every element below ispTop by identifier, in document order so
// that the first element with an identifier wins. The walk keeps its own
// stack: documents may nest deeper than the call stack allows.
void IndexElementsById(SVGParserContext& ioContext, const VyrIDOMElement_var& ispTop) {
  std::vector<VyrIDOMElement_var> pending{ispTop};
  std::vector<VyrIDOMElement_var> children;
  while (!pending.empty()) {
    VyrIDOMElement_var element = std::move(pending.back());
    pending.pop_back();
    VyrUnicodeString id;
    if (element->getAttribute("id", id) >= 0 && !id.IsEmpty()) ioContext.elementsById.try_emplace(id.Str(), element);
    children.clear();
    SVGForEachChildElement(element, [&](const VyrIDOMElement_var& iChild, const VyrUnicodeString&) {
      children.push_back(iChild);
      return true;
    });
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

// The document's element with the identifier, or null; the index is built
// on the first call.
VyrIDOMElement_var FindDocumentElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispFrom,
                                       const VyrUnicodeString& iId) {
  if (!ioContext.elementsByIdBuilt) {
    IndexElementsById(ioContext, TopElement(ispFrom));
    ioContext.elementsByIdBuilt = true;
  }
  auto found = ioContext.elementsById.find(iId.Str());
  return found == ioContext.elementsById.end() ? VyrIDOMElement_var() : found->second;
}

// True when the use lies inside the element with the identifier: an
// ancestor carries it, or a use above is instantiating that element from
// the document. Such a use would repeat itself without end.
bool IsInsideReferencedElement(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                               const VyrUnicodeString& iId) {
  if (std::ranges::find(iContext.instantiatingIds, iId.Str()) != iContext.instantiatingIds.end()) return true;
  VyrIDOMNode_var node;
  ispXMLElement->getParentNode(node);
  while (node) {
    if (auto element = VyrCastTo<VyrIDOMElement>(node)) {
      std::string_view id;
      if (element->getAttributeView("id", id) >= 0 && id == iId.View()) return true;
    }
    VyrIDOMNode_var parent;
    if (node->getParentNode(parent) < 0) break;
    node = parent;
  }
  return false;
}

// What a "use" names: the identifier of a local reference, and the
// document's element with it (null when there is none).
struct UseTarget {
  VyrUnicodeString id;
  VyrIDOMElement_var element;
  VyrUnicodeString tag;

  bool Is(std::string_view iTag) const { return element && tag.Compare(iTag) > 0; }
};

bool ReadUseTarget(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement, UseTarget& oTarget) {
  VyrUnicodeString href;
  if (ispUseElement->getAttribute("xlink:href", href) < 0 || !href.StartsWith("#")) return false;
  oTarget.id = href.SubString(1);
  if (oTarget.id.IsEmpty()) return false;
  oTarget.element = FindDocumentElement(ioContext, ispUseElement, oTarget.id);
  if (oTarget.element && oTarget.element->getTagName(oTarget.tag) < 0) oTarget.element = nullptr;
  return true;
}

// Adds the definition the lookup finds for the identifier; false when no
// definition has it.
bool AddDefinition(SVGParserContext& ioContext, const VyrUnicodeString& iId, VyrPrtGroupElt* iopGroupElt) {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> referenced;
  if (!SVGFindPaintServer(ioContext, iId, referenced)) return false;
  if (!referenced || !VYR_CHECK(!Contains(referenced.Get(), iopGroupElt))) return true;
  SVGHideReferencedContent(ioContext, referenced.Get());
  iopGroupElt->AddChild(referenced.Get());
  return true;
}

// What a use may instantiate from the document: drawn elements and
// containers. Paint servers, markers and effects are reached by reference
// and would only be made again.
constexpr unsigned kInstantiableSteps = SVGStepShapes | SVGStepContainers | SVGStepLink | SVGStepSwitch;

// Interprets the document's element afresh under the use's group, with the
// use's inherited values, as if it were written there. A symbol makes a
// definition, which is then added as a defined one is.
void InstantiateFromDocument(SVGParserContext& ioContext, const UseTarget& iTarget, SVGViewportPlacement iPlacement,
                             VyrPrtGroupElt* iopGroupElt) {
  // Once a budget is spent nothing more is made; its check was reported.
  if (SVGBudgetExhausted(ioContext)) return;
  ioContext.instantiatingIds.push_back(iTarget.id.Str());
  if (iTarget.Is("svg")) {
    ioContext.useViewportWidth = iPlacement.width;
    ioContext.useViewportHeight = iPlacement.height;
  }
  int definitionCount = 0;
  SVGDispatchChild(ioContext, iTarget.element, iTarget.tag, iopGroupElt, &definitionCount, kInstantiableSteps);
  ioContext.useViewportWidth = ioContext.useViewportHeight = 0.0;
  ioContext.instantiatingIds.pop_back();
  if (iopGroupElt->GetChildCount() == 0) {
    AddDefinition(ioContext, iTarget.id, iopGroupElt);
    return;
  }
  for (const auto& child : iopGroupElt->GetChildArray())
    if (child && !SVGChargeReference(ioContext, *child)) {
      iopGroupElt->RemoveAllChildren();
      return;
    }
}

// Adds what a "use" names to its group: the definition the lookup finds,
// else the document's element with that identifier, interpreted afresh;
// nothing when that would make the use part of itself. An svg given a new
// size by the use is always interpreted afresh, at that size.
void AddReferencedElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement,
                          const UseTarget& iTarget, SVGViewportPlacement iPlacement, VyrPrtGroupElt* iopGroupElt) {
  if (IsInsideReferencedElement(ioContext, ispUseElement, iTarget.id)) {
    VYR_REPORT("!IsInsideReferencedElement(ispUseElement, id)");
    return;
  }
  bool resizedViewport = iTarget.Is("svg") && (iPlacement.width > 0.0 || iPlacement.height > 0.0);
  if (!resizedViewport && AddDefinition(ioContext, iTarget.id, iopGroupElt)) return;
  if (iTarget.element) InstantiateFromDocument(ioContext, iTarget, iPlacement, iopGroupElt);
}

// A use's placement: a symbol's viewBox is mapped onto the viewport the
// use's x, y, width and height give; any other content is only moved by x
// and y, its width and height having no meaning.
void PlaceUseContent(const SVGParserContext& iContext, const UseTarget& iTarget, SVGViewportPlacement iPlacement,
                     VyrPrtGroupElt* iopGroupElt) {
  if (iTarget.Is("symbol")) {
    SVGPlaceViewBoxOf(iContext, iTarget.element, iopGroupElt, iPlacement);
    return;
  }
  SVGAppendViewportPlacement(iContext, iopGroupElt, iPlacement, SVGViewBoxFit{});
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
  SVGViewportPlacement placement = SVGReadViewportPlacement(ioContext, ispUseElement);
  UseTarget target;
  if (ReadUseTarget(ioContext, ispUseElement, target))
    AddReferencedElement(ioContext, ispUseElement, target, placement, group);
  SVGApplyTransformAttribute(ioContext, ispUseElement, group);
  PlaceUseContent(ioContext, target, placement, group);
  SVGReadDescriptionsAndTitles(ioContext, ispUseElement, group);
  return 0;
}

VyrSmartPtr<VyrPrtDefsElt> SVGMakeDefinitionContainer(SVGParserContext& ioContext, int* ioDefinitionCount) {
  VyrSmartPtr<VyrPrtDefsElt> container = MakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (container) RecordPaint(ioContext, container.Get());
  return container;
}
