// The "pattern" handler: a definition container holding one pattern
// element, its tile aligned on the image origin, its content below it and
// the mapping of its viewBox onto the tile in its transform. Attributes and
// content the pattern does not give come along its "xlink:href" chain.

#include "paint/SVGPatterns.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGDispatch.h"
#include "core/SVGHandlers.h"
#include "core/SVGHrefStep.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"
#include "structure/SVGViewBox.h"

namespace {

// One absolute tolerance serves both coordinates and scale factors, so a scale of 1.005 counts as
// 1 and is not written into the transform.
constexpr double kTolerance = 0.01;

bool Near(double iLeft, double iRight) { return std::fabs(iLeft - iRight) <= kTolerance; }

// Markers, clip paths and masks inside a pattern are not taken; every other
// step of the chain is, filters included.
constexpr unsigned kContentSteps = SVGAllSteps & ~SVGStepMarker;

// These two tags are dropped before dispatch, while markers are kept out through the step mask.
bool IsIgnoredContent(SVGTag iTag) { return iTag == SVGTag::ClipPath || iTag == SVGTag::Mask; }

bool IsPatternTag(std::string_view iTag) { return SVGTagOf(iTag) == SVGTag::Pattern; }

using PatternChain = std::vector<VyrIDOMElement_var>;

// The first pattern of the chain that gives the attribute, else the pattern
// itself (whose readers then find it absent).
const VyrIDOMElement_var& GiverAlong(const PatternChain& iChain, const VyrDOMName& iName) {
  for (const VyrIDOMElement_var& element : iChain) {
    std::string_view value;
    if (element->getAttributeView(iName, value) >= 0 && !value.empty()) return element;
  }
  return iChain.front();
}

bool SaysUserSpace(const PatternChain& iChain, const VyrDOMName& iName) {
  std::string_view value;
  return GiverAlong(iChain, iName)->getAttributeView(iName, value) >= 0 &&
         VyrUnicodeString::Compare(value, "userSpaceOnUse") > 0;
}

bool SaysBoundingBox(const PatternChain& iChain, const VyrDOMName& iName) {
  std::string_view value;
  return GiverAlong(iChain, iName)->getAttributeView(iName, value) >= 0 &&
         VyrUnicodeString::Compare(value, "objectBoundingBox") > 0;
}

bool HasContent(const VyrIDOMElement_var& ispPatternElement) {
  bool found = false;
  SVGForEachChildElement(ispPatternElement, [&](const VyrIDOMElement_var&, std::string_view iTag) {
    const SVGTag tag = SVGTagOf(iTag);
    found = tag != SVGTag::Desc && tag != SVGTag::Title;
    return !found;
  });
  return found;
}

// The tile, content units and viewBox a pattern's chain gives, the tile in
// the document's orientation (y down): user-space lengths, or fractions of
// the painted element's box with patternUnits "objectBoundingBox" (the
// default).
struct PatternLayout {
  SVGBox tile;
  bool tileInBox = true;
  bool contentInBox = false;
  std::optional<SVGBox> viewBox;
  SVGAspectRatio aspect;

