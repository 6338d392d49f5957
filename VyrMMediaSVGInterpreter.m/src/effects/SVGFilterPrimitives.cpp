// The filter primitives: each is made in its filter (a merge node in its
// merge), then reads its subregion and its own attributes. A primitive
// that cannot read an attribute it needs ends the whole filter.

#include <string_view>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "effects/SVGFilterSteps.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"
#include "styling/SVGKeywordTable.h"

namespace {

using Blend = VyrPrtFilterBlendElt;

// Blend modes are compared exactly; anything else is normal.
constexpr SVGKeywordTable kBlendModes{{{"multiply", Blend::kModeMultiply},
                                       {"screen", Blend::kModeScreen},
                                       {"darken", Blend::kModeDarken},
                                       {"lighten", Blend::kModeLighten}}};

// The attribute's text, empty when absent or unreadable.
VyrUnicodeString ReadText(const VyrIDOMElement_var& ispElement, std::string_view iName) {
  VyrUnicodeString text;
  if (ispElement->getAttribute(iName, text) < 0) text.Clear();
  return text;
}

// A new element of class Elt for a primitive, not yet in its filter; null
// after a reported check.
template <class Elt>
VyrSmartPtr<Elt> MakeElement(SVGParserContext& ioContext, const char* iCheck) {
  if (!SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<Elt> sElement = VyrPrtEltFactory::Get().Create<Elt>();
  if (!sElement && !SVGBudgetExhausted(ioContext)) VYR_REPORT(iCheck);
  return sElement;
}

// A new primitive of class Elt appended to its parent, or null after a
// reported check.
template <class Elt>
Elt* AddPrimitive(SVGParserContext& ioContext, VyrPrtNodeTreeElt& ioParent, const char* iCheck) {
  VyrSmartPtr<Elt> sPrimitive = MakeElement<Elt>(ioContext, iCheck);
  if (!sPrimitive) return nullptr;
  ioParent.AddChild(sPrimitive.Get());
  return sPrimitive.Get();
}

// The subregion: x, y, width and height (a size of -1 when not given) and
// the result's name. False only when the DOM cannot be read.
bool ReadSubregion(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement,
                   VyrPrtFilterBaseElt& ioPrimitive) {
  double x = 0.0, y = 0.0, width = VyrPrtFilterBaseElt::kNoSize, height = VyrPrtFilterBaseElt::kNoSize;
  SVGReadHorizontalLength(ioContext, ispElement, "x", x);
  SVGReadVerticalCoordinate(ioContext, ispElement, "y", y);
  SVGReadDirectionalLengthAttribute(ioContext, ispElement, "width", 0, width);
  SVGReadDirectionalLengthAttribute(ioContext, ispElement, "height", 1, height);
  VyrUnicodeString result;
  if (ispElement->getAttribute("result", result) < 0) return false;
  ioPrimitive.SetOrigin(VyrMathPoint2D(x, y));
  ioPrimitive.SetWidth(width);
  ioPrimitive.SetHeight(height);
  ioPrimitive.SetResult(result);
  return true;
}

// Which of the shared first steps a primitive takes.
enum class Start { SubregionOnly, WithIdentifier };

// A primitive made, with its identifier (when asked) and its subregion
// read: the first steps of every primitive. Null when the filter must stop.
template <class Elt>
Elt* BeginPrimitive(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtNodeTreeElt& ioParent,
                    const char* iCheck, Start iStart = Start::WithIdentifier) {
  Elt* pPrimitive = AddPrimitive<Elt>(ioContext, ioParent, iCheck);
  if (!pPrimitive) return nullptr;
  if (iStart == Start::WithIdentifier) SVGReadIdentifier(ioContext, ispElement, pPrimitive);
  return ReadSubregion(ioContext, ispElement, *pPrimitive) ? pPrimitive : nullptr;
}

// "color-interpolation-filters", set only when it can be read; false then.
bool ReadColourInterpolation(const VyrIDOMElement_var& ispElement, VyrPrtFilterColorAttribute& ioColour) {
  VyrUnicodeString text;
  if (ispElement->getAttribute("color-interpolation-filters", text) < 0) return false;
  ioColour.SetColorInterpolationFilters(text);
  return true;
}

// A plain number when present and not empty; false when unreadable.
bool ReadOptionalNumber(const VyrIDOMElement_var& ispElement, const VyrDOMName& iName, double& ioValue) {
  std::string_view text;
  if (ispElement->getAttributeView(iName, text) < 0 || text.empty()) return true;
  return MMParsingTools::ParseNumber(text, ioValue);
}

bool ReadColorMatrix(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement,
                     VyrPrtFilterContainerElt& ioFilter) {
  auto* pColorFilterElt = BeginPrimitive<VyrPrtFilterColorMatrixElt>(ioContext, ispElement, ioFilter, "pColorFilterElt",
                                                                     Start::SubregionOnly);
  if (!pColorFilterElt) return false;
  pColorFilterElt->SetIn(ReadText(ispElement, "in"));
  pColorFilterElt->SetType(MMParsingTools::StringToColorMatrixType(ReadText(ispElement, "type").View()));
  pColorFilterElt->SetValues(ReadText(ispElement, "values"));
  return true;
}

bool ReadGaussianBlur(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement,
                      VyrPrtFilterContainerElt& ioFilter) {
  auto* pBlurFilterElt = BeginPrimitive<VyrPrtFilterGaussianBlurElt>(ioContext, ispElement, ioFilter, "pBlurFilterElt");
  if (!pBlurFilterElt) return false;
  ReadColourInterpolation(ispElement, pBlurFilterElt->ColorAttribute());
  pBlurFilterElt->SetIn(ReadText(ispElement, "in"));
  double x = 0.0, y = 0.0;
  const int read = SVGReadNumberPair(ReadText(ispElement, "stdDeviation").View(), x, y);
  if (read < 0) return true;
  if (read == 0 || x < 0.0 || y < 0.0) return false;
  pBlurFilterElt->SetStdDeviation(x, y);
  return true;
}

bool ReadOffset(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtFilterContainerElt& ioFilter) {
  auto* pOffsetFilterElt = BeginPrimitive<VyrPrtFilterOffsetElt>(ioContext, ispElement, ioFilter, "pOffsetFilterElt");
  if (!pOffsetFilterElt || !ReadColourInterpolation(ispElement, pOffsetFilterElt->ColorAttribute())) return false;
  pOffsetFilterElt->SetIn(ReadText(ispElement, "in"));
  double dx = pOffsetFilterElt->GetDx(), dy = pOffsetFilterElt->GetDy();
  if (!ReadOptionalNumber(ispElement, "dx", dx) || !ReadOptionalNumber(ispElement, "dy", dy)) return false;
  pOffsetFilterElt->SetDx(dx);
  pOffsetFilterElt->SetDy(ioContext.clockwiseRef ? -dy : dy);
  return true;
}

bool ReadMerge(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtFilterContainerElt& ioFilter) {
  auto* pMergeFilterElt = AddPrimitive<VyrPrtFilterMergeElt>(ioContext, ioFilter, "pMergeFilterElt");
  if (!pMergeFilterElt) return false;
  bool read = true;
  std::size_t nodes = 0;
  SVGForEachChildElement(ispElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTagName) {
    if (iTagName != "feMergeNode") return true;
    // The nodes past the bound are left out, after one check.
    if (!VYR_CHECK(nodes++ < VyrPrtFilterMergeElt::kMaxNodes)) return false;
    auto* pNode = BeginPrimitive<VyrPrtFilterMergeNodeElt>(ioContext, iChild, *pMergeFilterElt, "iopFilterBaseElt");
    if (pNode) pNode->SetIn(ReadText(iChild, "in"));
    read = pNode != nullptr;
    return read;
  });
  return read;
}

bool ReadBlend(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtFilterContainerElt& ioFilter) {
  auto* pBlendFilterElt = BeginPrimitive<VyrPrtFilterBlendElt>(ioContext, ispElement, ioFilter, "pBlendFilterElt");
  if (!pBlendFilterElt) return false;
  pBlendFilterElt->SetIn(ReadText(ispElement, "in"));
  pBlendFilterElt->SetIn2(ReadText(ispElement, "in2"));
  const SVGKeywordValue* pMode = kBlendModes.FindExact(ReadText(ispElement, "mode").View());
  pBlendFilterElt->SetMode(pMode ? pMode->value : Blend::kModeNormal);
  return true;
}

// The image's pixels come through the image handler, into a bitmap of its
// own. Only an image that holds pixels joins the filter; one that loads
// none stops the filter.
bool ReadImage(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtFilterContainerElt& ioFilter) {
  VyrSmartPtr<VyrPrtFilterImageElt> sImageFilterElt = MakeElement<VyrPrtFilterImageElt>(ioContext, "pImageFilterElt");
  if (!sImageFilterElt) return false;
  VyrSmartPtr<VyrPrtBitmapImageElt> sBitmap = MakeElement<VyrPrtBitmapImageElt>(ioContext, "paBitmapImage");
  if (!sBitmap) return false;
  SVGHandleImage(ioContext, ispElement, sBitmap.Get(), &ioFilter, nullptr);
  SVGReadIdentifier(ioContext, ispElement, sImageFilterElt.Get());
  sImageFilterElt->SetHref(ReadText(ispElement, "xlink:href"));
  if (!ReadSubregion(ioContext, ispElement, *sImageFilterElt)) return false;
  if (!sBitmap->GetPixelImage()) return false;
  sImageFilterElt->SetImg(sBitmap.Get());
  ioFilter.AddChild(sImageFilterElt.Get());
  return true;
}

bool ReadFlood(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement, VyrPrtFilterContainerElt& ioFilter) {
  auto* pFloodFilterElt = BeginPrimitive<VyrPrtFilterFloodElt>(ioContext, ispElement, ioFilter, "pFloodFilterElt");
  if (!pFloodFilterElt) return false;
  VyrPrtFilterEffectPropertiesAttribute& properties = pFloodFilterElt->EffectProperties();
  // A number from the start of the text; without one the filter stops.
  const VyrUnicodeString opacityText = ReadText(ispElement, "flood-opacity");
  const char* cursor = opacityText.View().data();
  const char* const end = cursor + opacityText.View().size();
  double opacity = 0.0;
  MMParsingTools::SkipSVGSpaces(cursor, end);
  if (!MMParsingTools::ParseNumber(cursor, end, opacity)) return false;
  properties.SetFloodOpacity(opacity);
  std::uint32_t index = 0;
  const VyrPrtColourTable* pTable = ioContext._pImageElt ? ioContext._pImageElt->GetColorTable() : nullptr;
  if (SVGReadColour(ioContext, ReadText(ispElement, "flood-color").View(), index) <= 0 || !pTable) return true;
  unsigned char red = 0, green = 0, blue = 0;
  if (pTable->GetColour(index, red, green, blue))
    properties.SetFloodColorFilters(red / 255.0f, green / 255.0f, blue / 255.0f);
  return true;
}

bool ReadMorphology(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement,
                    VyrPrtFilterContainerElt& ioFilter) {
  auto* pMorphologyFilterElt =
      BeginPrimitive<VyrPrtFilterMorphologyElt>(ioContext, ispElement, ioFilter, "pMorphologyFilterElt");
  if (!pMorphologyFilterElt) return false;
  pMorphologyFilterElt->SetIn(ReadText(ispElement, "in"));
  pMorphologyFilterElt->SetErode(ReadText(ispElement, "operator").View() != "dilate");
  VyrUnicodeString radius = ReadText(ispElement, "radius");
  if (radius.IsEmpty()) radius = "0";
  double x = 0.0, y = 0.0;
  if (SVGReadNumberPair(radius.View(), x, y) <= 0) return false;
  pMorphologyFilterElt->SetRadius(x, y);
  return true;
}

struct PrimitiveStep {
  std::string_view tag;
  bool (*read)(SVGParserContext&, const VyrIDOMElement_var&, VyrPrtFilterContainerElt&);
};

constexpr PrimitiveStep kPrimitiveSteps[] = {
    {"feColorMatrix", &ReadColorMatrix},
    {"feGaussianBlur", &ReadGaussianBlur},
    {"feOffset", &ReadOffset},
    {"feMerge", &ReadMerge},
    {"feBlend", &ReadBlend},
    {"feImage", &ReadImage},
    {"feFlood", &ReadFlood},
    {"feMorphology", &ReadMorphology},
};

}  // namespace

int SVGReadFilterPrimitive(SVGParserContext& ioContext, const VyrIDOMElement_var& ispPrimitiveElement,
                           std::string_view iTagName, VyrPrtFilterContainerElt& ioFilter) {
  for (const PrimitiveStep& step : kPrimitiveSteps)
    if (step.tag == iTagName) return step.read(ioContext, ispPrimitiveElement, ioFilter) ? 0 : -1;
  return 1;
}
