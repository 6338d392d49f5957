#include "styling/SVGPaint.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGLengths.h"
#include "core/SVGHrefStep.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"
#include "styling/SVGKeywordTable.h"
#include "styling/SVGOpacity.h"
#include "structure/SVGReferenceBudget.h"
#include "styling/SVGGivenAttribute.h"

namespace {

using Stroke = VyrPrtStrokeAttributes;
using Fill = VyrPrtFillAttributes;
using Text = VyrPrtTextAttributes;

constexpr SVGKeywordTable kFillRules{{{"nonzero", Fill::kRuleNonZero}, {"evenodd", Fill::kRuleEvenOdd}}};
constexpr SVGKeywordTable kLineCaps{
    {{"butt", Stroke::kCapButt}, {"round", Stroke::kCapRound}, {"square", Stroke::kCapSquare}}};
constexpr SVGKeywordTable kLineJoins{
    {{"miter", Stroke::kJoinMiter}, {"round", Stroke::kJoinRound}, {"bevel", Stroke::kJoinBevel}}};

// Draw-style bits: "not stated" until a paint property is seen, then
// "stated" when it names a paint.
constexpr int kStrokeNotStated = 2, kFillNotStated = 4, kStrokeStated = 8, kFillStated = 16;

// The host takes the dash count as a byte; longer lists are cut rather than
// letting the count wrap.
constexpr std::size_t kMaxDashCount = 255;

// A paint is a url paint only when it begins with "url(" (after blanks):
// "burlywood" holds "url" and is a colour all the same.
constexpr std::string_view kUrlStart = "url(";
constexpr std::string_view kUrlPrefix = "url(#";

std::string_view SkipBlanks(std::string_view iText) {
  const char* pFirst = iText.data();
  const char* pEnd = pFirst + iText.size();
  const char* pText = MMParsingTools::PassSVGSpaces(pFirst, pEnd);
  return pText == pEnd ? std::string_view() : iText.substr(static_cast<std::size_t>(pText - pFirst));
}

// Paint servers are told apart by class name, so that the branches work
// whatever model classes are linked in.
constexpr std::string_view kPatternClass = "VyrPrtPatternElt";
constexpr std::string_view kBitmapImageClass = "VyrPrtBitmapImageElt";
constexpr std::string_view kBaseGradientClass = "VyrPrtBaseGradientElt";
constexpr std::string_view kMarkerClass = "VyrPrtMarkerElt";
constexpr std::string_view kStyleGradientClasses[] = {"VyrPrtLinearGradientElt", "VyrPrtRadialGradientElt"};

// Stroke attribute steps that map one attribute value onto the bundle.
struct StrokeAttribute {
  VyrDOMName name;
  bool (*apply)(Stroke& ioStroke, std::string_view iValue);
};
constexpr StrokeAttribute kStrokeAttributes[] = {
    {"stroke-dasharray", SVGApplyDashArray},
    {"stroke-linecap", SVGApplyLineCap},
    {"stroke-linejoin", SVGApplyLineJoin},
};

template <class Bundle, std::size_t N>
bool ApplyKeyword(const SVGKeywordTable<SVGKeywordValue, N>& iTable, std::string_view iValue, Bundle& ioBundle,
                  void (Bundle::*iSet)(int)) {
  const SVGKeywordValue* pRow = iTable.Find(iValue);
  if (!pRow) return false;
  (ioBundle.*iSet)(pRow->value);
  return true;
}

int ApplyFlag(int iDrawStyle, int iFlag, int iStatedBit, int iNotStatedBit) {
  if (iFlag < 0) return iDrawStyle;
  iDrawStyle &= ~iNotStatedBit;
  return iFlag > 0 ? (iDrawStyle | iStatedBit) : (iDrawStyle & ~iStatedBit);
}

// Doubles beyond the float range would make the narrowing undefined.
float NarrowToFloat(double iValue) { return static_cast<float>(std::clamp(iValue, -double(FLT_MAX), double(FLT_MAX))); }

// The tile size and origin of a pattern element.
void ReadPatternTile(const VyrPrtGraphicPrimitiveElt& iPattern, VyrMathVector2D& oSize, VyrMathPoint2D& oOrigin) {
  const auto* pPattern = VyrDynamicCast<VyrPrtPatternElt>(&iPattern);
  oSize = pPattern ? pPattern->GetSize() : VyrMathVector2D();
  oOrigin = pPattern ? pPattern->GetOrigin() : VyrMathPoint2D();
}

// The pixel image of a bitmap image element (null when it loaded none).
VyrPixelImage* BitmapPixelImage(const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto* pBitmap = VyrDynamicCast<VyrPrtBitmapImageElt>(&iElt);
  return pBitmap ? pBitmap->GetPixelImage() : nullptr;
}

void ApplyPatternFill(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt& iPattern,
                      VyrPrtGraphicPrimitiveElt* iopGPElt) {
  Fill& fill = ioContext.currentFill;
  fill.SetFillStyle(Fill::kStylePattern);
  VyrMathVector2D size;
  VyrMathPoint2D origin;
  ReadPatternTile(iPattern, size, origin);
  auto setTile = [&](VyrPixelImage* ipImage) {
    fill.SetPattern(ipImage, VyrMathVector2D(0.0, size.y), VyrMathVector2D(size.x, 0.0));
    fill.SetPatternRefPoint(origin);
  };
  bool hasBitmap = false;
  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(&iPattern)) {
    // A later bitmap child overrides an earlier one.
    for (const auto& sChild : pTree->GetChildArray()) {
      if (!sChild || !sChild->IsA(kBitmapImageClass)) continue;
      setTile(BitmapPixelImage(*sChild));
      hasBitmap = true;
    }
  }
  // The "style" form links the pattern as the attribute does: otherwise a
  // style fill would draw the inherited paint.
  if (!hasBitmap) setTile(nullptr);
  if (iopGPElt) iopGPElt->SetPattern(&iPattern);
}