  bool WaitsForBox() const { return tileInBox || (contentInBox && !viewBox); }
};

double ReadTileValue(const SVGParserContext& iContext, const PatternChain& iChain, bool iInBox,
                     const VyrDOMName& iName, int iVertical) {
  double value = 0.0;
  const VyrIDOMElement_var& giver = GiverAlong(iChain, iName);
  if (!iInBox) {
    SVGReadDirectionalLengthAttribute(iContext, giver, iName, iVertical, value);
    return value;
  }
  std::string_view text;
  if (giver->getAttributeView(iName, text) >= 0 && !text.empty()) SVGConvertFraction(iContext, text, value);
  return value;
}

PatternLayout ReadLayout(const SVGParserContext& iContext, const PatternChain& iChain) {
  PatternLayout layout;
  layout.tileInBox = !SaysUserSpace(iChain, "patternUnits");
  layout.contentInBox = SaysBoundingBox(iChain, "patternContentUnits");
  layout.tile.x = ReadTileValue(iContext, iChain, layout.tileInBox, "x", 0);
  layout.tile.y = ReadTileValue(iContext, iChain, layout.tileInBox, "y", 1);
  layout.tile.width = ReadTileValue(iContext, iChain, layout.tileInBox, "width", 0);
  layout.tile.height = ReadTileValue(iContext, iChain, layout.tileInBox, "height", 1);
  SVGBox viewBox;
  if (SVGReadViewBox(iContext, GiverAlong(iChain, "viewBox"), viewBox.x, viewBox.y, viewBox.width, viewBox.height))
    layout.viewBox = viewBox;
  layout.aspect = SVGReadAspectRatio(GiverAlong(iChain, "preserveAspectRatio"));
  return layout;
}

// Sets the pattern's tile, its "patternTransform" (the map of the pattern's
// space, where the tile lies, to user space) and the transform of its
// content: between flip pairs when the axis is turned, the tile's shift by
// the alignment and the mapping of the content onto the tile. The content counts from the tile's corner: a viewBox is fitted into
// the tile as "preserveAspectRatio" says, content in bounding-box units is
// scaled by the box. ipBox is the painted element's box in the document's
// orientation, null for the definition itself.
void PlacePattern(const SVGParserContext& iContext, const PatternLayout& iLayout, const SVGBox* ipBox,
                  const VyrPrtTransformAttributes& iPatternTransform, VyrPrtPatternElt& ioPattern) {
  SVGBox tile = iLayout.tile;
  if (iLayout.tileInBox && ipBox)
    tile = {ipBox->x + tile.x * ipBox->width, ipBox->y + tile.y * ipBox->height, tile.width * ipBox->width,
            tile.height * ipBox->height};
  // A viewBox without area disables the pattern: its tile has no size.
  if (iLayout.viewBox && !(iLayout.viewBox->width > 0.0 && iLayout.viewBox->height > 0.0)) tile.width = tile.height = 0.0;
  const double viewportHeight = iContext.viewportHeight;
  const double modelY = iContext.clockwiseRef ? viewportHeight - tile.y : tile.y;
  const VyrMathPoint2D& imageOrigin = iContext._pImageElt->GetOrigin();
  const VyrMathPoint2D origin(SVGAlignPatternTile(tile.x, tile.width, imageOrigin.x, iContext.viewportWidth),
                              SVGAlignPatternTile(modelY, tile.height, imageOrigin.y, viewportHeight));
  ioPattern.SetOrigin(origin);
  ioPattern.SetSize(tile.width, tile.height);

  double moveX = origin.x - tile.x;
  double moveY = (iContext.clockwiseRef ? viewportHeight - origin.y : origin.y) - tile.y;
  double scaleX = 1.0, scaleY = 1.0, boxX = 0.0, boxY = 0.0;
  if (iLayout.viewBox && tile.width > 0.0 && tile.height > 0.0) {
    const SVGViewBoxFit fit = SVGFitViewBox(*iLayout.viewBox, tile.width, tile.height, iLayout.aspect);
    moveX += fit.offsetX, moveY += fit.offsetY;
    scaleX = fit.scaleX, scaleY = fit.scaleY;
    boxX = iLayout.viewBox->x, boxY = iLayout.viewBox->y;
  } else if (iLayout.contentInBox && ipBox) {
    scaleX = ipBox->width, scaleY = ipBox->height;
  }
  VyrPrtTransformAttributes transform;
  const bool moved = moveX != 0.0 || moveY != 0.0, scaled = !Near(scaleX, 1.0) || !Near(scaleY, 1.0),
             shifted = boxX != 0.0 || boxY != 0.0;
  if (moved || scaled || shifted) {
    SVGAppendFlip(iContext, transform);
    if (moved) transform.AddTranslation(VyrMathVector2D(moveX, moveY));
    if (!Near(scaleX, 1.0)) transform.AddScaleX(scaleX);
    if (!Near(scaleY, 1.0)) transform.AddScaleY(scaleY);
    if (shifted) transform.AddTranslation(VyrMathVector2D(-boxX, -boxY));
    SVGAppendFlip(iContext, transform);
  }
  ioPattern.SetPatternTransform(iPatternTransform);
  ioPattern.SetTransformAttributes(transform);
}

// Content definitions are counted in a local counter, so the count of the handler's caller does
// not move while children are read.
void ReadContent(SVGParserContext& ioContext, const VyrIDOMElement_var& ispPatternElement,
                 VyrPrtPatternElt& ioPattern) {
  int definitionCount = 0;
  SVGForEachChildElement(ispPatternElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTagName) {
    const SVGTag tag = SVGTagOf(iTagName);
    if (tag == SVGTag::Desc || tag == SVGTag::Title)
      SVGReadDescriptionOrTitle(ioContext, iChild, iTagName, &ioPattern);
    else if (!IsIgnoredContent(tag))
      SVGDispatchChild(ioContext, iChild, tag, &ioPattern, &definitionCount, kContentSteps);
    return true;
  });
}

