// The text handler: a "text" element, its "tspan" children (nested text
// elements, handled by the same steps) and its character data (runs).

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "font/VyrFont.h"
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
#include "text/SVGTextPositions.h"

namespace {

// Where the characters of one text stand: the lists in force, and the
// elements entered since the last character was laid out (outermost
// first), the first of which takes the next character's position.
struct TextFlow {
  SVGTextLayout layout;
  std::vector<VyrPrtTextElt*> waiting;
};

int HandleTextElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispTextElement,
                      VyrPrtGraphicPrimitiveElt* iopGPTextElt, VyrPrtGraphicPrimitiveElt* iopGPParentElt,
                      TextFlow& ioFlow);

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

// An angle in degrees as the bundle's direction; one too large for its
// float is taken modulo a full turn.
float DirectionOf(double iDegrees) {
  double direction = iDegrees * VyrDegreeToRadian;
  if (!(std::fabs(direction) <= std::numeric_limits<float>::max()))
    direction = std::fmod(iDegrees, 360.0) * VyrDegreeToRadian;
  return static_cast<float>(direction);
}

// The face a text draws with: a family's regular face (what a family name
// finds) gives way to the face of that family that suits the weight and
// style in force where the text stands, which may be read after the family
// or on a span inside; a face named by its full name stays as named.
VyrFont* StyledFont(VyrFont* ipFont, const VyrPrtTextAttributes& iText) {
  if (!ipFont || VyrFindStyledFace(*ipFont, 400, VyrFontSlant::Roman) != ipFont) return ipFont;
  return VyrFindStyledFace(*ipFont, VyrWeightClassOfTextWeight(iText.GetWeight()), VyrSlantOfTextStyle(iText.GetStyle()));
}

// Text elements and runs take the paint and text state in force, turned by
// the direction of their first character, in the face of their weight and
// style.
void CopyStateOntoText(const SVGParserContext& iContext, VyrPrtTextElt& ioTextElt, float iDirection) {
  ioTextElt.SetDrawStyle(iContext.drawStyle);
  ioTextElt.SetStrokeAttributes(iContext.currentStroke);
  ioTextElt.SetFillAttributes(iContext.currentFill);
  VyrPrtTextAttributes text = iContext.currentText;
  text.SetDirection(iDirection);
  text.SetFont(StyledFont(text.GetFont(), text));
  ioTextElt.SetTextAttributes(text);
}

// Gives the element the place a character asks for. A text always has a
// position (0 for a coordinate no list gives); a span or run gets the
// coordinates given and keeps the others where the text before it ends,
// or has an undefined position when none is given.
void PlaceText(const SVGParserContext& iContext, VyrPrtTextElt& ioTextElt, const SVGCharacterPlacement& iPlacement) {
  // The turned axis reverses every dy, one that is not given too: it reads
  // -0 there, like the other reversed values.
  const double dy = iContext.clockwiseRef && iPlacement.dy == 0.0 ? -0.0 : iPlacement.dy;
  ioTextElt.SetShift(VyrMathPoint2D(iPlacement.dx, dy), 0);
  // A coordinate not given reads as an absent attribute does: 0, turned
  // with the axis.
  const double defaultY = iContext.clockwiseRef ? iContext.viewportHeight : 0.0;
  ioTextElt.SetPosition(VyrMathPoint2D(iPlacement.x.value_or(0.0), iPlacement.y.value_or(defaultY)),
                        VyrPrtTextPositionXY);
  if (!ioTextElt.InlineDisplay()) return;
  ioTextElt.SetPositionUndefined(iPlacement.x || iPlacement.y ? 0 : 1);
  if (iPlacement.x.has_value() != iPlacement.y.has_value())
    ioTextElt.SetPosition(ioTextElt.GetPosition(), iPlacement.x ? VyrPrtTextPositionX : VyrPrtTextPositionY);
}

// "viewBox": the box the text and its runs are clipped to, the viewport
// where the value does not read.
void ReadTextClippingBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                         VyrPrtTextElt& ioTextElt) {
  std::string_view value;
  if (ispXMLElement->getAttributeView("viewBox", value) < 0 || value.empty()) return;
  double x = 0.0, y = 0.0, width = iContext.viewportWidth, height = iContext.viewportHeight;
  MMParsingTools::ParseSVGRect(value, x, y, width, height);
  // Like every other place, the box turns with the axis: its y is then its
  // lower edge, measured upwards.
  if (iContext.clockwiseRef) y = iContext.viewportHeight - y - height;
  ioTextElt.SetClippingBox(x, y, width, height);
}

