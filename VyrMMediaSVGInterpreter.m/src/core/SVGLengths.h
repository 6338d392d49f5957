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

int SVGReadLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                           const VyrDOMName& iName, double& oValue);
int SVGReadDirectionalLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                      const VyrDOMName& iName, int iVertical, double& oValue);
/// A plain number (no unit): 1 when read, else 0.
int SVGReadPlainNumberAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                const VyrDOMName& iName, double& oValue);
/// For x coordinates and widths: "%" of the viewport width.
int SVGReadHorizontalLength(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                            const VyrDOMName& iName, double& oValue);
/// For y coordinates: "%" of the viewport height, then turned against the
/// viewport height when the y axis is turned. The turn applies to whatever
/// oValue holds even when nothing was read, so a default of 0 becomes the
/// viewport height.
int SVGReadVerticalCoordinate(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              const VyrDOMName& iName, double& oValue);
