#pragma once
// Text property values shared by the "style" step and the text attribute
// steps: anchor, font style, weight, size, letter spacing, writing mode.
// Each value step answers true when it changed the bundle.

#include <string_view>

#include "dom/VyrIDOM.h"

struct SVGParserContext;
class VyrPrtTextAttributes;

/// "start", "middle" or "end": sets the horizontal part of the anchor
/// (groups 31-34, 35-38, 39-42) and keeps its position in the group; an
/// anchor outside 31..42 counts as the second position.
bool SVGApplyTextAnchor(VyrPrtTextAttributes& ioText, std::string_view iValue);

/// "normal" 26, "italic" 29, "oblique" 30.
bool SVGApplyFontStyle(VyrPrtTextAttributes& ioText, std::string_view iValue);

/// "normal", "bold", "100".."900", and "bolder"/"lighter" one class away
/// from the current weight within 25..28 (a weight that cannot move is set
/// again unchanged).
bool SVGApplyFontWeight(VyrPrtTextAttributes& ioText, std::string_view iValue);

/// "lr-tb"/"lr" 0, "rl-tb"/"rl" 1, "tb-rl"/"tb" 2.
bool SVGApplyWritingMode(VyrPrtTextAttributes& ioText, std::string_view iValue);

/// A font size: the size keywords change nothing; "n%" scales the current
/// height (nothing when n does not read); any other text is a length, with
/// 15 for an empty or unreadable one.
bool SVGApplyFontSize(SVGParserContext& ioContext, std::string_view iValue);

/// A letter spacing: "inherit" changes nothing; any other value is a length
/// whose "%" is of the viewport width (iVertical 0) or height (1), and a
/// value that does not convert ("normal" among them) sets 0.
bool SVGApplyLetterSpacing(SVGParserContext& ioContext, std::string_view iValue, int iVertical);

// The text steps of the presentation-attribute step. They change nothing
// yet; font handling fills them in at these places.

/// "writing-mode" and "qvx:text-version".
void SVGApplyWritingModeAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
/// "alignment-baseline", "letter-spacing" and "text-anchor".
void SVGApplyTextAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
/// "font-family", "font-size", "font-style" and "font-weight".
void SVGApplyFontAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
