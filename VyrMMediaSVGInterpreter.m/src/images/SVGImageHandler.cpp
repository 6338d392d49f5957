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
#include "structure/SVGViewBox.h"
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
  // "visibility" is inherited: an image below a hidden element is hidden
  // unless it is made visible again, whichever way the model hides.
  if (ioContext.visibilityHidden) ioImage.SetVisibility(0);
  SVGApplyHrefStep(ioContext, ispXMLElement, &ioImage);
}

// Where the picture goes inside the box "x", "y", "width" and "height" make,
// as "preserveAspectRatio" asks: a picture that meets the box (or is
// stretched with "none") is placed on its fitted part; one that slices it
// fills the box with the part of the picture that shows. Offsets count
// down from the box's top.
struct PicturePlace {
  double left = 0.0, down = 0.0, width = 0.0, height = 0.0;
};

PicturePlace FitPicture(const VyrIDOMElement_var& ispXMLElement, VyrPrtBitmapImageElt& ioImage, double iWidth,
                        double iHeight) {
  PicturePlace place{0.0, 0.0, iWidth, iHeight};
  const VyrPixelImage* pPixels = ioImage.GetPixelImage();
  if (!pPixels || pPixels->GetWidth() == 0 || pPixels->GetHeight() == 0) return place;
  if (!(iWidth > 0.0 && iHeight > 0.0 && std::isfinite(iWidth) && std::isfinite(iHeight))) return place;
  const SVGAspectRatio aspect = SVGReadAspectRatio(ispXMLElement);
  const SVGBox picture{0.0, 0.0, double(pPixels->GetWidth()), double(pPixels->GetHeight())};
  const SVGViewBoxFit fit = SVGFitViewBox(picture, iWidth, iHeight, aspect);
  if (aspect.none) return place;
  if (aspect.slice) {
    const double x = -fit.offsetX / fit.scaleX, y = -fit.offsetY / fit.scaleY;
    const double width = iWidth / fit.scaleX, height = iHeight / fit.scaleY;
    const auto near = [&picture](double iA, double iB) { return std::fabs(iA - iB) <= 1e-9 * picture.width; };
    if (!near(x, 0.0) || !near(y, 0.0) || !near(width, picture.width) || !near(height, picture.height))
      ioImage.SetSourceRect(x, y, width, height);
    return place;
  }
  // A fitted side within rounding of the box's is the box's, so that a
  // picture of the box's shape keeps its box exactly.
  const auto side = [](double iFitted, double iBox) { return std::fabs(iFitted - iBox) <= 1e-9 * iBox ? iBox : iFitted; };
  return {fit.offsetX, fit.offsetY, side(picture.width * fit.scaleX, iWidth), side(picture.height * fit.scaleY, iHeight)};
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
  const PicturePlace place = FitPicture(ispXMLElement, ioImage, width, height);
  double originY = ioContext.clockwiseRef ? y - place.down - place.height : y + place.down;
  // A size that carries the origin out of range reads as no size.
  if (!std::isfinite(originY)) originY = std::isfinite(y) ? y : 0.0;
  ioImage.SetOrientation(0);
  ioImage.SetOrigin(VyrMathPoint2D(x + place.left, originY));
  ioImage.SetSize(place.width, place.height);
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
