// The text handler: a "text" element, its "tspan" children (nested text
// elements, handled by the same steps) and its character data (runs).

#include <cmath>
#include <limits>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "math/VyrMath.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"
#include "styling/SVGTextProperties.h"
#include "text/SVGTextContent.h"

namespace {

int HandleTextElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispTextElement,
                      VyrPrtGraphicPrimitiveElt* iopGPTextElt, VyrPrtGraphicPrimitiveElt* iopGPParentElt);

// The attribute steps of text, in their order: the text steps come between
// the paint and the references, the style attribute after all of them.
void ApplyTextElementAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt) {
  SVGApplyOpacityAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyColourAttribute(ioContext, ispXMLElement);
  SVGApplyPaintAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyWritingModeAttributes(ioContext, ispXMLElement);
  SVGReadFilterReference(ioContext, ispXMLElement, iopGPElt);
  SVGReadMaskReference(ioContext, ispXMLElement, iopGPElt);
  SVGReadClipPathReference(ioContext, ispXMLElement, iopGPElt);
  SVGReadIdentifier(ioContext, ispXMLElement, iopGPElt);
  SVGApplyTextAttributes(ioContext, ispXMLElement);
  SVGApplyFontAttributes(ioContext, ispXMLElement);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, iopGPElt);
  SVGApplyBlendingAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGApplyDisplayAttributes(ioContext, ispXMLElement, iopGPElt);
}

// Text elements and runs take the paint and text state in force.
void CopyStateOntoText(const SVGParserContext& iContext, VyrPrtTextElt& ioTextElt) {
  ioTextElt.SetDrawStyle(iContext.drawStyle);
  ioTextElt.SetStrokeAttributes(iContext.currentStroke);
  ioTextElt.SetFillAttributes(iContext.currentFill);
  ioTextElt.SetTextAttributes(iContext.currentText);
}

// "x", "y", "dx", "dy" and "rotate", one value each for the whole element.
// The rotation is for what the element holds, not for the element itself.
void ReadTextPosition(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtTextElt& ioTextElt) {
  double x = 0.0, y = 0.0;
  const int xRead = SVGReadHorizontalLength(ioContext, ispXMLElement, "x", x);
  const int yRead = SVGReadVerticalCoordinate(ioContext, ispXMLElement, "y", y);
  if (xRead < 0 && yRead < 0 && ioTextElt.InlineDisplay()) ioTextElt.SetPositionUndefined(1);
  double dx = 0.0, dy = 0.0;
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "dx", 0, dx);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "dy", 1, dy);
  if (ioContext.clockwiseRef) dy = -dy;
  double rotate = 0.0;
  SVGReadPlainNumberAttribute(ioContext, ispXMLElement, "rotate", rotate);
  ioTextElt.SetPosition(VyrMathPoint2D(x, y), 0);
  ioTextElt.SetShift(VyrMathPoint2D(dx, dy), 0);
  // An angle too large for the bundle's float is taken modulo a full turn.
  double direction = rotate * VyrDegreeToRadian;
  if (!(std::fabs(direction) <= std::numeric_limits<float>::max()))
    direction = std::fmod(rotate, 360.0) * VyrDegreeToRadian;
  ioContext.currentText.SetDirection(static_cast<float>(direction));
}

// "viewBox": the box the text is clipped to, the viewport where the value
// does not read.
void ReadTextClippingBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                         VyrPrtTextElt& ioTextElt) {
  std::string_view value;
  if (ispXMLElement->getAttributeView("viewBox", value) < 0 || value.empty()) return;
  double x = 0.0, y = 0.0, width = iContext.viewportWidth, height = iContext.viewportHeight;
  MMParsingTools::ParseSVGRect(value, x, y, width, height);
  ioTextElt.SetClippingBox(x, y, width, height);
}

// A new text element for a run or a span, charged to the document's
// budget; null when the budget or the factory refuses it.
VyrSmartPtr<VyrPrtTextElt> MakeTextElement(SVGParserContext& ioContext) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  return VyrPrtEltFactory::Get().Create<VyrPrtTextElt>();
}

SVGTextPiece PieceOf(const VyrPrtTextElt& iTextElt, bool iOutermost, bool iFirst, bool iLast) {
  return {iFirst, iLast, iTextElt.GetSpaceHandling().Compare("preserve") > 0, iOutermost};
}

// A run for one text node, attached to the element. -1 after a reported
// check when it cannot be made.
int AddTextRun(SVGParserContext& ioContext, const VyrIDOMNode_var& ispTextNode, VyrPrtTextElt& ioTextElt,
               const SVGTextPiece& iPiece) {
  VyrSmartPtr<VyrPrtTextElt> sRun = MakeTextElement(ioContext);
  if (!sRun) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("pTSpanElt");
    return -1;
  }
  VyrUnicodeString value;
  ispTextNode->getNodeValue(value);
  sRun->SetInlineDisplay(1);
  sRun->SetPositionUndefined(1);
  sRun->SetText(VyrUnicodeString(SVGNormaliseTextPiece(value.View(), iPiece)));
  CopyStateOntoText(ioContext, *sRun);
  return AddChildElement(&ioTextElt, sRun.Get());
}