// A new text element for a run or a span, charged to the document's
// budget; null when the budget or the factory refuses it.
VyrSmartPtr<VyrPrtTextElt> MakeTextElement(SVGParserContext& ioContext) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  return VyrPrtEltFactory::Get().Create<VyrPrtTextElt>();
}

// Whether the element's character data keeps its blanks: the "xml:space"
// of the element or, when it has none, of its nearest ancestor that has one.
bool PreservesSpace(const VyrIDOMElement_var& ispXMLElement) {
  constexpr int kMaxAncestors = 4096;
  VyrIDOMNode_var node = ispXMLElement;
  for (int steps = 0; node && steps < kMaxAncestors; ++steps) {
    if (VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(node)) {
      std::string_view value;
      if (element->getAttributeView("xml:space", value) >= 0 && !value.empty())
        return VyrUnicodeString::Compare(value, "preserve") > 0;
    }
    VyrIDOMNode_var parent;
    if (node->getParentNode(parent) < 0) break;
    node = std::move(parent);
  }
  return false;
}

// The elements waiting for the character that starts them all: the
// innermost (the nearest to the character) takes its position and shift,
// and so starts a chunk with its own anchor. A text among them keeps the
// character's coordinates as its position, without the shift, which the
// innermost applies; the spans between follow.
void PlaceCharacterOwners(const SVGParserContext& iContext, const std::vector<VyrPrtTextElt*>& iWaiting,
                          const SVGCharacterPlacement& iPlacement) {
  PlaceText(iContext, *iWaiting.back(), iPlacement);
  if (iWaiting.size() < 2 || iWaiting.front()->InlineDisplay()) return;
  SVGCharacterPlacement coordinates = iPlacement;
  coordinates.dx = coordinates.dy = 0.0;
  PlaceText(iContext, *iWaiting.front(), coordinates);
}

// One stretch of a piece of character data that keeps one position, shift
// and direction.
struct TextSegment {
  std::string text;
  SVGCharacterPlacement placement;
  bool placed = false;  // the placement is the segment's own
};

std::size_t CharacterLength(std::string_view iUtf8, std::size_t iAt) {
  std::size_t next = iAt + 1;
  while (next < iUtf8.size() && (static_cast<unsigned char>(iUtf8[next]) & 0xC0) == 0x80) ++next;
  return next - iAt;
}

// Cuts normalised character data where a character gets a position of its
// own and around every turned character (a rotation turns each glyph about
// its own origin, so a turned character stands alone). The elements
// waiting for a character take the first one's position; the data then
// follows them. A piece without characters gives one empty segment.
std::vector<TextSegment> SegmentText(const SVGParserContext& iContext, std::string_view iUtf8, TextFlow& ioFlow) {
  std::vector<TextSegment> segments;
  double previousRotate = 0.0;
  for (std::size_t at = 0; at < iUtf8.size();) {
    const std::size_t length = CharacterLength(iUtf8, at);
    const SVGCharacterPlacement placement = ioFlow.layout.At(ioFlow.layout.NextCharacter());
    bool placed = placement.HasOwnPosition();
    if (!ioFlow.waiting.empty()) {
      PlaceCharacterOwners(iContext, ioFlow.waiting, placement);
      ioFlow.waiting.clear();
      placed = false;
    }
    if (segments.empty() || placed || placement.rotate != 0.0 || previousRotate != 0.0)
      segments.push_back({{}, placement, placed});
    segments.back().text.append(iUtf8.substr(at, length));
    previousRotate = placement.rotate;
    ioFlow.layout.Advance(1);
    at += length;
  }
  if (segments.empty()) segments.push_back({{}, ioFlow.layout.At(ioFlow.layout.NextCharacter()), false});
  return segments;
}

