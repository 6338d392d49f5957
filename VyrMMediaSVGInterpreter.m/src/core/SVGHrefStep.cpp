// The "xlink:href" step and its gradient and use branches.

#include "core/SVGHrefStep.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "images/SVGImages.h"
#include "structure/SVGReferenceBudget.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"

namespace {

// ---------------------------------------------------------------- use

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

// Indexes the document's elements by identifier in document order, so that
// the first element with an identifier wins, until one with iId is indexed;
// the next call goes on from there, so a document whose uses name early
// elements is never walked whole. The walk keeps its own stack: documents
// may nest deeper than the call stack allows. It reads views and no tag
// names: only the identifiers are kept.
void IndexElementsUntil(SVGParserContext& ioContext, std::string_view iId) {
  SVGDocumentElements& elements = *ioContext.documentElements;
  std::vector<VyrIDOMElement_var>& pending = elements.toIndex;
  while (!pending.empty()) {
    VyrIDOMElement_var element = std::move(pending.back());
    pending.pop_back();
    // The children go on the stack in document order and are then turned
    // around in place, so that the first is taken next.
    const std::size_t firstChild = pending.size();
    VyrIDOMElement_var child;
    VyrDOMStatus status = element->getFirstElementChild(child);
    while (status >= 0 && child) {
      VyrIDOMElement_var next;
      status = child->getNextElementSibling(next);
      pending.push_back(std::move(child));
      child = std::move(next);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    std::string_view id;
    if (element->getAttributeView("id", id) < 0 || id.empty()) continue;
    elements.byId.Add(id, element);
    if (id == iId) return;
  }
}

// The document's element with the identifier, or null. The document is
// indexed as far as the lookups need, from the outermost element above the
// first use that asks.
VyrIDOMElement_var FindDocumentElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispFrom,
                                       const VyrUnicodeString& iId) {
  SVGDocumentElements& elements = *ioContext.documentElements;
  if (!elements.started) {
    elements.toIndex.push_back(TopElement(ispFrom));
    elements.started = true;
  }
  VyrIDOMElement_var found = elements.byId.Find(iId.View());
  if (!found && !elements.toIndex.empty()) {
    IndexElementsUntil(ioContext, iId.View());
    found = elements.byId.Find(iId.View());
  }
  return found;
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

bool ReadUseTarget(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement, std::string_view iHref,
                   SVGUseTarget& oTarget) {
  if (!iHref.starts_with('#')) return false;
  oTarget.id = VyrUnicodeString(iHref.substr(1));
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
  // A marker's content is drawn only where a shape places it.
  if (referenced && referenced->IsAKindOf(VyrPrtMarkerElt::MetaObject())) return true;
  if (!referenced || !VYR_CHECK(!Contains(referenced.Get(), iopGroupElt))) return true;
  SVGHideReferencedContent(ioContext, referenced.Get());
  iopGroupElt->AddChild(referenced.Get());
  return true;
}

// True when the element names markers itself: a definition is made without
// the copies its markers place, so such an element is interpreted afresh
// under the use, markers and all.
bool NamesMarkers(const SVGUseTarget& iTarget) {
  if (!iTarget.element) return false;
  static constexpr VyrDOMName kMarkerNames[] = {"marker", "marker-start", "marker-mid", "marker-end"};
  std::string_view value;
  for (const VyrDOMName& name : kMarkerNames)
    if (iTarget.element->getAttributeView(name, value) >= 0 && !value.empty()) return true;
  return iTarget.element->getAttributeView("style", value) >= 0 && value.find("marker") != std::string_view::npos;
}

// What a use may instantiate from the document: drawn elements and
// containers. Paint servers, markers and effects are reached by reference
// and would only be made again.
constexpr unsigned kInstantiableSteps = SVGStepShapes | SVGStepContainers | SVGStepLink | SVGStepSwitch;

// Interprets the document's element afresh under the use's group, with the
// use's inherited values, as if it were written there. A symbol makes a
// definition, which is then added as a defined one is.
void InstantiateFromDocument(SVGParserContext& ioContext, const SVGUseTarget& iTarget, SVGViewportPlacement iPlacement,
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
                          const SVGUseTarget& iTarget, SVGViewportPlacement iPlacement, VyrPrtGroupElt* iopGroupElt) {
  if (IsInsideReferencedElement(ioContext, ispUseElement, iTarget.id)) {
    VYR_REPORT("!IsInsideReferencedElement(ispUseElement, id)");
    return;
  }
  bool resizedViewport = iTarget.Is("svg") && (iPlacement.width > 0.0 || iPlacement.height > 0.0);
  if (!resizedViewport && !NamesMarkers(iTarget) && AddDefinition(ioContext, iTarget.id, iopGroupElt)) return;
  if (iTarget.element) InstantiateFromDocument(ioContext, iTarget, iPlacement, iopGroupElt);
}

// The use branch: the element the reference names joins the use's group.
void UseReferenceStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispUseElement, VyrPrtGroupElt* iopGroupElt,
                      std::string_view iHref, SVGUseReference& ioUse) {
  if (ReadUseTarget(ioContext, ispUseElement, iHref, ioUse.target))
    AddReferencedElement(ioContext, ispUseElement, ioUse.target, ioUse.placement, iopGroupElt);
}

}  // namespace

