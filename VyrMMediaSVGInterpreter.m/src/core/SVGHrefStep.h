#pragma once
// The "xlink:href" step: one routine for every element that refers to
// another through "xlink:href", choosing its branch by the kind of the
// model element it is given.

#include <string_view>
#include <vector>

#include "core/SVGDefinitionIndex.h"
#include "core/SVGDispatch.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"
#include "structure/SVGContainerSteps.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// What a "use" names: the identifier of a local reference, and the
/// document's element with it and its tag (a null element when there is
/// none).
struct SVGUseTarget {
  VyrUnicodeString id;
  VyrIDOMElement_var element;
  VyrUnicodeString tag;

  bool Is(std::string_view iTag) const { return element && tag.Compare(iTag) > 0; }
};

/// The use branch's input, the viewport the use's x, y, width and height
/// give, and its output, the target it named.
struct SVGUseReference {
  SVGViewportPlacement placement;
  SVGUseTarget target;
};

/// Reads "xlink:href" (nothing happens when it cannot be read) and follows
/// it by the kind of iopGPElt:
/// - a bitmap image loads its pixels (SVGImageReferenceStep);
/// - the group of a "use" (ioUse given) receives the element named: the
///   definition found, else the document's element interpreted afresh;
///   ioUse->target tells what was named.
/// A null element or model element is reported ("ispXMLElement",
/// "iopGPElt") and nothing happens.
void SVGApplyHrefStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                      VyrPrtGraphicPrimitiveElt* iopGPElt, SVGUseReference* ioUse = nullptr);

/// The document's element with the identifier, wherever it stands, or
/// null. The document is indexed as far as the lookups need, from the
/// outermost element above ispFrom on the first call.
VyrIDOMElement_var SVGFindDocumentElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispFrom,
                                          std::string_view iId);

/// Decides whether an element of a tag may continue an "xlink:href" chain.
using SVGHrefChainTest = bool (*)(std::string_view iTagName);

/// The elements an "xlink:href" chain passes through, ispXMLElement first:
/// each next one is the document's element the one before names ("#id"),
/// while iAccepts takes its tag. A chain that comes back to one of its
/// elements ends before it after the failed check "!hrefChainLoops"; each
/// step is charged to the reference budget, and the chain ends where the
/// budget is spent.
std::vector<VyrIDOMElement_var> SVGFollowHrefChain(SVGParserContext& ioContext,
                                                   const VyrIDOMElement_var& ispXMLElement, SVGHrefChainTest iAccepts);

/// The paint server or marker with the identifier that the definitions made
/// so far do not hold: the document's element of that identifier
/// ("linearGradient", "radialGradient", "pattern" or "marker"), interpreted
/// on first need as a definition and kept for every later lookup, with its
/// container. Empty when the document has none, or when that element is
/// being interpreted already (a definition that reaches itself;
/// "!definitionInProgress" is reported then).
SVGDefinitionIndex::Match SVGDefinitionFromDocument(SVGParserContext& ioContext, std::string_view iId);

/// True when the walk meets an element SVGDefinitionFromDocument has
/// interpreted already: it is not interpreted a second time.
bool SVGIsDefinedFromDocument(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, SVGTag iTag);
