#pragma once
// Text property values shared by the "style" step and the text attribute
// steps: anchor, font style, weight, size, letter spacing, writing mode.
// Each value step answers true when it changed the bundle.

#include <string>
#include <string_view>
#include <vector>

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

/// Where a family list comes from: the "font-family" attribute or a
/// declaration of "style". The two clean the names and search the host
/// fonts differently, and name different files for "cursive".
enum class SVGFontForm { Attribute, Style };

/// The family names of a "font-family" value, split at every ",". The
/// attribute form strips double quotes, apostrophes and white space from
/// both ends of each name (so "Jim's Font" keeps its apostrophe); the style
/// form removes every double quote and apostrophe, then leading and trailing
/// spaces. Names left empty are dropped.
std::vector<std::string> SVGSplitFontFamilies(std::string_view iValue, SVGFontForm iForm);

/// The font lookup: the first family of the list that gives a host font sets
/// the font of the current text bundle, after the font version has chosen
/// its variant. A generic family gives the font of its file; any other name
/// is searched among the host fonts by family, full and PostScript name
/// (the attribute form also accepts a bitmap font by its family). When no
/// name gives a font, the font is left as it was.
void SVGApplyFontFamily(SVGParserContext& ioContext, std::string_view iValue, SVGFontForm iForm);

// The text steps of the presentation-attribute step, which the text handler
// also runs one by one. A step that cannot read an attribute skips it.

/// "writing-mode" and "qvx:text-version" (a number >= 0 becomes the font
/// version the font step of the same element already uses).
void SVGApplyWritingModeAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
/// "alignment-baseline" (recognised, no effect), "letter-spacing" ("%" of
/// the viewport width) and "text-anchor".
void SVGApplyTextAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
/// "font-family" (the lookup in its attribute form), "font-size",
/// "font-style" and "font-weight".
void SVGApplyFontAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement);
