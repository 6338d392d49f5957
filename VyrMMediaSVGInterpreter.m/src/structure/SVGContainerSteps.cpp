#include "structure/SVGContainerSteps.h"

#include <cmath>

#include "core/SVGCommonAttributes.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGStyle.h"

namespace {
bool Differs(double iA, double iB, double iTolerance) { return std::fabs(iA - iB) > iTolerance; }
}  // namespace

void SVGApplyContainerAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                 VyrPrtGraphicPrimitiveElt* iopGPElt, SVGContainerOrder iOrder, bool iWithFilter) {
  bool presentationFirst = iOrder == SVGContainerOrder::PresentationFirst;
  if (presentationFirst) SVGApplyPresentationAttributes(ioContext, ispXMLElement, iopGPElt);
  if (iWithFilter) SVGReadFilterReference(ioContext, ispXMLElement, iopGPElt);
  SVGReadMaskReference(ioContext, ispXMLElement, iopGPElt);
  SVGReadClipPathReference(ioContext, ispXMLElement, iopGPElt);
  if (!presentationFirst) SVGApplyPresentationAttributes(ioContext, ispXMLElement, iopGPElt);
  SVGReadIdentifier(ioContext, ispXMLElement, iopGPElt);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, iopGPElt);
}

void SVGAppendFlip(const SVGParserContext& iContext, VyrPrtTransformAttributes& ioTransform) {
  if (!iContext.clockwiseRef) return;
  ioTransform.AddTranslation(VyrMathVector2D(0.0, iContext.viewportHeight));
  ioTransform.AddScaleY(-1.0);
}

SVGViewportPlacement SVGReadViewportPlacement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  SVGViewportPlacement placement;
  SVGReadHorizontalLength(ioContext, ispXMLElement, "x", placement.x);
  SVGReadVerticalCoordinate(ioContext, ispXMLElement, "y", placement.y);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "width", 0, placement.width);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "height", 1, placement.height);
  return placement;
}

void SVGContentBoxSize(const VyrPrtGraphicPrimitiveElt* ipGPElt, double& oWidth, double& oHeight) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  bool found = VyrPrintModelBoundingBoxComputer::Compute(ipGPElt, xMin, xMax, yMin, yMax) == 0;
  oWidth = found ? xMax - xMin : 0.0;
  oHeight = found ? yMax - yMin : 0.0;
}

void SVGAppendViewportPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                                SVGViewportPlacement iPlacement, double iBoxWidth, double iBoxHeight) {
  bool moved = Differs(iPlacement.x, 0.0, 0.01) || Differs(iPlacement.y, iContext.viewportHeight, 0.01);
  if (!moved && iPlacement.width <= 0.0 && iPlacement.height <= 0.0) return;
  double sx = 1.0, sy = 1.0;
  if (iBoxWidth > 0.0 && iBoxHeight > 0.0 && iPlacement.width > 0.0 && iPlacement.height > 0.0) {
    sx = iPlacement.width / iBoxWidth;
    sy = iPlacement.height / iBoxHeight;
  }
  VyrPrtTransformAttributes transform = iopGPElt->GetTransformAttributes();
  SVGAppendFlip(iContext, transform);
  double y = iContext.clockwiseRef ? iContext.viewportHeight - iPlacement.y : iPlacement.y;
  if (Differs(iPlacement.x, 0.0, 0.01) || Differs(y, 0.0, 0.01))
    transform.AddTranslation(VyrMathVector2D(iPlacement.x, y));
  if (Differs(sx, 1.0, 0.01)) transform.AddScaleX(sx);
  if (Differs(sy, 1.0, 0.01)) transform.AddScaleY(sy);
  SVGAppendFlip(iContext, transform);
  iopGPElt->SetTransformAttributes(transform);
}

bool SVGReadViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX, double& oY,
                    double& oWidth, double& oHeight) {
  VyrUnicodeString text;
  if (!ispXMLElement || ispXMLElement->getAttribute("viewBox", text) < 0 || text.IsEmpty()) return false;
  oX = 0.0;
  oY = 0.0;
  oWidth = iContext.viewportWidth;
  oHeight = iContext.viewportHeight;
  MMParsingTools::ParseSVGRect(text.View(), oX, oY, oWidth, oHeight);
  return true;
}

bool SVGReadChangedViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX,
                           double& oY, double& oWidth, double& oHeight) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (!SVGReadViewBox(iContext, ispXMLElement, x, y, width, height)) return false;
  if (!Differs(x, 0.0, 0.01) && !Differs(y, 0.0, 0.01) && !Differs(width, iContext.viewportWidth, 0.01) &&
      !Differs(height, iContext.viewportHeight, 0.01))
    return false;
  oX = x;
  oY = y;
  oWidth = width;
  oHeight = height;
  return true;
}
