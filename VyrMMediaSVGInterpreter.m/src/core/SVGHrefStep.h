#pragma once
// The "xlink:href" step: one routine for every element that refers to
// another through "xlink:href", choosing its branch by the kind of the
// model element it is given.

#include <string_view>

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
/// - a gradient inherits the transform, geometry, spread and stops of the
///   gradient named, when that was defined earlier;
/// - a bitmap image loads its pixels (SVGImageReferenceStep);
/// - the group of a "use" (ioUse given) receives the element named: the
///   definition found, else the document's element interpreted afresh;
///   ioUse->target tells what was named.
/// A null element or model element is reported ("ispXMLElement",
/// "iopGPElt") and nothing happens.
void SVGApplyHrefStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                      VyrPrtGraphicPrimitiveElt* iopGPElt, SVGUseReference* ioUse = nullptr);
