#pragma once
// The presentation-attribute step and the "style" attribute step.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// Runs the property steps on the element's presentation attributes, in
/// their fixed order: opacity, colour, paint, writing mode, text, font,
/// marker properties, display.
void SVGApplyPresentationAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                    VyrPrtGraphicPrimitiveElt* iopGPElt);

/// Applies the declarations of the element's "style" attribute to the
/// context and the element. A null element or model element is reported
/// ("ispXMLElement", "iopGPElt") and changes nothing.
void SVGApplyStyleAttribute(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                            VyrPrtGraphicPrimitiveElt* iopGPElt);

/// The position of a property in the order the style step knows names
/// (ignoring ASCII case); -1 for a name it does not know.
int SVGStylePropertyRank(std::string_view iName);
/// Whether a "style" declaration of the property has an effect; false for
/// names the step does not know or knows and ignores ("visibility").
bool SVGStylePropertyApplies(std::string_view iName);
/// The value of the last declaration of iProperty in the element's "style"
/// attribute, blanks around it trimmed; false when there is none.
bool SVGFindStyleDeclaration(const VyrIDOMElement_var& ispXMLElement, std::string_view iProperty,
                             std::string_view& oValue);
