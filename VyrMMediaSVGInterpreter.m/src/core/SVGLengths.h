#pragma once
// Lengths in user units (90 per inch) and the attribute readers built on them.
// Every operation answers 1 when a value was produced, 0 when the number was
// unreadable and -1 when there was no usable text; the out value is written
// only when a value is produced, unless said otherwise.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;

/// A length with an optional unit; "%" is relative to the normalised diagonal
/// of the viewport, "em" and "ex" to the current text height.
int SVGConvertLength(const SVGParserContext& iContext, std::string_view iText, double& oValue);
/// As SVGConvertLength, but "%" is relative to the viewport width
/// (iVertical 0) or height (iVertical 1).
int SVGConvertDirectionalLength(const SVGParserContext& iContext, std::string_view iText, int iVertical,
                                double& oValue);

/// The end of the length attribute readers below, once the attribute was
/// read: iStatus and iText as getAttributeView gave them (iStatus negative
/// for a missing element). A missing element and a failed read are reported
/// and answer -1; else iText is converted, by SVGConvertLength for an
/// iVertical of -1, by SVGConvertDirectionalLength otherwise.
int SVGConvertLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              VyrDOMStatus iStatus, std::string_view iText, int iVertical, double& oValue);

/// Reads an attribute and converts it as SVGConvertLengthAttribute does.
/// Inline: most length attributes a step asks for are absent, and an
/// absent one, an empty text, is answered here with -1 (no report), without
/// a call.
[[gnu::always_inline]] inline int SVGReadLengthAttributeAs(const SVGParserContext& iContext,
                                                          const VyrIDOMElement_var& ispXMLElement,
                                                          const VyrDOMName& iName, int iVertical, double& oValue) {
  std::string_view text;
  VyrDOMStatus status = ispXMLElement ? ispXMLElement->getAttributeView(iName, text) : VYR_DOM_E_FAIL;
  if (status >= 0 && text.empty()) return -1;
  // A given text goes straight to its converter (iVertical is a constant at
  // nearly every call); a missing element (a failed status) or a failed read
  // to the reports.
  if (status < 0)
    return SVGConvertLengthAttribute(iContext, ispXMLElement, status, text, iVertical, oValue);
  return iVertical < 0 ? SVGConvertLength(iContext, text, oValue)
                       : SVGConvertDirectionalLength(iContext, text, iVertical, oValue);
}

/// A value in bounding-box units: a number (or length), or a percentage of
/// the box (50% is 0.5). False, oValue untouched, for anything else.
bool SVGConvertFraction(const SVGParserContext& iContext, std::string_view iText, double& oValue);

/// A length attribute, as SVGConvertLength reads it.
inline int SVGReadLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                  const VyrDOMName& iName, double& oValue) {
  return SVGReadLengthAttributeAs(iContext, ispXMLElement, iName, -1, oValue);
}
/// A length attribute, as SVGConvertDirectionalLength reads it.
inline int SVGReadDirectionalLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                             const VyrDOMName& iName, int iVertical, double& oValue) {
  return SVGReadLengthAttributeAs(iContext, ispXMLElement, iName, iVertical, oValue);
}
/// A plain number (no unit): 1 when read, else 0.
int SVGReadPlainNumberAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                const VyrDOMName& iName, double& oValue);
/// For x coordinates and widths: "%" of the viewport width.
inline int SVGReadHorizontalLength(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                   const VyrDOMName& iName, double& oValue) {
  return SVGReadLengthAttributeAs(iContext, ispXMLElement, iName, 0, oValue);
}
/// For y coordinates: "%" of the viewport height, then turned against the
/// viewport height when the y axis is turned. The turn applies to whatever
/// oValue holds even when nothing was read, so a default of 0 becomes the
/// viewport height.
int SVGReadVerticalCoordinate(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              const VyrDOMName& iName, double& oValue);