// The pattern of the chain whose content the pattern takes: itself when it
// has content, else the first referenced one that has.
const VyrIDOMElement_var& ContentHolderAlong(const PatternChain& iChain) {
  for (const VyrIDOMElement_var& element : iChain)
    if (HasContent(element)) return element;
  return iChain.front();
}

// The box of an element's geometry in its own user space, the document's
// way up; no width and no height when it has none.
SVGBox OwnBox(const SVGParserContext& iContext, const VyrPrtGraphicPrimitiveElt& iElt) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::ComputeInOwnSpace(&iElt, xMin, xMax, yMin, yMax) < 0) return {};
  return {xMin, iContext.clockwiseRef ? iContext.viewportHeight - yMax : yMin, xMax - xMin, yMax - yMin};
}

// A copy of the pattern placed on the element's box (worked out once into
// ioBox), sharing its content; null when the pattern is in user space.
VyrSmartPtr<VyrPrtPatternElt> PlacedOnBox(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt& iElt,
                                          const VyrPrtGraphicPrimitiveElt* ipLinked, std::optional<SVGBox>& ioBox) {
  const auto* pPattern = VyrDynamicCast<VyrPrtPatternElt>(ipLinked);
  if (!pPattern) return nullptr;
  const auto record = ioContext.patternsInBoxUnits.find(pPattern->GetID().View());
  if (record == ioContext.patternsInBoxUnits.end() || !SVGChargeElement(ioContext)) return nullptr;
  VyrSmartPtr<VyrPrtPatternElt> sPlaced = VyrPrtEltFactory::Get().Create<VyrPrtPatternElt>();
  if (!sPlaced || !sPlaced->Assign(*pPattern)) return nullptr;
  for (const auto& sChild : pPattern->GetChildArray()) sPlaced->AddChild(sChild.Get());
  if (!ioBox) ioBox = OwnBox(ioContext, iElt);
  const SVGBox& box = *ioBox;
  if (box.width > 0.0 && box.height > 0.0 && std::isfinite(box.width) && std::isfinite(box.height))
    PlacePattern(ioContext, ReadLayout(ioContext, record->second.chain), &box, record->second.patternTransform, *sPlaced);
  else
    sPlaced->SetSize(0.0, 0.0);
  return sPlaced;
}

}  // namespace

// Distances are rounded up to whole tiles. With an origin of 0 and a size of 10, a start of -25
// moves 3 tiles to 5; with a viewport side of 100, a start of 125 moves 13 tiles to -5. A start
// between the origin and the viewport's far end is kept.
double SVGAlignPatternTile(double iStart, double iSize, double iImageOrigin, double iViewportSide) {
  // A tile of no size would divide by zero: it stays where it was written.
  if (iSize == 0.0 || !std::isfinite(iSize)) return iStart;
  // Narrowing to float before rounding up absorbs tiny division errors: a quotient of 3.0000000001
  // becomes 3, where a double would be rounded up to 4 tiles.
  const float tiles = std::ceil(static_cast<float>(std::fabs(iImageOrigin - iStart) / iSize));
  double aligned = iStart;
  if (iImageOrigin > iStart)
    aligned = iStart + tiles * iSize;
  else if (iStart > iImageOrigin + iViewportSide)
    aligned = iStart - tiles * iSize;
  return std::isfinite(aligned) ? aligned : iStart;
}