// A stroke carries no tile of its own: the element links the pattern.
void ApplyPatternStroke(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt& iPattern,
                        VyrPrtGraphicPrimitiveElt* iopGPElt) {
  ioContext.currentStroke.SetStrokeMode(Stroke::kModePattern);
  if (iopGPElt) iopGPElt->SetStrokePattern(&iPattern);
}

bool IsGradientFor(const VyrPrtGraphicPrimitiveElt& iElt, SVGPaintTarget iTarget, SVGPaintForm iForm) {
  if (iTarget == SVGPaintTarget::Fill && iForm == SVGPaintForm::Style)
    return std::ranges::any_of(kStyleGradientClasses, [&](std::string_view iName) { return iElt.IsA(iName); });
  return iElt.IsAKindOf(kBaseGradientClass);
}

// The paint written after a url reference ("url(#p) lime"), used when the
// reference gives no paint; empty when none is written.
std::string_view FallbackPaint(std::string_view iValue) {
  const std::size_t close = iValue.find(')');
  if (close == std::string_view::npos) return {};
  std::string_view fallback = SkipBlanks(iValue.substr(close + 1));
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
  // Only a colour, "none" or "currentColor" stands there.
  return fallback.starts_with(kUrlStart) ? std::string_view() : fallback;
}

// A pattern whose tile has no size paints nothing.
bool HasEmptyTile(const VyrPrtGraphicPrimitiveElt& iPattern) {
  VyrMathVector2D size;
  VyrMathPoint2D origin;
  ReadPatternTile(iPattern, size, origin);
  return !(size.x > 0.0) || !(size.y > 0.0);
}

// A url value: only "url(#id)" names a paint server; any other "url(" keeps
// the inherited paint. A reference that names no paint server, or a pattern
// with a tile of no size, gives way to the paint written after it.
void ApplyPaintServer(SVGParserContext& ioContext, std::string_view iValue, SVGPaintTarget iTarget,
                      SVGPaintForm iForm, VyrPrtGraphicPrimitiveElt* iopGPElt, SVGPaintFlags& ioFlags) {
  if (!iValue.starts_with(kUrlPrefix)) return;
  std::string_view id = iValue.substr(kUrlPrefix.size());
  id = id.substr(0, id.find(')'));
  const std::string_view fallback = FallbackPaint(iValue);
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sServer;
  SVGFindPaintServerToRead(ioContext, id, sServer);
  const bool usable = sServer && (sServer->IsA(kPatternClass) || IsGradientFor(*sServer, iTarget, iForm));
  if (!fallback.empty() && (!usable || (sServer->IsA(kPatternClass) && HasEmptyTile(*sServer)))) {
    SVGApplyPaintValue(ioContext, fallback, iTarget, iForm, iopGPElt, ioFlags);
    return;
  }
  if (!sServer) return;
  if (iTarget == SVGPaintTarget::Fill && sServer->IsA(kPatternClass))
    ApplyPatternFill(ioContext, *sServer, iopGPElt);
  else if (sServer->IsA(kPatternClass))
    ApplyPatternStroke(ioContext, *sServer, iopGPElt);
  else if (IsGradientFor(*sServer, iTarget, iForm))
    (iTarget == SVGPaintTarget::Fill ? SVGApplyFillGradient : SVGApplyStrokeGradient)(ioContext, sServer.Get());
}

