// The image handler: the common attribute steps (no paint: "fill" and
// "stroke" do not apply to images), the pixels, the transform, the place
// and size, descriptions and titles, the restore and the count.

#include <cmath>

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGHrefStep.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "images/SVGImages.h"
#include "interpreter/SVGStatistics.h"
#include "model/VyrPrintModel.h"
#include "styling/SVGColour.h"
#include "styling/SVGOpacity.h"
#include "styling/SVGStyle.h"

namespace {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// The display step; true when it switched drawing off for this element.
bool ApplyImageDisplay(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                       VyrPrtBitmapImageElt& ioImage) {
  const int drawStyleBefore = ioContext.drawStyle;
  SVGApplyDisplayAttributes(ioContext, ispXMLElement, &ioImage);
  return drawStyleBefore != 0 && ioContext.drawStyle == 0;
}

void ApplyImageAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                          VyrPrtBitmapImageElt& ioImage) {
  SVGReadMaskReference(ioContext, ispXMLElement, &ioImage);
  SVGReadClipPathReference(ioContext, ispXMLElement, &ioImage);
  const bool hiddenHere = ApplyImageDisplay(ioContext, ispXMLElement, ioImage);
  SVGApplyOpacityAttributes(ioContext, ispXMLElement, &ioImage);
  SVGApplyColourAttribute(ioContext, ispXMLElement);
  SVGReadIdentifier(ioContext, ispXMLElement, &ioImage);
  SVGReadFilterReference(ioContext, ispXMLElement, &ioImage);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, &ioImage);
  SVGApplyBlendingAttributes(ioContext, ispXMLElement, &ioImage);
  // An image carries no draw style, so a hiding done through the draw style
  // (a model that does not synchronise visibility) is kept as its
  // visibility: hidden by its own "display" or "visibility", or standing
  // below (or given in its style) a display "none".
  if (SVGHidesByDrawStyle(ioContext) && (hiddenHere || ioContext.displayNone)) ioImage.SetVisibility(0);
  SVGApplyHrefStep(ioContext, ispXMLElement, &ioImage);
}

// The place and size. With the y axis turned, y is already measured
// upwards, so the origin is the lower corner: y minus the height.
void ReadImageGeometry(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                       VyrPrtBitmapImageElt& ioImage) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  SVGReadHorizontalLength(ioContext, ispXMLElement, "x", x);
  SVGReadVerticalCoordinate(ioContext, ispXMLElement, "y", y);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "width", kHorizontal, width);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "height", kVertical, height);
  double originY = ioContext.clockwiseRef ? y - height : y;
  // A size that carries the origin out of range reads as no size.
  if (!std::isfinite(originY)) originY = std::isfinite(y) ? y : 0.0;
  ioImage.SetOrientation(0);
  ioImage.SetOrigin(VyrMathPoint2D(x, originY));
  ioImage.SetSize(width, height);
}

}  // namespace

int SVGHandleImage(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                   VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!ispXMLElement) {
    VYR_REPORT("ispBitmapImageElement");
    return -1;
  }
  auto* pImage = VyrDynamicCast<VyrPrtBitmapImageElt>(iopGPElt);
  if (!pImage) {
    VYR_REPORT("ioprGPBitmapImageElt");
    return -1;
  }
  {
    SVGStyleSnapshot snapshot(ioContext);
    ApplyImageAttributes(ioContext, ispXMLElement, *pImage);
    SVGApplyTransformAttribute(ioContext, ispXMLElement, pImage);
    ReadImageGeometry(ioContext, ispXMLElement, *pImage);
    SVGReadDescriptionsAndTitles(ioContext, ispXMLElement, pImage);
  }
  SVGCount(ioContext.statistics, SVGStatImages);
  return 0;
}
