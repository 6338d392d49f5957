// The "pattern" handler: a definition container holding one pattern
// element, its tile aligned on the image origin, its content below it and
// the mapping of its viewBox onto the tile in its transform.

#include "paint/SVGPatterns.h"

#include <cmath>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGDispatch.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"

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

// The content box: the viewBox in use, none for a viewBox equal to the
// viewport, else the tile rectangle in document coordinates.
SVGPatternContentBox ContentBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispPatternElement,
                                const SVGViewportPlacement& iTile) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (SVGReadViewBox(iContext, ispPatternElement, x, y, width, height)) {
    // The all-zero box returned below for an unchanged viewBox has no width or height, so the
    // mapping keeps both scales at 1 and only translates by the tile origin.
    if (SVGReadChangedViewBox(iContext, ispPatternElement, x, y, width, height)) return {x, x + width, y, y + height};
    return {};
  }
  // Under clockwiseRef the y is turned back before the box is built: a viewport height of 100 and
  // a tile y of 80 give a top of 20.
  const double top = iContext.clockwiseRef ? iContext.viewportHeight - iTile.y : iTile.y;
  return {iTile.x, iTile.x + iTile.width, top, top + iTile.height};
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

void SVGMapPatternContent(const SVGParserContext& iContext, const SVGPatternContentBox& iBox, double iWidth,
                          double iHeight, VyrPrtPatternElt& ioPattern) {
  const double viewportWidth = iContext.viewportWidth, viewportHeight = iContext.viewportHeight;
  if (Near(iBox.xMin, 0.0) && Near(iBox.xMax, viewportWidth) && Near(iBox.yMin, 0.0) && Near(iBox.yMax, viewportHeight))
    return;
  const double boxWidth = iBox.xMax - iBox.xMin, boxHeight = iBox.yMax - iBox.yMin;
  double sx = 1.0, sy = 1.0;
  // Both sides of box and tile must be positive, which avoids a division by zero and a zero scale.
  // A 50 by 20 box on a 100 by 20 tile gives sx 2 and sy 1, so only the x scale is added.
  if (boxWidth > 0.0 && boxHeight > 0.0 && iWidth > 0.0 && iHeight > 0.0) {
    sx = iWidth / boxWidth;
    sy = iHeight / boxHeight;
  }
  const VyrMathPoint2D& tile = ioPattern.GetOrigin();
  const double ty = iContext.clockwiseRef ? viewportHeight - tile.y : tile.y;
  // The steps are appended to a copy of the element's own transform, so what the "transform"
  // attribute put there stays in front, and the copy is stored back at the end. The same flip call
  // brackets the scales and the translation; moving either one changes the space in which they
  // apply.
  VyrPrtTransformAttributes transform = ioPattern.GetTransformAttributes();
  SVGAppendFlip(iContext, transform);
  if (!Near(sx, 1.0)) transform.AddScaleX(sx);
  if (!Near(sy, 1.0)) transform.AddScaleY(sy);
  // The tile origin is the aligned one while a box made from the tile rectangle still has the
  // position as written: a tile written at -25 and aligned to 5 shifts its content by 30.
  transform.AddTranslation(VyrMathVector2D(tile.x - iBox.xMin, ty - iBox.yMin));
  SVGAppendFlip(iContext, transform);
  ioPattern.SetTransformAttributes(transform);
}

// Answers 0 on success and -1 on failure. The container is made and recorded before the budget is
// charged, so a later failure leaves it in place, possibly without a pattern.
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
    // A missing pattern is reported only while budget remains; running out of budget is an
    // expected way to end here.
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("paGPPatternElt");
    return -1;
  }
  container->AddChild(paGPPatternElt);
  // Restored on every exit, the failed one included.
  SVGStyleSnapshot snapshot(ioContext);
  // The reset must come after the snapshot, which holds the caller's style, and before the
  // attributes are applied, so that the pattern starts from unset defaults.
  ioContext.ResetToUnsetDefaults();
  SVGApplyContainerAttributes(ioContext, ispPatternElement, paGPPatternElt, SVGContainerOrder::PresentationFirst,
                              false);
  SVGApplyTransformAttribute(ioContext, ispPatternElement, paGPPatternElt);
  const SVGViewportPlacement tile = SVGReadViewportPlacement(ioContext, ispPatternElement);
  const VyrPrtImageElt* _pImageElt = ioContext._pImageElt;
  if (!VYR_CHECK(_pImageElt)) return -1;
  const VyrMathPoint2D& imageOrigin = _pImageElt->GetOrigin();
  // The aligned origin has to be set before the content is mapped, because the mapping reads it
  // back from the element. The tile record itself keeps the unaligned position for the content
  // box.
  paGPPatternElt->SetOrigin(
      VyrMathPoint2D(SVGAlignPatternTile(tile.x, tile.width, imageOrigin.x, ioContext.viewportWidth),
                     SVGAlignPatternTile(tile.y, tile.height, imageOrigin.y, ioContext.viewportHeight)));
  paGPPatternElt->SetSize(tile.width, tile.height);
  ReadContent(ioContext, ispPatternElement, *paGPPatternElt);
  SVGMapPatternContent(ioContext, ContentBox(ioContext, ispPatternElement, tile), tile.width, tile.height,
                       *paGPPatternElt);
  SVGChargeTransformSteps(ioContext, paGPPatternElt);
  SVGCount(ioContext.statistics, SVGStatPatterns);
  return 0;
}