// One field of a bundle that completion fills when it holds its unset
// marker.
template <class Bundle, class T>
struct UnsetField {
  T (Bundle::*get)() const;
  void (Bundle::*set)(T);
  T unset;
};

// A field the bundle completes itself: an opacity, which carries its own
// unset state and the factors waiting for the value it is completed with.
template <class Bundle>
struct SelfCompletingField {
  void (*complete)(Bundle& ioBundle, const Bundle& iFrom);
};

template <class Bundle, class T>
void CompleteField(Bundle& ioBundle, const Bundle& iFrom, const UnsetField<Bundle, T>& iField) {
  if ((ioBundle.*iField.get)() == iField.unset) (ioBundle.*iField.set)((iFrom.*iField.get)());
}

template <class Bundle>
void CompleteField(Bundle& ioBundle, const Bundle& iFrom, const SelfCompletingField<Bundle>& iField) {
  iField.complete(ioBundle, iFrom);
}

template <class Bundle, class... Field>
void CompleteFields(Bundle& ioBundle, const Bundle& iFrom, const std::tuple<Field...>& iFields) {
  std::apply([&](const auto&... iField) { (CompleteField(ioBundle, iFrom, iField), ...); }, iFields);
}

constexpr std::tuple kStrokeFields{
    UnsetField<Stroke, std::uint32_t>{&Stroke::GetStrokeColorIndex, &Stroke::SetStrokeColorIndex,
                                      Stroke::kUnsetColorIndex},
    SelfCompletingField<Stroke>{[](Stroke& ioStroke, const Stroke& iFrom) {
      ioStroke.StrokeOpacity().Complete(iFrom.StrokeOpacity());
    }},
    UnsetField<Stroke, int>{&Stroke::GetStrokeType, &Stroke::SetStrokeType, Stroke::kUnsetType},
    UnsetField<Stroke, double>{&Stroke::GetStrokeWidth, &Stroke::SetStrokeWidth, Stroke::kUnsetWidth},
    UnsetField<Stroke, int>{&Stroke::GetStrokeStyle, &Stroke::SetStrokeStyle, Stroke::kUnsetStyle},
    UnsetField<Stroke, int>{&Stroke::GetStrokeCap, &Stroke::SetStrokeCap, Stroke::kUnsetCap},
    UnsetField<Stroke, int>{&Stroke::GetStrokeJoin, &Stroke::SetStrokeJoin, Stroke::kUnsetJoin},
};

// The fill style is completed apart: a gradient style brings its gradient.
constexpr std::tuple kFillFields{
    UnsetField<Fill, int>{&Fill::GetFillRule, &Fill::SetFillRule, Fill::kUnsetRule},
    UnsetField<Fill, std::uint32_t>{&Fill::GetFillColorIndex, &Fill::SetFillColorIndex, Fill::kUnsetColorIndex},
    SelfCompletingField<Fill>{[](Fill& ioFill, const Fill& iFrom) { ioFill.FillOpacity().Complete(iFrom.FillOpacity()); }},
};

constexpr std::tuple kTextFields{
    UnsetField<Text, VyrFont*>{&Text::GetFont, &Text::SetFont, nullptr},
    UnsetField<Text, int>{&Text::GetWeight, &Text::SetWeight, Text::kUnsetWeight},
    UnsetField<Text, double>{&Text::GetHeight, &Text::SetHeight, Text::kUnsetHeight},
    UnsetField<Text, int>{&Text::GetAnchor, &Text::SetAnchor, Text::kUnsetAnchor},
    UnsetField<Text, float>{&Text::GetSlant, &Text::SetSlant, Text::kUnsetSlant},
    UnsetField<Text, float>{&Text::GetDirection, &Text::SetDirection, Text::kUnsetDirection},
    UnsetField<Text, double>{&Text::GetExtraSpacing, &Text::SetExtraSpacing, Text::kUnsetExtraSpacing},
    UnsetField<Text, double>{&Text::GetExpansion, &Text::SetExpansion, Text::kUnsetExpansion},
    UnsetField<Text, int>{&Text::GetWritingMode, &Text::SetWritingMode, Text::kUnsetWritingMode},
};

