#pragma once
// Fill and stroke paint: the paint step, the paint-server lookup and the
// completion of a definition's unset attributes.

#include <string_view>

#include "core/VyrObject.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Paint flags of one step: -1 not given, 0 "none", 1 a paint was given.
struct SVGPaintFlags {
  int stroke = -1;
  int fill = -1;
};

/// Sets and clears the draw-style bits of the context from the flags.
void SVGApplyPaintFlags(SVGParserContext& ioContext, const SVGPaintFlags& iFlags);

/// "fill", "fill-rule", "stroke", "stroke-dasharray", "stroke-linecap",
/// "stroke-linejoin" and "stroke-width" into the context. iopGPElt may be
/// null; it is only used to link a pattern.
void SVGApplyPaintAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtGraphicPrimitiveElt* iopGPElt);

/// Finds the element with identifier iId in the definition containers made
/// so far. Answers 1 when one was found, 0 otherwise. oElement is the
/// element itself (completed in place) when it was defined under the
/// current inherited state, else a completed duplicate.
int SVGFindPaintServer(SVGParserContext& ioContext, std::string_view iId,
                       VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement);

/// Fills the unset draw-style bits and attribute fields of an element (and
/// its children) from the context. Answers 0 for a null element, else 1.
int SVGCompleteAttributes(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt);
