#pragma once
// The chain of dispatchers every container runs on its child elements.
//
// Each step recognises a few tags. A recognised tag may make a model element
// (attached to the container, or kept in one of the context's effect lists)
// before its handler runs. Results: 1 not this step's kind (the next step is
// tried), 0 handled, -1 failed after a reported check; a failure ends the
// handling of that child only.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/VyrObject.h"
#include "core/VyrUnicodeString.h"
#include "model/VyrPrintModel.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// The eight steps of the chain, as bits so that a container can run fewer.
enum SVGDispatchStep : unsigned {
  SVGStepShapes = 1u << 0,      ///< path, text, rect, circle, ellipse, line, polyline, polygon, image
  SVGStepContainers = 1u << 1,  ///< g, defs, use, symbol, svg
  SVGStepMarker = 1u << 2,
  SVGStepLink = 1u << 3,        ///< a
  SVGStepPattern = 1u << 4,
  SVGStepGradient = 1u << 5,    ///< any tag with "Gradient" after its first character
  SVGStepSwitch = 1u << 6,
  SVGStepEffects = 1u << 7,     ///< filter, clipPath, mask
  SVGAllSteps = 0xFFu,
  SVGStepsWithoutEffects = SVGAllSteps & ~SVGStepEffects,
};

/// The tags the chain tells apart, as small numbers: an element's tag is
/// looked up once and the chain then compares numbers, not text.
enum class SVGTag : std::uint8_t {
  Other,  ///< any tag the chain does not handle
  Path,
  Text,
  Rect,
  Circle,
  Ellipse,
  Line,
  Polyline,
  Polygon,
  Image,
  G,
  Defs,
  Use,
  Symbol,
  SVG,
  Marker,
  A,
  Pattern,
  Gradient,  ///< any tag with "Gradient" after its first character
  Switch,
  Filter,
  ClipPath,
  Mask,
  Desc,
  Title,
};

/// The tag of an element name: the names compare with ASCII case ignored
/// ("RECT" is Rect); a name that is none of them and holds "Gradient"
/// (exact case) at a position after its first character is Gradient.
SVGTag SVGTagOf(std::string_view iTagName);

/// The handler every step calls: the element made by the dispatcher (null
/// for handlers that make their own), the container and the container's
/// definition counter.
using SVGElementHandler = int (*)(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                  VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt,
                                  int* ioDefinitionCount);

/// Where the element a dispatcher makes goes before its handler runs.
enum class SVGPlacement { None, Attached, FilterList, ClipPathList, MaskList };

/// One tag of the chain: the step it belongs to, the model element made for
/// it and where that goes, the check reported when the factory makes
/// nothing, and the handler. A null handler is not built yet: its tag is
/// not handled and nothing is made for it.
struct SVGDispatchEntry {
  SVGDispatchStep step;
  SVGTag tag;
  /// Makes the element for the tag, or null when the handler makes its own.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> (*make)();
  SVGPlacement placement;
  const char* creationCheck;
  SVGElementHandler handler;
};

/// A maker for the chain's entries: a new element of class T from the factory.
template <class T>
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> SVGMakeElement() {
  return VyrPrtEltFactory::Get().Create<T>();
}

/// The chain in its order; within a step the comparisons run top to bottom.
std::span<const SVGDispatchEntry> SVGDefaultDispatchChain();

/// Deepest element nesting the dispatch descends into by default (the
/// document's limits may set another); past it the rest of the document is
/// skipped after a failed check, so hostile documents cannot exhaust the stack.
constexpr int kSVGMaxNestingDepth = 512;

/// Runs the steps of iSteps, in chain order, on one child element.
int SVGDispatchChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement,
                     std::string_view iTagName, VyrPrtGraphicPrimitiveElt* iopGPElt, int* ioDefinitionCount,
                     unsigned iSteps = SVGAllSteps);
/// The same for a child whose tag was looked up already.
int SVGDispatchChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement, SVGTag iTag,
                     VyrPrtGraphicPrimitiveElt* iopGPElt, int* ioDefinitionCount, unsigned iSteps = SVGAllSteps);

/// Walks the children of a container: "desc" and "title" go to the
/// description and title step when iTakeDescriptions is set, every other
/// element through the dispatch steps of iSteps. Answers the last child's
/// result (0 when there is none).
int SVGParseChildren(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                     VyrPrtGraphicPrimitiveElt* iopContainerElt, int* ioDefinitionCount, unsigned iSteps,
                     bool iTakeDescriptions);

/// Attaches a child model element to its container. Answers 0, or -1 after
/// a reported check when the parent cannot hold children.
int AddChildElement(VyrPrtGraphicPrimitiveElt* iopParentElt, VyrPrtGraphicPrimitiveElt* ipChildElt);