void CompleteFill(Fill& ioFill, const Fill& iFrom) {
  CompleteFields(ioFill, iFrom, kFillFields);
  if (ioFill.GetFillStyle() != Fill::kUnsetStyle) return;
  ioFill.SetFillStyle(iFrom.GetFillStyle());
  if (iFrom.GetFillStyle() != Fill::kStyleGradient) return;
  ioFill.SetGradientType(iFrom.GetGradientType());
  ioFill.GetGradient() = iFrom.GetGradient();
}

// An element's unset "not stated" bits take what the referencing context
// states.
int MergeDrawStyle(int iOwn, int iContext) {
  int drawStyle = iOwn;
  if (drawStyle & kStrokeNotStated) {
    if (iContext & kStrokeStated) drawStyle = (drawStyle & ~kStrokeNotStated) | kStrokeStated;
    else if (!(iContext & kStrokeNotStated)) drawStyle &= ~kStrokeNotStated;
  }
  if (drawStyle & kFillNotStated) {
    if (iContext & kFillStated) drawStyle = (drawStyle & ~kFillNotStated) | kFillStated;
    else if (!(iContext & kFillNotStated)) drawStyle &= ~kFillNotStated;
  }
  return drawStyle;
}

// Shapes and text elements carry paint of their own.
VyrPrtPaintAttributes* PaintOf(VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (auto* pShape = VyrDynamicCast<VyrPrtBaseShapeElt>(iopGPElt)) return pShape;
  return VyrDynamicCast<VyrPrtTextElt>(iopGPElt);
}

// Text elements carry a text bundle of their own.
bool ReadOwnTextAttributes(const VyrPrtGraphicPrimitiveElt& iElt, Text& oText) {
  const auto* pText = VyrDynamicCast<VyrPrtTextElt>(&iElt);
  if (pText) oText = pText->GetTextAttributes();
  return pText != nullptr;
}
void WriteOwnTextAttributes(VyrPrtGraphicPrimitiveElt& ioElt, const Text& iText) {
  if (auto* pText = VyrDynamicCast<VyrPrtTextElt>(&ioElt)) pText->SetTextAttributes(iText);
}

// Markers carry a stroke bundle of their own. Their class is not in the
// model yet; these steps join it to the completion when it is, and until
// then report that the element has no such bundle.
bool ReadMarkerStroke(const VyrPrtGraphicPrimitiveElt&, Stroke&) { return false; }
void WriteMarkerStroke(VyrPrtGraphicPrimitiveElt&, const Stroke&) {}

// Below a display "none" a reference gets a private copy, which its user
// hides; the shared copy stays visible for the others.
bool HasSameInheritedState(const SVGParserContext& iContext, const VyrPrtDefsElt& iDefs) {
  return !iContext.displayNone && iDefs.GetDrawStyle() == iContext.drawStyle && iDefs.GetStrokeAttributes() == iContext.currentStroke &&
         iDefs.GetFillAttributes() == iContext.currentFill && iDefs.GetTextAttributes() == iContext.currentText;
}

}  // namespace

void SVGApplyPaintFlags(SVGParserContext& ioContext, const SVGPaintFlags& iFlags) {
  int drawStyle = ApplyFlag(ioContext.drawStyle, iFlags.stroke, kStrokeStated, kStrokeNotStated);
  ioContext.drawStyle = ApplyFlag(drawStyle, iFlags.fill, kFillStated, kFillNotStated);
  // Below a display "none" drawing stays off, whatever paint is stated.
  if (ioContext.displayNone && SVGHidesByDrawStyle(ioContext)) ioContext.drawStyle = 0;
}

