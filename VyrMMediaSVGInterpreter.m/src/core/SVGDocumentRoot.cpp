// The document root parse: one `svg` root becomes one root image element.

#include <algorithm>

#include "core/SVGDeferredReferences.h"
#include "core/SVGDispatch.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGColour.h"

namespace {

int CreateRootImage(SVGParserContext& ioContext, VyrPrtModel* iprModel) {
  ioContext.model = iprModel;
  VyrSmartPtr<VyrPrtImageElt> image = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  VyrPrtImageElt* _pImageElt = image.Get();
  if (!VYR_CHECK(_pImageElt)) return -1;
  ioContext._pImageElt = _pImageElt;
  iprModel->AddImageElt(image.Get());
  return 0;
}

// A width percentage is of the viewport width and a height percentage of
// the viewport height (not of the diagonal, whose base the new width would
// already have changed).
void ReadViewportSize(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  SVGReadHorizontalLength(ioContext, ispXMLElement, "width", ioContext.viewportWidth);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "height", 1, ioContext.viewportHeight);
}

void ReadTextVersion(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  VyrUnicodeString text;
  int version = 0;
  if (ispXMLElement->getAttribute("qvx:text-version", text) >= 0 && !text.IsEmpty() && text.ScanInt(version) &&
      version >= 0)
    ioContext.currentText.SetFontVersion(version);
}

// Places the image from "viewBox": its origin depends on the two axis flags.
void ApplyViewBox(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtImageElt* iopImage) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (SVGReadViewBox(ioContext, ispXMLElement, x, y, width, height)) {
    double originY = ioContext.keepImageOrigin ? -(y + height) : ioContext.clockwiseRef ? -y : y;
    iopImage->SetOrigin(VyrMathPoint2D(x, originY));
    iopImage->SetSize(VyrMathVector2D(width, height));
    ioContext.viewportWidth = width;
    ioContext.viewportHeight = height;
    // The viewport now equals the viewBox, so both ratios are 1: the image
    // keeps an identity matrix.
    auto ratio = [](double iNew) { return iNew == 0.0 ? 1.0 : iNew / iNew; };
    double scale = std::min(ratio(width), ratio(height));
    iopImage->SetMatrix(VyrMath2x2Matrix::Scale(scale));
  } else if (ioContext.keepImageOrigin) {
    iopImage->SetOrigin(VyrMathPoint2D(0.0, -ioContext.viewportHeight));
  }
  if (ioContext.keepImageOrigin) ioContext.viewportHeight = 0.0;
}

// A root without a size takes the bounding box of its content.
int FitToContent(VyrPrtImageElt* iopImage) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  int result = VyrPrintModelBoundingBoxComputer::Compute(iopImage, xMin, xMax, yMin, yMax);
  iopImage->SetOrigin(VyrMathPoint2D(xMin, yMin));
  iopImage->SetSize(VyrMathVector2D(xMax - xMin, yMax - yMin));
  return result;
}

}  // namespace

int SVGParseDocumentRoot(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtModel* iprModel) {
  if (!VYR_CHECK(ispXMLElement)) return -1;
  if (!VYR_CHECK(iprModel)) return -1;
  if (CreateRootImage(ioContext, iprModel) < 0) return -1;
  VyrPrtImageElt* image = ioContext._pImageElt;
  if (!SVGEnsureColourTable(image)) return -1;
  ioContext.ResetDocumentState();
  ioContext.rootElement = ispXMLElement;

  SVGApplyContainerAttributes(ioContext, ispXMLElement, image, SVGContainerOrder::PresentationFirst, false);
  ReadViewportSize(ioContext, ispXMLElement);
  ReadTextVersion(ioContext, ispXMLElement);
  image->SetSize(VyrMathVector2D(ioContext.viewportWidth, ioContext.viewportHeight));
  image->SetUnits(1);
  ApplyViewBox(ioContext, ispXMLElement, image);

  int definitionCount = 0;
  int result = SVGParseChildren(ioContext, ispXMLElement, image, &definitionCount, SVGAllSteps, true);
  SVGUsedEffects used;
  SVGResolveDeferredReferences(ioContext, image->GetChildArray(), &used);

  if (ioContext.viewportWidth <= 0.0 && ioContext.viewportHeight <= 0.0) result = FitToContent(image);
  SVGKeepUnusedEffects(ioContext, image, used);
  return result;
}
