// The four basic shapes: each is its geometry reader plus the shared shape
// sequence. Every value starts at 0 and stays 0 when its attribute is absent
// or unreadable; y values come out turned when the y axis is turned. A value
// that overflowed to an infinity on the way (a unit conversion, the turn, a
// corner plus a size) counts as unreadable: the model never holds one.

#include <cmath>

#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "geometry/SVGShapeSequence.h"
#include "model/VyrPrintModel.h"
#include "styling/SVGMarkerProperties.h"

namespace {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// The sequence's geometry hook receives the element the handler checked, so
// the downcast to the handler's class is safe.
template <class Elt>
Elt& As(VyrPrtBaseShapeElt* iopShapeElt) {
  return *static_cast<Elt*>(iopShapeElt);
}

double ReadableOrZero(double iValue) { return std::isfinite(iValue) ? iValue : 0.0; }

VyrMathPoint2D ReadPoint(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                         std::string_view iXName, std::string_view iYName) {
  VyrMathPoint2D point;
  SVGReadHorizontalLength(iContext, ispXMLElement, iXName, point.x);
  SVGReadVerticalCoordinate(iContext, ispXMLElement, iYName, point.y);
  // An unreadable y is that of an absent attribute: 0, turned with the axis.
  if (!std::isfinite(point.y)) point.y = iContext.clockwiseRef ? iContext.viewportHeight : 0.0;
  return {ReadableOrZero(point.x), ReadableOrZero(point.y)};
}

double ReadDirectional(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                       std::string_view iName, int iVertical) {
  double value = 0.0;
  SVGReadDirectionalLengthAttribute(iContext, ispXMLElement, iName, iVertical, value);
  return ReadableOrZero(value);
}

int ReadRectangle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                  VyrPrtBaseShapeElt* iopShapeElt, VyrPrtGraphicPrimitiveElt*) {
  VyrPrtRectangleElt& rect = As<VyrPrtRectangleElt>(iopShapeElt);
  VyrMathPoint2D corner = ReadPoint(ioContext, ispXMLElement, "x", "y");
  double width = ReadDirectional(ioContext, ispXMLElement, "width", kHorizontal);
  double rx = ReadDirectional(ioContext, ispXMLElement, "rx", kHorizontal);
  double height = ReadDirectional(ioContext, ispXMLElement, "height", kVertical);
  double ry = ReadDirectional(ioContext, ispXMLElement, "ry", kVertical);
  // One given radius serves for both; neither is clamped to the size.
  if (rx == 0.0 && ry != 0.0) rx = ry;
  if (ry == 0.0 && rx != 0.0) ry = rx;
  rect.SetRadius(rx, ry);
  // A turned y is already measured upwards, so the height goes down from it.
  double oppositeY = ioContext.clockwiseRef ? corner.y - height : corner.y + height;
  // A size that carries the corner out of range reads as no size.
  if (!std::isfinite(oppositeY)) oppositeY = corner.y;
  const double oppositeX = std::isfinite(corner.x + width) ? corner.x + width : corner.x;
  rect.SetPoints(corner, VyrMathPoint2D(oppositeX, oppositeY));
  return 0;
}

int ReadCircle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
               VyrPrtGraphicPrimitiveElt*) {
  VyrPrtCircleElt& circle = As<VyrPrtCircleElt>(iopShapeElt);
  circle.SetCenter(ReadPoint(ioContext, ispXMLElement, "cx", "cy"));
  double radius = 0.0;
  SVGReadLengthAttribute(ioContext, ispXMLElement, "r", radius);
  circle.SetRadius(ReadableOrZero(radius));
  return 0;
}

int ReadEllipse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
                VyrPrtGraphicPrimitiveElt*) {
  VyrPrtEllipseElt& ellipse = As<VyrPrtEllipseElt>(iopShapeElt);
  ellipse.SetCenter(ReadPoint(ioContext, ispXMLElement, "cx", "cy"));
  ellipse.SetHorzRadius(ReadDirectional(ioContext, ispXMLElement, "rx", kHorizontal));
  ellipse.SetVertRadius(ReadDirectional(ioContext, ispXMLElement, "ry", kVertical));
  return 0;
}

int ReadLine(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
             VyrPrtGraphicPrimitiveElt* iopParentElt) {
  VyrPrtLineElt& line = As<VyrPrtLineElt>(iopShapeElt);
  line.SetStartPoint(ReadPoint(ioContext, ispXMLElement, "x1", "y1"));
  line.SetEndPoint(ReadPoint(ioContext, ispXMLElement, "x2", "y2"));
  return SVGPlaceShapeMarkers(ioContext, line, iopParentElt);
}

// Fields: element check, model check, counter, fill, markers, descriptions,
// geometry. A line takes no fill and runs the marker step; all four take
// "desc" and "title".
constexpr SVGShapeKind kRectangle = {"ispRectElement", "ioprGPRectElt", SVGStatRectangles, true, false, true,
                                     &ReadRectangle};
constexpr SVGShapeKind kCircle = {"ispCircleElement", "ioprGPCircleElt", SVGStatCircles, true, false, true,
                                  &ReadCircle};
constexpr SVGShapeKind kEllipse = {"ispEllipseElement", "ioprGPEllipseElt", SVGStatEllipses, true, false, true,
                                   &ReadEllipse};
constexpr SVGShapeKind kLine = {"ispLineElement", "ioprGPLineElt", SVGStatLines, false, true, true, &ReadLine};

// An element of another class than the handler's reaches the sequence as
// null and is refused there.
template <class Elt>
int RunShape(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
             VyrPrtGraphicPrimitiveElt* iopParentElt, const SVGShapeKind& iKind) {
  return SVGRunShapeSequence(ioContext, ispXMLElement, VyrDynamicCast<Elt>(iopGPElt), iopParentElt, iKind);
}

}  // namespace

int SVGHandleRect(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                  VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return RunShape<VyrPrtRectangleElt>(ioContext, ispXMLElement, iopGPElt, iopParentElt, kRectangle);
}

int SVGHandleCircle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                    VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return RunShape<VyrPrtCircleElt>(ioContext, ispXMLElement, iopGPElt, iopParentElt, kCircle);
}

int SVGHandleEllipse(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                     VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return RunShape<VyrPrtEllipseElt>(ioContext, ispXMLElement, iopGPElt, iopParentElt, kEllipse);
}

int SVGHandleLine(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                  VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return RunShape<VyrPrtLineElt>(ioContext, ispXMLElement, iopGPElt, iopParentElt, kLine);
}
