#include "styling/SVGStyle.h"

#include <string_view>
#include <vector>

#include "core/SVGCommonAttributes.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "css/VyrCssParser.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"
#include "styling/SVGKeywordTable.h"
#include "styling/SVGMarkerProperties.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"
#include "styling/SVGTextProperties.h"

namespace {

// What one run of the style step gathers while it reads the declarations;
// the paint flags and opacity factors are applied after the last one.
struct StyleStep {
  SVGParserContext& context;
  // Not owned. SVGApplyStyleAttribute checks it for null before building the step, so handlers use
  // it unchecked.
  VyrPrtGraphicPrimitiveElt* pElt;
  SVGPaintFlags flags;
  // Each opacity property fills its own slot, so the order of "opacity", "fill-opacity" and
  // "stroke-opacity" among themselves does not matter.
  SVGOpacityFactors factors;
};

using StyleHandler = void (*)(StyleStep& ioStep, std::string_view iValue);

// A row of the dispatch table. ApplyDeclaration tests the gate before calling the handler, so no
// handler has to look at the clip path state itself.
struct StyleProperty {
  std::string_view name;
  StyleHandler apply;  ///< null: recognised, without effect
  bool paintGated;     ///< ignored inside clip path content
};

using ReferenceSetter = void (VyrPrtGraphicPrimitiveElt::*)(const VyrUnicodeString&);

// Clip path, mask and filter differ only in the setter, which arrives as a member pointer and is
// called on the step's element.
void SetReference(StyleStep& ioStep, std::string_view iValue, ReferenceSetter iSet) {
  (ioStep.pElt->*iSet)(SVGStripUrl(iValue));
}

void ApplyFontFamily(StyleStep& ioStep, std::string_view iValue) {
  // The style form drops quotes anywhere in a family name, trims only spaces and passes over
  // bitmap fonts. The generic families can differ too: "cursive" asks for "Adobe Poetica" here but
  // for "MTCORSVA.TTF" in the attribute form.
  SVGApplyFontFamily(ioStep.context, iValue, SVGFontForm::Style);
}
// A marker declaration sets the references its property governs.
template <unsigned Governed>
void ApplyMarkers(StyleStep& ioStep, std::string_view iValue) {
  // The reference set is a template argument, so every instance keeps the plain StyleHandler
  // signature and fits in the table.
  SVGApplyMarkerValue(ioStep.context, Governed, iValue);
}

// A percentage scales the height in force: "150%" of 10 gives 15. Size keywords such as "medium"
// leave the height alone, while an empty or unreadable length sets the default height.
void ApplyFontSize(StyleStep& ioStep, std::string_view iValue) { SVGApplyFontSize(ioStep.context, iValue); }
void ApplyFontStyle(StyleStep& ioStep, std::string_view iValue) {
  SVGApplyFontStyle(ioStep.context.currentText, iValue);
}
void ApplyFontWeight(StyleStep& ioStep, std::string_view iValue) {
  // "bolder" and "lighter" step from the weight in the context at that moment, so an earlier
  // declaration counts: "font-weight:bold;font-weight:bolder" goes to 27, then 28. A step that
  // would leave the range 25 to 28 changes nothing.
  SVGApplyFontWeight(ioStep.context.currentText, iValue);
}
// Inside "style" a letter-spacing percentage is of the viewport height.
void ApplyLetterSpacing(StyleStep& ioStep, std::string_view iValue) {
  // The attribute step passes 0 as the last argument. "inherit" keeps the current spacing; a value
  // that does not convert sets it to 0.
  SVGApplyLetterSpacing(ioStep.context, iValue, 1);
}
void ApplyTextAnchor(StyleStep& ioStep, std::string_view iValue) {
  // Only the horizontal group changes; the vertical position inside the group is kept. With anchor
  // 33, "middle" gives 35 + 2 = 37.
  SVGApplyTextAnchor(ioStep.context.currentText, iValue);
}
void ApplyWritingMode(StyleStep& ioStep, std::string_view iValue) {
  SVGApplyWritingMode(ioStep.context.currentText, iValue);
}
void ApplyClipPath(StyleStep& ioStep, std::string_view iValue) {
  SetReference(ioStep, iValue, &VyrPrtGraphicPrimitiveElt::SetClipPathID);
}
void ApplyMask(StyleStep& ioStep, std::string_view iValue) {
  SetReference(ioStep, iValue, &VyrPrtGraphicPrimitiveElt::SetMaskID);
}
void ApplyFilter(StyleStep& ioStep, std::string_view iValue) {
  SetReference(ioStep, iValue, &VyrPrtGraphicPrimitiveElt::SetFilterID);
}

// The colour is read as an index into the image element's colour table and then turned back into
// components from 0 to 1, so 51 becomes 0.2. If the value, the image element, the table or the
// entry is missing, the stop keeps its colour.
void ApplyStopColour(StyleStep& ioStep, std::string_view iValue) {
  SVGParserContext& context = ioStep.context;
  std::uint32_t index = 0;
  if (SVGReadColour(context, iValue, index) <= 0 || !context._pImageElt) return;
  const VyrPrtColourTable* pTable = context._pImageElt->GetColorTable();
  unsigned char red = 0, green = 0, blue = 0;
  if (!pTable || !pTable->GetColour(index, red, green, blue)) return;
  SVGSetLastStopColour(context.currentFill, red / 255.0f, green / 255.0f, blue / 255.0f);
}

void ApplyStopOpacity(StyleStep& ioStep, std::string_view iValue) {
  double opacity = 0.0;
  if (MMParsingTools::ParseNumber(iValue, opacity)) SVGSetLastStopOpacity(ioStep.context.currentFill, opacity);
}

void ApplyColour(StyleStep& ioStep, std::string_view iValue) {
  if (!iValue.empty()) SVGApplyColourValue(ioStep.context, iValue);
}

// Fill and stroke share one set of flags, which SVGApplyStyleAttribute applies after the last
// declaration.
void ApplyPaint(StyleStep& ioStep, std::string_view iValue, SVGPaintTarget iTarget) {
  SVGApplyPaintValue(ioStep.context, iValue, iTarget, SVGPaintForm::Style, ioStep.pElt, ioStep.flags);
}
void ApplyFill(StyleStep& ioStep, std::string_view iValue) { ApplyPaint(ioStep, iValue, SVGPaintTarget::Fill); }
void ApplyStroke(StyleStep& ioStep, std::string_view iValue) { ApplyPaint(ioStep, iValue, SVGPaintTarget::Stroke); }

void ApplyFillRule(StyleStep& ioStep, std::string_view iValue) { SVGApplyFillRule(ioStep.context.currentFill, iValue); }
// Clip content has outlines only: their rule is the clip rule.
void ApplyClipRule(StyleStep& ioStep, std::string_view iValue) {
  if (ioStep.context.insideClipPath) SVGApplyFillRule(ioStep.context.currentFill, iValue);
}
void ApplyDashArray(StyleStep& ioStep, std::string_view iValue) {
  SVGApplyDashArray(ioStep.context.currentStroke, iValue);
}
void ApplyLineCap(StyleStep& ioStep, std::string_view iValue) { SVGApplyLineCap(ioStep.context.currentStroke, iValue); }
void ApplyLineJoin(StyleStep& ioStep, std::string_view iValue) {
  SVGApplyLineJoin(ioStep.context.currentStroke, iValue);
}
void ApplyStrokeWidth(StyleStep& ioStep, std::string_view iValue) {
  double width = 0.0;
  if (SVGConvertLength(ioStep.context, iValue, width) > 0) ioStep.context.currentStroke.SetStrokeWidth(width);
}

void ApplyOpacity(StyleStep& ioStep, std::string_view iValue) { SVGReadOpacityFactor(iValue, ioStep.factors.opacity); }
void ApplyStrokeOpacity(StyleStep& ioStep, std::string_view iValue) {
  SVGReadOpacityFactor(iValue, ioStep.factors.stroke);
}
void ApplyFillOpacity(StyleStep& ioStep, std::string_view iValue) { SVGReadOpacityFactor(iValue, ioStep.factors.fill); }

// Hides the element and its subtree; a paint stated in the same style
// cannot turn drawing back on (the paint flags keep a hidden subtree off).
void ApplyDisplay(StyleStep& ioStep, std::string_view iValue) {
  // Compare gives a positive result for a match. Any other value, such as "inline", does nothing
  // here.
  if (VyrUnicodeString::Compare(iValue, "none") > 0) SVGHideSubtree(ioStep.context, ioStep.pElt);
}

// Every property name the step knows; names match ignoring ASCII case.
// Rows without a handler are recognised and ignored.
constexpr StyleProperty kStylePropertyRows[] = {
    {"font", nullptr, false},
    {"font-family", ApplyFontFamily, false},
    {"font-size", ApplyFontSize, false},
    {"font-size-adjust", nullptr, false},
    {"font-stretch", nullptr, false},
    {"font-style", ApplyFontStyle, false},
    {"font-variant", nullptr, false},
    {"font-weight", ApplyFontWeight, false},
    {"direction", nullptr, false},
    {"letter-spacing", ApplyLetterSpacing, false},
    {"text-decoration", nullptr, false},
    {"unicode-bidi", nullptr, false},
    {"word-spacing", nullptr, false},
    {"alignment-baseline", nullptr, false},
    {"baseline-shift", nullptr, false},
    {"dominant-baseline", nullptr, false},
    {"glyph-orientation-horizontal", nullptr, false},
    {"glyph-orientation-vertical", nullptr, false},
    {"kerning", nullptr, false},
    {"text-anchor", ApplyTextAnchor, false},
    {"writing-mode", ApplyWritingMode, false},
    {"clip", nullptr, false},
    {"cursor", nullptr, false},
    {"overflow", nullptr, false},
    {"clip-path", ApplyClipPath, false},
    {"clip-rule", ApplyClipRule, false},
    {"mask", ApplyMask, false},
    {"enable-background", nullptr, false},
    {"filter", ApplyFilter, false},
    {"flood-color", nullptr, false},
    {"lighting-color", nullptr, false},
    {"stop-color", ApplyStopColour, false},
    {"stop-opacity", ApplyStopOpacity, false},
    {"color", ApplyColour, false},
    {"fill", ApplyFill, true},
    {"fill-rule", ApplyFillRule, true},
    {"stroke", ApplyStroke, true},
    {"stroke-dasharray", ApplyDashArray, true},
    {"stroke-dashoffset", nullptr, false},
    {"stroke-linecap", ApplyLineCap, true},
    {"stroke-linejoin", ApplyLineJoin, true},
    {"stroke-miterlimit", nullptr, false},
    {"stroke-width", ApplyStrokeWidth, true},
    {"color-interpolation", nullptr, false},
    {"color-rendering", nullptr, false},
    {"opacity", ApplyOpacity, true},
    {"stroke-opacity", ApplyStrokeOpacity, true},
    {"fill-opacity", ApplyFillOpacity, true},
    {"display", ApplyDisplay, false},
    {"image-rendering", nullptr, false},
    {"pointer-events", nullptr, false},
    {"shape-rendering", nullptr, false},
    {"text-rendering", nullptr, false},
    // Only the "visibility" attribute hides; inside "style" it does nothing.
    {"visibility", nullptr, false},
    {"marker-start", ApplyMarkers<SVGMarkerStartReference>, false},
    {"marker-mid", ApplyMarkers<SVGMarkerMidReference>, false},
    {"marker-end", ApplyMarkers<SVGMarkerEndReference>, false},
    {"color-interpolation-filters", nullptr, false},
    {"color-profile", nullptr, false},
    {"marker", ApplyMarkers<SVGAllMarkerReferences>, false},
};
constexpr SVGKeywordTable kStyleProperties{kStylePropertyRows};

// Only the space character is trimmed; tabs and line breaks stay part of
// the text.
std::string_view TrimSpaces(std::string_view iText) {
  // Text of spaces only ends with both pointers at the end and gives an empty view. The result
  // points into the input and must not outlive it.
  const char* pFirst = iText.data();
  const char* pLast = pFirst + iText.size();
  while (pFirst != pLast && *pFirst == ' ') ++pFirst;
  while (pLast != pFirst && pLast[-1] == ' ') --pLast;
  return {pFirst, static_cast<std::size_t>(pLast - pFirst)};
}

void ApplyProperty(StyleStep& ioStep, std::string_view iName, std::string_view iValue) {
  const StyleProperty* pProperty = kStyleProperties.Find(iName);
  if (!pProperty || !pProperty->apply) return;
  if (pProperty->paintGated && ioStep.context.insideClipPath) return;
  pProperty->apply(ioStep, iValue);
}

// One "name:value" declaration. One without ":" names nothing and is
// skipped, as is an empty one.
void ApplyDeclaration(StyleStep& ioStep, std::string_view iDeclaration) {
  std::size_t colon = iDeclaration.find(':');
  if (colon == std::string_view::npos) return;
  ApplyProperty(ioStep, TrimSpaces(iDeclaration.substr(0, colon)), TrimSpaces(iDeclaration.substr(colon + 1)));
}

// A style with comments or "!" is read as CSS reads a declaration list:
// comments are left out, and "!important" declarations apply after the
// others, so they win over a later plain one. Plain styles keep the split
// at every ";".
bool NeedsCssReading(std::string_view iStyle) {
  return iStyle.find("/*") != std::string_view::npos || iStyle.find('!') != std::string_view::npos;
}

void ApplyCssDeclarations(StyleStep& ioStep, std::string_view iStyle) {
  const std::vector<VyrCssDeclaration> declarations = VyrCssParseDeclarations(iStyle);
  for (bool important : {false, true})
    for (const VyrCssDeclaration& declaration : declarations)
      if (declaration.important == important) ApplyProperty(ioStep, declaration.name, declaration.value);
}

// Calls iVisit with each declaration of the element's "style" attribute.
// Declarations are split at every ";": an empty one (";;" or a leading
// ";") is visited too, and names nothing.
template <class Visit>
void ForEachDeclaration(const VyrIDOMElement_var& ispXMLElement, Visit iVisit) {
  std::string_view rest;
  if (ispXMLElement->getAttributeView("style", rest) < 0) return;
  while (!rest.empty()) {
    std::size_t semicolon = rest.find(';');
    iVisit(rest.substr(0, semicolon));
    rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
  }
}

}  // namespace

void SVGApplyPresentationAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                    VyrPrtGraphicPrimitiveElt* iopGPElt) {
  // Both checks come before the first step, so a null argument cannot leave the styling half
  // applied.
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  // The order matters: the paint step reads the colour pair of "color", the
  // font step the font version of the writing-mode step.
  SVGApplyOpacityAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyColourAttribute(ioContext, ispXMLElement);
  SVGApplyPaintAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyWritingModeAttributes(ioContext, ispXMLElement);
  SVGApplyTextAttributes(ioContext, ispXMLElement);
  // The family lookup passes the context's font version on to choose the variant. Run before the
  // writing-mode step, it would use the version from before this element's "qvx:text-version".
  SVGApplyFontAttributes(ioContext, ispXMLElement);
  SVGApplyMarkerProperties(ioContext, ispXMLElement);
  SVGApplyDisplayAttributes(ioContext, ispXMLElement, iopGPElt);
}

void SVGApplyStyleAttribute(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                            VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  StyleStep step{ioContext, iopGPElt, {}, {}};
  std::string_view style;
  if (ispXMLElement->getAttributeView("style", style) >= 0 && NeedsCssReading(style)) {
    ApplyCssDeclarations(step, style);
  } else {
    ForEachDeclaration(ispXMLElement, [&](std::string_view iDeclaration) { ApplyDeclaration(step, iDeclaration); });
  }
  SVGApplyPaintFlags(ioContext, step.flags);
  SVGApplyOpacityFactors(ioContext, iopGPElt, step.factors);
}

bool SVGFindStyleDeclaration(const VyrIDOMElement_var& ispXMLElement, std::string_view iProperty,
                             std::string_view& oValue) {
  if (!ispXMLElement) return false;
  bool found = false;
  ForEachDeclaration(ispXMLElement, [&](std::string_view iDeclaration) {
    const std::size_t colon = iDeclaration.find(':');
    if (colon == std::string_view::npos || TrimSpaces(iDeclaration.substr(0, colon)) != iProperty) return;
    oValue = TrimSpaces(iDeclaration.substr(colon + 1));
    found = true;
  });
  return found;
}

int SVGStylePropertyRank(std::string_view iName) {
  const StyleProperty* pProperty = kStyleProperties.Find(iName);
  return pProperty ? static_cast<int>(pProperty - kStyleProperties.Rows().data()) : -1;
}

bool SVGStylePropertyApplies(std::string_view iName) {
  const StyleProperty* pProperty = kStyleProperties.Find(iName);
  return pProperty && pProperty->apply;
}