// Gives the element the advance of its own string, as the font service
// measures it in the element's font and size, with the letter spacing
// after each character: what a host that does not measure needs to anchor
// the text and to bound it.
void MeasureOwnText(VyrPrtTextElt& ioTextElt, std::string_view iUtf8) {
  const VyrPrtTextAttributes& text = ioTextElt.GetTextAttributes();
  const VyrFont* pFont = text.GetFont();
  const double size = text.GetHeight();
  if (!pFont || iUtf8.empty() || !(size > 0.0)) return;
  const double advance = VyrFontService::GetFontService().MeasureAdvance(*pFont, iUtf8, size);
  if (!(advance >= 0.0)) return;
  std::size_t characters = 0;
  for (unsigned char c : iUtf8) characters += (c & 0xC0) != 0x80;
  const double spacing =
      text.GetExtraSpacing() == VyrPrtTextAttributes::kUnsetExtraSpacing ? 0.0 : text.GetExtraSpacing();
  const double total = advance + spacing * static_cast<double>(characters);
  if (std::isfinite(total)) ioTextElt.SetAdvance(total);
}

// A run for one segment, attached to the element. -1 after a reported check
// when it cannot be made.
int AddTextRun(SVGParserContext& ioContext, const TextSegment& iSegment, VyrPrtTextElt& ioTextElt) {
  VyrSmartPtr<VyrPrtTextElt> sRun = MakeTextElement(ioContext);
  if (!sRun) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("pTSpanElt");
    return -1;
  }
  sRun->SetInlineDisplay(1);
  sRun->SetPositionUndefined(1);
  if (iSegment.placed) PlaceText(ioContext, *sRun, iSegment.placement);
  sRun->SetText(VyrUnicodeString(iSegment.text));
  CopyStateOntoText(ioContext, *sRun, DirectionOf(iSegment.placement.rotate));
  MeasureOwnText(*sRun, iSegment.text);
  return AddChildElement(&ioTextElt, sRun.Get());
}

// The character data of adjacent text and character-data nodes. When it is
// all the element holds (iLone) its first segment is the element's own
// text, else every segment is a run. -1 when a run cannot be made.
int AddCharacterData(SVGParserContext& ioContext, std::string_view iData, const SVGTextPiece& iPiece, bool iLone,
                     VyrPrtTextElt& ioTextElt, TextFlow& ioFlow) {
  const std::string text = SVGNormaliseTextPiece(iData, iPiece);
  if (iLone && text.empty()) return 0;
  std::vector<TextSegment> segments = SegmentText(ioContext, text, ioFlow);
  std::size_t first = 0;
  if (iLone) {
    ioTextElt.SetText(VyrUnicodeString(segments.front().text));
    CopyStateOntoText(ioContext, ioTextElt, DirectionOf(segments.front().placement.rotate));
    MeasureOwnText(ioTextElt, segments.front().text);
    first = 1;
  }
  for (std::size_t i = first; i < segments.size(); ++i)
    if (AddTextRun(ioContext, segments[i], ioTextElt) < 0) return -1;
  return 0;
}

// A "tspan" child: a nested text element read by the same handler, then
// attached. A span that cannot be made is skipped. Spans recurse without
// the dispatch, so they count their nesting themselves.
void AddTextSpan(SVGParserContext& ioContext, const VyrIDOMElement_var& ispSpanElement, VyrPrtTextElt& ioTextElt,
                 TextFlow& ioFlow) {
  const int depth = ioContext.nestingDepth + 1;
  if (!SVGAllowsNesting(ioContext, depth) || !SVGAllowsAttributes(ioContext, ispSpanElement)) return;
  VyrSmartPtr<VyrPrtTextElt> sSpan = MakeTextElement(ioContext);
  if (!sSpan) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("pTSpanElt");
    return;
  }
  sSpan->SetInlineDisplay(1);
  ioContext.nestingDepth = depth;
  HandleTextElement(ioContext, ispSpanElement, sSpan.Get(), &ioTextElt, ioFlow);
  ioContext.nestingDepth = depth - 1;
  AddChildElement(&ioTextElt, sSpan.Get());
}

void ReadChildElement(SVGParserContext& ioContext, const VyrIDOMNode_var& ispChild, VyrPrtTextElt& ioTextElt,
                      TextFlow& ioFlow) {
  VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(ispChild);
  if (!element) {
    VYR_REPORT("ispChildElement");
    return;
  }
  VyrUnicodeString tag;
  if (VyrGetSVGTagName(element, tag) < 0) return;
  if (tag.Compare("tspan") > 0) return AddTextSpan(ioContext, element, ioTextElt, ioFlow);
  // "desc" and "title" are taken; "textPath", "tref" and any other tag
  // contribute nothing.
  SVGReadDescriptionOrTitle(ioContext, element, tag, &ioTextElt);
}

