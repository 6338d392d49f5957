/*
 * Gives the container handlers their shared work: applying a container's own attributes, and
 * turning a viewport and "viewBox" into transform steps. A placement is read first, then fitted to
 * the viewBox and appended to the transform the element already holds, so the order of calls
 * decides the resulting mapping. The parser context supplies the viewport size and the
 * clockwiseRef flag, and while that flag is set steps worked out in y-down space are wrapped in
 * flip pairs. Functions taking a const context only read it; the attribute steps may change it, so
 * handlers take a style snapshot beforehand.
 */
#include "structure/SVGContainerSteps.h"

#include <cmath>

#include "core/SVGCommonAttributes.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGStyle.h"

namespace {
// The comparison is strict, so a scale of 1.005 against 1.0 with tolerance 0.01 counts as equal.
bool Differs(double iA, double iB, double iTolerance) { return std::fabs(iA - iB) > iTolerance; }

// Writes the flip pair into oSteps when the y axis is turned; answers how
// many steps it wrote.
std::size_t WriteFlip(const SVGParserContext& iContext, VyrPrtTransformStep* oSteps) {
  // The caller must leave room for two steps. The pair undoes itself: with a viewport height of
  // 100, y 30 goes to 70 and a second pair brings it back to 30.
  if (!iContext.clockwiseRef) return 0;
  oSteps[0] = VyrPrtTransformStep::Translate(VyrMathVector2D(0.0, iContext.viewportHeight));
  oSteps[1] = VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleY, -1.0);
  return 2;
}

// Appends the steps to the element's transform, growing it once.
void AppendSteps(VyrPrtGraphicPrimitiveElt* iopGPElt, const VyrPrtTransformStep* ipSteps, std::size_t iCount) {
  // Works on a copy and stores it back, so steps appended earlier stay in front of the new ones.
  VyrPrtTransformAttributes transform = iopGPElt->GetTransformAttributes();
  transform.Append(ipSteps, iCount);
  iopGPElt->SetTransformAttributes(transform);
}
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
  // Style comes last in both orders, since in SVG a style declaration takes precedence over the
  // presentation attribute of the same name.
  SVGApplyStyleAttribute(ioContext, ispXMLElement, iopGPElt);
}

void SVGAppendFlip(const SVGParserContext& iContext, VyrPrtTransformAttributes& ioTransform) {
  VyrPrtTransformStep steps[2];
  ioTransform.Append(steps, WriteFlip(iContext, steps));
}

SVGViewportPlacement SVGReadViewportPlacement(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  // A width or height still 0 here is later read by SVGAppendViewBoxPlacement as the enclosing
  // viewport's whole side.
  SVGViewportPlacement placement;
  SVGReadHorizontalLength(ioContext, ispXMLElement, "x", placement.x);
  SVGReadVerticalCoordinate(ioContext, ispXMLElement, "y", placement.y);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "width", 0, placement.width);
  SVGReadDirectionalLengthAttribute(ioContext, ispXMLElement, "height", 1, placement.height);
  return placement;
}

void SVGAppendViewportPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                                SVGViewportPlacement iPlacement, const SVGViewBoxFit& iFit) {
  // The placement is worked out in the document's own y-down space and
  // turned as a whole.
  double y = iContext.clockwiseRef ? iContext.viewportHeight - iPlacement.y : iPlacement.y;
  // With a viewport height of 100, a "y" of 10 arrives turned as 90 and is 10 again here; a fit
  // offset of 5 then makes moveY 15.
  double moveX = iPlacement.x + iFit.offsetX, moveY = y + iFit.offsetY;
  bool moved = Differs(moveX, 0.0, 0.01) || Differs(moveY, 0.0, 0.01);
  bool scaledX = Differs(iFit.scaleX, 1.0, 0.01), scaledY = Differs(iFit.scaleY, 1.0, 0.01);
  // Leaves before any flip is written, as two pairs with nothing between them would only cancel
  // out.
  if (!moved && !scaledX && !scaledY) return;
  // Seven is the most that can be written: two flip pairs, one translation and two scales.
  VyrPrtTransformStep steps[7];
  std::size_t count = WriteFlip(iContext, steps);
  // The translation precedes the scales so that the offset is not scaled itself: with moveX 10 and
  // scaleX 2, content at x 3 lands at 16, not 26.
  if (moved) steps[count++] = VyrPrtTransformStep::Translate(VyrMathVector2D(moveX, moveY));
  if (scaledX) steps[count++] = VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleX, iFit.scaleX);
  if (scaledY) steps[count++] = VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleY, iFit.scaleY);
  count += WriteFlip(iContext, steps + count);
  AppendSteps(iopGPElt, steps, count);
}