int SVGHandlePattern(SVGParserContext& ioContext, const VyrIDOMElement_var& ispPatternElement,
                     VyrPrtGraphicPrimitiveElt*, VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispPatternElement)) return -1;
  VyrSmartPtr<VyrPrtDefsElt> container = SVGMakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return -1;
  SVGRecordPaint(ioContext, container.Get());
  if (!SVGChargeElement(ioContext)) return -1;
  VyrSmartPtr<VyrPrtPatternElt> pattern = VyrPrtEltFactory::Get().Create<VyrPrtPatternElt>();
  VyrPrtPatternElt* paGPPatternElt = pattern.Get();
  if (!paGPPatternElt) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("paGPPatternElt");
    return -1;
  }
  container->AddChild(paGPPatternElt);
  // Restored on every exit, the failed one included.
  SVGStyleSnapshot snapshot(ioContext);
  ioContext.ResetToUnsetDefaults();
  SVGApplyContainerAttributes(ioContext, ispPatternElement, paGPPatternElt, SVGContainerOrder::PresentationFirst,
                              false);
  const PatternChain chain = SVGFollowHrefChain(ioContext, ispPatternElement, &IsPatternTag);
  SVGApplyTransformAttribute(ioContext, GiverAlong(chain, "patternTransform"), paGPPatternElt);
  const VyrPrtTransformAttributes patternTransform = paGPPatternElt->GetTransformAttributes();
  const PatternLayout layout = ReadLayout(ioContext, chain);
  const VyrPrtImageElt* _pImageElt = ioContext._pImageElt;
  if (!VYR_CHECK(_pImageElt)) return -1;
  PlacePattern(ioContext, layout, nullptr, patternTransform, *paGPPatternElt);
  ReadContent(ioContext, ContentHolderAlong(chain), *paGPPatternElt);
  if (layout.WaitsForBox() && !paGPPatternElt->GetID().IsEmpty())
    ioContext.patternsInBoxUnits[std::string(paGPPatternElt->GetID().View())] = {chain, patternTransform};
  SVGChargeTransformSteps(ioContext, paGPPatternElt);
  SVGCount(ioContext.statistics, SVGStatPatterns);
  return 0;
}

void SVGMapBoundingBoxPattern(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt& ioElt,
                              VyrPrtPaintAttributes& ioPaint) {
  if (ioContext.patternsInBoxUnits.empty() || !ioContext._pImageElt) return;
  const bool fills = ioPaint.GetFillAttributes().GetFillStyle() == VyrPrtFillAttributes::kStylePattern;
  const bool strokes = ioPaint.GetStrokeAttributes().GetStrokeMode() == VyrPrtStrokeAttributes::kModePattern;
  if (!fills && !strokes) return;
  std::optional<SVGBox> box;
  if (VyrSmartPtr<VyrPrtPatternElt> placed = PlacedOnBox(ioContext, ioElt, fills ? ioElt.GetPattern() : nullptr, box)) {
    VyrPrtFillAttributes fill = ioPaint.GetFillAttributes();
    const VyrMathVector2D& size = placed->GetSize();
    fill.SetPattern(fill.GetPatternImage(), VyrMathVector2D(0.0, size.y), VyrMathVector2D(size.x, 0.0));
    fill.SetPatternRefPoint(placed->GetOrigin());
    ioPaint.SetFillAttributes(fill);
    ioElt.SetPattern(placed.Get());
  }
  if (VyrSmartPtr<VyrPrtPatternElt> placed = PlacedOnBox(ioContext, ioElt, strokes ? ioElt.GetStrokePattern() : nullptr, box))
    ioElt.SetStrokePattern(placed.Get());
}