bool IsCharacterData(int iType) { return iType == VYR_DOM_TEXT_NODE || iType == VYR_DOM_CDATA_SECTION_NODE; }

// The children in document order: adjacent text and character-data
// sections make one piece of character data, the element's own text when
// it is all the element holds and runs otherwise; each span becomes a
// nested element. -1 after a reported check when the children cannot be
// read.
int ReadTextChildren(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtTextElt& ioTextElt,
                     bool iOutermost, TextFlow& ioFlow) {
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
  SVGTextPiece piece{true, false, PreservesSpace(ispXMLElement), iOutermost};
  std::string data;
  bool inData = false, first = true;
  while (child) {
    VyrIDOMNode_var next;
    const bool walkOn = child->getNextSibling(next) >= 0;
    int type = 0;
    const bool typed = child->getNodeType(type) >= 0;
    if (typed && IsCharacterData(type)) {
      if (!inData) piece.first = first, data.clear();
      inData = true;
      VyrUnicodeString value;
      if (child->getNodeValue(value) >= 0) data.append(value.View());
    }
    int nextType = 0;
    const bool dataEnds = inData && (!walkOn || !next || next->getNodeType(nextType) < 0 || !IsCharacterData(nextType));
    if (dataEnds) {
      piece.last = !next;
      inData = false;
      if (AddCharacterData(ioContext, data, piece, piece.first && piece.last, ioTextElt, ioFlow) < 0) return -1;
    }
    if (typed && type == VYR_DOM_ELEMENT_NODE) ReadChildElement(ioContext, child, ioTextElt, ioFlow);
    first = false;
    if (!walkOn) break;
    child = std::move(next);
  }
  return 0;
}

// The element joins the flow: its lists come into force, and it waits for
// its first character to take that character's position. A text without
// characters keeps what its own lists give its first; a span without
// characters has no position.
void EnterFlow(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtTextElt& ioTextElt,
               TextFlow& ioFlow) {
  SVGTextPositionLists lists;
  SVGReadTextPositionLists(ioContext, ispXMLElement, lists);
  ioFlow.layout.Enter(std::move(lists));
  PlaceText(ioContext, ioTextElt, ioTextElt.InlineDisplay() ? SVGCharacterPlacement{}
                                                            : ioFlow.layout.At(ioFlow.layout.NextCharacter()));
  ioFlow.waiting.push_back(&ioTextElt);
}

void LeaveFlow(VyrPrtTextElt& ioTextElt, TextFlow& ioFlow) {
  ioFlow.layout.Leave();
  if (!ioFlow.waiting.empty() && ioFlow.waiting.back() == &ioTextElt) ioFlow.waiting.pop_back();
}

int HandleTextElement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispTextElement,
                      VyrPrtGraphicPrimitiveElt* iopGPTextElt, VyrPrtGraphicPrimitiveElt* iopGPParentElt,
                      TextFlow& ioFlow) {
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
    SVGStyleSnapshot snapshot(ioContext);
    ApplyTextElementAttributes(ioContext, ispTextElement, pTextElt);
    CopyStateOntoText(ioContext, *pTextElt, DirectionOf(ioFlow.layout.At(ioFlow.layout.NextCharacter()).rotate));
    SVGApplyTransformAttribute(ioContext, ispTextElement, pTextElt);
    EnterFlow(ioContext, ispTextElement, *pTextElt, ioFlow);
    ReadTextClippingBox(ioContext, ispTextElement, *pTextElt);
    const int read = ReadTextChildren(ioContext, ispTextElement, *pTextElt, outermost, ioFlow);
    LeaveFlow(*pTextElt, ioFlow);
    if (read < 0) return -1;
  }
  if (outermost) SVGCount(ioContext.statistics, SVGStatTexts);
  return 0;
}

}  // namespace

SVG_ELEMENT_HANDLER(SVGHandleText) {
  (void)ioDefinitionCount;
  TextFlow flow;
  return HandleTextElement(ioContext, ispXMLElement, iopGPElt, iopParentElt, flow);
}