VyrIDOMElement_var SVGFindDocumentElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispFrom,
                                          std::string_view iId) {
  if (!ispFrom || iId.empty()) return nullptr;
  return FindDocumentElement(ioContext, ispFrom, VyrUnicodeString(iId));
}

std::vector<VyrIDOMElement_var> SVGFollowHrefChain(SVGParserContext& ioContext,
                                                   const VyrIDOMElement_var& ispXMLElement, SVGHrefChainTest iAccepts) {
  std::vector<VyrIDOMElement_var> chain;
  if (!ispXMLElement) return chain;
  chain.push_back(ispXMLElement);
  for (;;) {
    std::string_view href;
    if (chain.back()->getAttributeView("xlink:href", href) != VYR_DOM_OK || !href.starts_with('#')) break;
    VyrIDOMElement_var next = SVGFindDocumentElement(ioContext, ispXMLElement, href.substr(1));
    VyrUnicodeString storage;
    std::string_view tag;
    if (!next || VyrGetSVGTagName(next, storage, tag) < 0 || !iAccepts(tag)) break;
    if (std::ranges::any_of(chain, [&](const VyrIDOMElement_var& iKnown) { return iKnown->IsSameNode(next.Get()); })) {
      VYR_REPORT("!hrefChainLoops");
      break;
    }
    if (!SVGChargeReferences(ioContext, 1)) break;
    chain.push_back(std::move(next));
  }
  return chain;
}

namespace {

// The definitions a reference may interpret from the document.
constexpr unsigned kDefinitionSteps = SVGStepMarker | SVGStepPattern | SVGStepGradient;

bool IsDefinitionTag(SVGTag iTag) {
  return iTag == SVGTag::Marker || iTag == SVGTag::Pattern || iTag == SVGTag::Gradient;
}

// Interprets the element as a definition where the reference stands: its
// handler reads it from the unset values; what the reference had in force,
// and whether it stands in clip content, stays as it was.
void InterpretDefinition(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, SVGTag iTag) {
  SVGStyleSnapshot snapshot(ioContext);
  const int insideClipPath = ioContext.insideClipPath;
  ioContext.insideClipPath = 0;
  int definitionCount = 0;
  SVGDispatchChild(ioContext, ispElement, iTag, ioContext._pImageElt, &definitionCount, kDefinitionSteps);
  ioContext.insideClipPath = insideClipPath;
}

}  // namespace

SVGDefinitionIndex::Match SVGDefinitionFromDocument(SVGParserContext& ioContext, std::string_view iId) {
  if (iId.empty() || !ioContext.rootElement || !ioContext._pImageElt) return {};
  if (auto known = ioContext.definitionsFromDocument.find(iId); known != ioContext.definitionsFromDocument.end()) {
    const SVGParserContext::DocumentDefinition& definition = known->second;
    if (definition.inProgress) {
      VYR_REPORT("!definitionInProgress");
      return {};
    }
    return {definition.container.Get(), definition.definition};
  }
  VyrIDOMElement_var element = SVGFindDocumentElement(ioContext, ioContext.rootElement, iId);
  VyrUnicodeString storage;
  std::string_view tagName;
  if (!element || VyrGetSVGTagName(element, storage, tagName) < 0) return {};
  const SVGTag tag = SVGTagOf(tagName);
  if (!IsDefinitionTag(tag) || SVGBudgetExhausted(ioContext)) return {};
  ioContext.definitionsFromDocument[std::string(iId)].element = element;
  const std::size_t firstContainer = ioContext.defsList.Size();
  InterpretDefinition(ioContext, element, tag);
  // The handler's own container is the first it made; its stops and
  // content may have made more after it.
  SVGParserContext::DocumentDefinition& made = ioContext.definitionsFromDocument.find(iId)->second;
  made.inProgress = false;
  if (ioContext.defsList.Size() > firstContainer) {
    made.container = ioContext.defsList.Containers()[firstContainer];
    if (made.container && made.container->GetChildCount() > 0) made.definition = made.container->GetChildArray()[0].Get();
  }
  return {made.container.Get(), made.definition};
}

bool SVGIsDefinedFromDocument(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, SVGTag iTag) {
  if (iContext.definitionsFromDocument.empty() || !IsDefinitionTag(iTag)) return false;
  std::string_view id;
  if (ispXMLElement->getAttributeView("id", id) < 0 || id.empty()) return false;
  auto known = iContext.definitionsFromDocument.find(id);
  return known != iContext.definitionsFromDocument.end() && !known->second.inProgress &&
         known->second.element->IsSameNode(ispXMLElement.Get());
}

void SVGApplyHrefStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                      VyrPrtGraphicPrimitiveElt* iopGPElt, SVGUseReference* ioUse) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  // The view answers an absent attribute without a call or a copy; only
  // the image branch, which keeps the text, is given a copy of it.
  std::string_view href;
  if (ispXMLElement->getAttributeView("xlink:href", href) != VYR_DOM_OK) return;
  if (iopGPElt->IsAKindOf("VyrPrtBitmapImageElt"))
    SVGImageReferenceStep(ioContext, ispXMLElement, iopGPElt, VyrUnicodeString(href));
  else if (auto* pGroupElt = VyrDynamicCast<VyrPrtGroupElt>(iopGPElt); pGroupElt && ioUse)
    UseReferenceStep(ioContext, ispXMLElement, pGroupElt, href, *ioUse);
}
