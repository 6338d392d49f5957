#pragma once
// Attributes read the same way by nearly every element handler: references
// to clip paths, masks and filters, the identifier, white-space handling,
// descriptions and titles, and "externalResourcesRequired".

#include <string_view>

#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// A copy of iReference without its first "url(#" and its first ")":
/// url(#clip1) gives clip1, a bare clip1 is unchanged.
VyrUnicodeString SVGStripUrl(std::string_view iReference);

/// Record the identifier named by "clip-path", "mask" or "filter" on the
/// element (an empty one when the attribute is absent); they are linked to
/// elements once the whole tree is built.
void SVGReadClipPathReference(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                              VyrPrtGraphicPrimitiveElt* iopGPElt);
void SVGReadMaskReference(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                          VyrPrtGraphicPrimitiveElt* iopGPElt);
void SVGReadFilterReference(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                            VyrPrtGraphicPrimitiveElt* iopGPElt);

/// The three steps above in the order "filter", "mask", "clip-path", with
/// the elements checked once.
void SVGReadEffectReferences(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtGraphicPrimitiveElt* iopGPElt);

/// "id" and "xml:space", when given and not empty.
void SVGReadIdentifier(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                       VyrPrtGraphicPrimitiveElt* iopGraphicPrimitiveElt);

/// Takes a "desc" child's text as the description (counting it) or a
/// "title" child's text as the title. Answers 0 when handled, 1 for any
/// other tag, -1 on failure.
int SVGReadDescriptionOrTitle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement,
                              std::string_view iTagName, VyrPrtGraphicPrimitiveElt* iopGPElt);

/// Runs the description and title step on every child element, in order,
/// stopping at the first failure.
void SVGReadDescriptionsAndTitles(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                  VyrPrtGraphicPrimitiveElt* iopGPElt);

/// "TRUE" or "true" sets 1, "FALSE", "false" or an empty text 0 (all answer
/// 1); anything else leaves the flag and answers 0. The comparison is exact.
int SVGReadExternalResourcesRequired(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                     unsigned char& oFlag);

/// Calls iVisit(child element, tag name as VyrGetSVGTagName gives it, so
/// "s:rect" in the SVG namespace is "rect") for each child element in
/// document order; stops when it answers false or a DOM status fails.
template <class Visit>
void SVGForEachChildElement(const VyrIDOMElement_var& ispXMLElement, Visit&& iVisit);

#include "core/SVGCommonAttributes.inl"