void SVGApplyPaintValue(SVGParserContext& ioContext, std::string_view iValue, SVGPaintTarget iTarget,
                        SVGPaintForm iForm, VyrPrtGraphicPrimitiveElt* iopGPElt, SVGPaintFlags& ioFlags) {
  if (iValue.empty()) return;
  const bool isFill = iTarget == SVGPaintTarget::Fill;
  int& flag = isFill ? ioFlags.fill : ioFlags.stroke;
  // A colour replaces an inherited pattern or gradient: the paint is the
  // colour from here on.
  auto setColour = [&](std::uint32_t iIndex) {
    if (isFill) {
      ioContext.currentFill.SetFillColorIndex(iIndex);
      ioContext.currentFill.SetFillStyle(Fill::kStyleColor);
    } else {
      ioContext.currentStroke.SetStrokeColorIndex(iIndex);
      ioContext.currentStroke.SetStrokeMode(Stroke::kModeColor);
    }
  };
  if (VyrUnicodeString::Compare(iValue, "none") > 0) {
    flag = 0;
    return;
  }
  // Whatever else the value is, it states a paint; a value that cannot be
  // used keeps the inherited colour.
  flag = 1;
  if (VyrUnicodeString::Compare(iValue, "currentColor") > 0) {
    setColour(isFill ? ioContext.fillCurrentColorIndex : ioContext.strokeCurrentColorIndex);
  } else if (std::string_view url = SkipBlanks(iValue); url.starts_with(kUrlStart)) {
    ApplyPaintServer(ioContext, url, iTarget, iForm, iopGPElt, ioFlags);
  } else {
    std::uint32_t index = 0;
    if (SVGReadColour(ioContext, iValue, index) > 0) setColour(index);
  }
}

bool SVGApplyFillRule(VyrPrtFillAttributes& ioFill, std::string_view iValue) {
  return ApplyKeyword(kFillRules, iValue, ioFill, &Fill::SetFillRule);
}

bool SVGApplyLineCap(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue) {
  return ApplyKeyword(kLineCaps, iValue, ioStroke, &Stroke::SetStrokeCap);
}

bool SVGApplyLineJoin(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue) {
  return ApplyKeyword(kLineJoins, iValue, ioStroke, &Stroke::SetStrokeJoin);
}

bool SVGApplyDashArray(VyrPrtStrokeAttributes& ioStroke, std::string_view iValue) {
  if (iValue.empty()) return false;
  if (VyrUnicodeString::Compare(iValue, "none") > 0) {
    ioStroke.SetStrokeType(Stroke::kTypeSolid);
    return true;
  }
  // Numbers are separated by runs of spaces and commas.
  constexpr std::string_view kSeparators = " ,";
  std::vector<float> dashes;
  std::string_view rest = iValue;
  while (!rest.empty()) {
    std::size_t start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    std::string_view token = rest.substr(0, rest.find_first_of(kSeparators));
    rest.remove_prefix(token.size());
    double number = 0.0;
    if (dashes.size() < kMaxDashCount && MMParsingTools::ParseNumber(token, number))
      dashes.push_back(NarrowToFloat(number));
  }
  ioStroke.SetStrokeType(Stroke::kTypeDashed);
  if (!dashes.empty()) ioStroke.SetStrokeTypePattern(dashes.data(), static_cast<unsigned char>(dashes.size()));
  return true;
}

void SVGApplyPaintAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  SVGPaintFlags flags;
  std::string_view value;
  // Clip path content is outline only: it takes no paint, and the rule of
  // its outlines is "clip-rule".
  if (ioContext.insideClipPath) {
    if (SVGReadGivenAttribute(ispXMLElement, "clip-rule", value)) SVGApplyFillRule(ioContext.currentFill, value);
    return;
  }
  if (ispXMLElement->getAttributeView("fill", value) < 0) return;
  if (!value.empty())
    SVGApplyPaintValue(ioContext, value, SVGPaintTarget::Fill, SVGPaintForm::Attribute, iopGPElt, flags);
  if (SVGReadGivenAttribute(ispXMLElement, "fill-rule", value)) SVGApplyFillRule(ioContext.currentFill, value);
  if (SVGReadGivenAttribute(ispXMLElement, "stroke", value))
    SVGApplyPaintValue(ioContext, value, SVGPaintTarget::Stroke, SVGPaintForm::Attribute, iopGPElt, flags);
  SVGForEachGivenAttribute<kStrokeAttributes>(
      ispXMLElement, [&](const StrokeAttribute& iAttribute, std::string_view iValue) {
        iAttribute.apply(ioContext.currentStroke, iValue);
      });
  double width = 0.0;
  if (SVGReadLengthAttribute(ioContext, ispXMLElement, "stroke-width", width) > 0)
    ioContext.currentStroke.SetStrokeWidth(width);
  SVGApplyPaintFlags(ioContext, flags);
}