void SVGAppendViewBoxPlacement(const SVGParserContext& iContext, VyrPrtGraphicPrimitiveElt* iopGPElt,
                               SVGViewportPlacement iPlacement, const SVGBox& iViewBox,
                               const SVGAspectRatio& iAspect) {
  double width = iPlacement.width > 0.0 ? iPlacement.width : iContext.viewportWidth;
  double height = iPlacement.height > 0.0 ? iPlacement.height : iContext.viewportHeight;
  SVGViewBoxFit fit = SVGFitViewBox(iViewBox, width, height, iAspect);
  // Only x and y of the placement are used from here on; the side fallbacks above matter to the
  // fit alone.
  SVGAppendViewportPlacement(iContext, iopGPElt, iPlacement, fit);
  if (!Differs(iViewBox.x, 0.0, 0.01) && !Differs(iViewBox.y, 0.0, 0.01)) return;
  VyrPrtTransformStep steps[5];
  std::size_t count = WriteFlip(iContext, steps);
  // Appended after the fit's scale, so the shift is in viewBox units: with origin x 50, scale 2
  // and no offset, x 50 lands at 0 and x 150 at 200.
  steps[count++] = VyrPrtTransformStep::Translate(VyrMathVector2D(-iViewBox.x, -iViewBox.y));
  count += WriteFlip(iContext, steps + count);
  AppendSteps(iopGPElt, steps, count);
}

void SVGPlaceViewBoxOf(const SVGParserContext& iContext, const VyrIDOMElement_var& ispViewBoxElement,
                       VyrPrtGraphicPrimitiveElt* iopGPElt, SVGViewportPlacement iPlacement) {
  SVGBox viewBox;
  if (SVGReadViewBox(iContext, ispViewBoxElement, viewBox.x, viewBox.y, viewBox.width, viewBox.height))
    SVGAppendViewBoxPlacement(iContext, iopGPElt, iPlacement, viewBox, SVGReadAspectRatio(ispViewBoxElement));
  else
    SVGAppendViewportPlacement(iContext, iopGPElt, iPlacement, SVGViewBoxFit{});
}

bool SVGReadViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX, double& oY,
                    double& oWidth, double& oHeight) {
  std::string_view text;
  if (!ispXMLElement || ispXMLElement->getAttributeView("viewBox", text) < 0 || text.empty()) return false;
  // The start values must be set before parsing, because whatever the parser does not write keeps
  // them. Its outcome is not consulted, so a non-empty text answers true.
  oX = 0.0;
  oY = 0.0;
  oWidth = iContext.viewportWidth;
  oHeight = iContext.viewportHeight;
  MMParsingTools::ParseSVGRect(text, oX, oY, oWidth, oHeight);
  return true;
}

bool SVGReadChangedViewBox(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement, double& oX,
                           double& oY, double& oWidth, double& oHeight) {
  // Reads into locals so that the caller's values stay untouched on false, even when a viewBox was
  // read but equals the start values, such as "0 0 640 480" in a 640 by 480 viewport.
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

VyrPrtGroupElt* SVGCheckedGroup(const VyrIDOMElement_var& ispXMLElement, const char* ipElementCheck,
                                VyrPrtGraphicPrimitiveElt* iopGroupElt) {
  if (!ispXMLElement) {
    VYR_REPORT(ipElementCheck);
    return nullptr;
  }
  if (!iopGroupElt) {
    VYR_REPORT("iopGroupElt");
    return nullptr;
  }
  // An element of another class gives null without a report; the group and link handlers answer -1
  // for any null.
  return VyrDynamicCast<VyrPrtGroupElt>(iopGroupElt);
}