// A "tspan" child: a nested text element read by the same handler, then
// attached. A span that cannot be made is skipped. Spans recurse without
// the dispatch, so they count their nesting themselves.
void AddTextSpan(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSpanElement, VyrPrtTextElt& ioTextElt) {
  const int depth = ioContext.nestingDepth + 1;
  if (!SVGAllowsNesting(ioContext, depth) || !SVGAllowsAttributes(ioContext, ispSpanElement)) return;
  VyrSmartPtr<VyrPrtTextElt> sSpan = MakeTextElement(ioContext);
  if (!sSpan) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("pTSpanElt");
    return;
  }
  sSpan->SetInlineDisplay(1);
  ioContext.nestingDepth = depth;
  HandleTextElement(ioContext, ispSpanElement, sSpan.Get(), &ioTextElt);
  ioContext.nestingDepth = depth - 1;
  AddChildElement(&ioTextElt, sSpan.Get());
}

void ReadChildElement(SVGParserContext& ioContext, const VyrIDOMNode_var& ispChild, VyrPrtTextElt& ioTextElt) {
  VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(ispChild);
  if (!element) {
    VYR_REPORT("ispChildElement");
    return;
  }
  VyrUnicodeString tag;
  if (VyrGetSVGTagName(element, tag) < 0) return;
  if (tag.Compare("tspan") > 0) return AddTextSpan(ioContext, element, ioTextElt);
  // "desc" and "title" are taken; "textPath", "tref" and any other tag
  // contribute nothing.
  SVGReadDescriptionOrTitle(ioContext, element, tag, &ioTextElt);
}

// The children: a lone text node becomes the element's own text; otherwise
// each text node becomes a run and each span a nested element, in order.
// -1 after a reported check when the children cannot be read.
int ReadTextChildren(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtTextElt& ioTextElt,
                     bool iOutermost) {
  VyrIDOMNodeList_var children;
  if (ispXMLElement->getChildNodes(children) < 0 || !children) {
    VYR_REPORT("spChildNodeList");
    return -1;
  }
  std::int32_t count = 0;
  if (children->getLength(count) < 0 || count <= 0) return 0;
  VyrIDOMNode_var child;
  if (ispXMLElement->getFirstChild(child) < 0 || !child) {
    VYR_REPORT("spChildNode");
    return -1;
  }
  int type = 0;
  if (count == 1 && child->getNodeType(type) >= 0 && type == VYR_DOM_TEXT_NODE) {
    VyrUnicodeString value;
    if (child->getNodeValue(value) >= 0 && !value.IsEmpty())
      ioTextElt.SetText(VyrUnicodeString(SVGNormaliseTextPiece(value.View(), PieceOf(ioTextElt, iOutermost, true, true))));
    return 0;
  }
  for (bool first = true; child; first = false) {
    VyrIDOMNode_var next;
    const bool walkOn = child->getNextSibling(next) >= 0;
    if (child->getNodeType(type) >= 0) {
      if (type == VYR_DOM_TEXT_NODE &&
          AddTextRun(ioContext, child, ioTextElt, PieceOf(ioTextElt, iOutermost, first, !next)) < 0)
        return -1;
      if (type == VYR_DOM_ELEMENT_NODE) ReadChildElement(ioContext, child, ioTextElt);
    }
    if (!walkOn) break;
    child = std::move(next);
  }
  return 0;
}

int HandleTextElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispTextElement,
                      VyrPrtGraphicPrimitiveElt* iopGPTextElt, VyrPrtGraphicPrimitiveElt* iopGPParentElt) {
  if (!ispTextElement) {
    VYR_REPORT("ispTextElement");
    return -1;
  }
  auto* pTextElt = VyrDynamicCast<VyrPrtTextElt>(iopGPTextElt);
  if (!pTextElt) {
    VYR_REPORT("iopGPTextElt");
    return -1;
  }
  if (!iopGPParentElt) {
    VYR_REPORT("iopGPParentElt");
    return -1;
  }
  VyrUnicodeString tag;
  VyrGetSVGTagName(ispTextElement, tag);
  const bool outermost = tag.View() == "text";
  {
    // The element's attributes, its rotation among them, reach only what
    // it holds.
    SVGStyleSnapshot snapshot(ioContext);
    ApplyTextElementAttributes(ioContext, ispTextElement, pTextElt);
    CopyStateOntoText(ioContext, *pTextElt);
    SVGApplyTransformAttribute(ioContext, ispTextElement, pTextElt);
    ReadTextPosition(ioContext, ispTextElement, *pTextElt);
    ReadTextClippingBox(ioContext, ispTextElement, *pTextElt);
    if (ReadTextChildren(ioContext, ispTextElement, *pTextElt, outermost) < 0) return -1;
  }
  if (outermost) SVGCount(ioContext.statistics, SVGStatTexts);
  return 0;
}

}  // namespace

SVG_ELEMENT_HANDLER(SVGHandleText) {
  (void)ioDefinitionCount;
  return HandleTextElement(ioContext, ispXMLElement, iopGPElt, iopParentElt);
}