namespace {

// The completed form of a definition for a reference made under the
// inherited paint it was defined with. Every such reference completes the
// same way, so they share one copy; the definition itself is never
// completed, and references under other paint copy it as written.
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> SharedCompletion(SVGParserContext& ioContext,
                                                        const VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& isDefinition) {
  auto [entry, isNew] = ioContext.completedDefinitions.try_emplace(isDefinition.Get());
  if (isNew) {
    entry->second.definition = isDefinition;
    entry->second.completed = isDefinition->Duplicate();
    SVGCompleteAttributes(ioContext, entry->second.completed.Get());
  }
  return entry->second.completed;
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> PrivateCompletion(SVGParserContext& ioContext,
                                                         const VyrPrtGraphicPrimitiveElt& iDefinition) {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = iDefinition.Duplicate();
  SVGCompleteAttributes(ioContext, sCopy.Get());
  return sCopy;
}

// The lookup of SVGFindPaintServer; with iToRead a gradient is answered as
// written, since completing one changes nothing in it (it carries no paint
// of its own) and a reader only builds its record.
int FindPaintServer(SVGParserContext& ioContext, std::string_view iId, bool iToRead,
                    VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement) {
  oElement.Reset();
  // An empty identifier would match every element that has none.
  if (iId.empty()) return 0;
  // Identifiers are case-sensitive: only an identical one matches. Of the
  // containers holding one, the last made decides; since definitions stay
  // as written, the earlier matches would change nothing.
  const SVGDefinitionIndex::Match* match = ioContext.defsList.FindLast(iId);
  // A definition the walk has not reached (or that stood in a viewport
  // left since) is interpreted from the document.
  SVGDefinitionIndex::Match fromDocument;
  if (!match) {
    fromDocument = SVGDefinitionFromDocument(ioContext, iId);
    if (!fromDocument.child) return 0;
    match = &fromDocument;
  }
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sChild(match->child);
  if (!SVGChargeReference(ioContext, *sChild)) return 1;
  if (iToRead && sChild->IsAKindOf(kBaseGradientClass)) {
    oElement = sChild;
    return 1;
  }
  oElement = HasSameInheritedState(ioContext, *match->container) ? SharedCompletion(ioContext, sChild)
                                                                 : PrivateCompletion(ioContext, *sChild);
  return 1;
}

}  // namespace

int SVGFindPaintServer(SVGParserContext& ioContext, std::string_view iId,
                       VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement) {
  return FindPaintServer(ioContext, iId, false, oElement);
}

int SVGFindPaintServerToRead(SVGParserContext& ioContext, std::string_view iId,
                             VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement) {
  return FindPaintServer(ioContext, iId, true, oElement);
}

int SVGCompleteAttributes(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!iopGPElt) return 0;
  int drawStyle = VyrPrtPaintAttributes::kDefaultDrawStyle;
  Stroke stroke;
  Fill fill;
  Text text;
  VyrPrtPaintAttributes* pShape = PaintOf(iopGPElt);
  auto* pGroup = pShape ? nullptr : VyrDynamicCast<VyrPrtGroupElt>(iopGPElt);
  const bool isMarker = !pShape && !pGroup && iopGPElt->IsAKindOf(kMarkerClass);
  bool hasText = false;
  if (pShape) {
    drawStyle = pShape->GetDrawStyle();
    stroke = pShape->GetStrokeAttributes();
    fill = pShape->GetFillAttributes();
    hasText = ReadOwnTextAttributes(*iopGPElt, text);
  } else if (pGroup) {
    drawStyle = pGroup->GetDrawStyle();
  } else if (isMarker) {
    ReadMarkerStroke(*iopGPElt, stroke);
  }

  drawStyle = MergeDrawStyle(drawStyle, ioContext.drawStyle);
  CompleteFields(stroke, ioContext.currentStroke, kStrokeFields);
  CompleteFill(fill, ioContext.currentFill);
  CompleteFields(text, ioContext.currentText, kTextFields);

  if (pShape) {
    pShape->SetDrawStyle(drawStyle);
    pShape->SetStrokeAttributes(stroke);
    pShape->SetFillAttributes(fill);
    // A gradient in bounding-box units completed from the context is
    // mapped onto this element's box.
    SVGMapBoundingBoxGradients(ioContext, *iopGPElt, *pShape);
    if (hasText) WriteOwnTextAttributes(*iopGPElt, text);
  } else if (pGroup) {
    pGroup->SetDrawStyle(drawStyle);
  } else if (isMarker) {
    WriteMarkerStroke(*iopGPElt, stroke);
  }

  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(iopGPElt))
    for (const VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& sChild : pTree->GetChildArray())
      SVGCompleteAttributes(ioContext, sChild.Get());
  return 1;
}
