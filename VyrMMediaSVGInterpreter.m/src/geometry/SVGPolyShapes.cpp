// Polylines and polygons: the shared shape sequence with the points parse as
// their geometry. Both get exactly the points written; the model class
// alone says whether the figure is closed.

#include <string>
#include <vector>

#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/SVGPolyShapes.h"
#include "geometry/SVGShapeSequence.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGMarkerProperties.h"

int SVGParsePoints(SVGParserContext& ioContext, std::string_view iPointListStr, VyrPrtPointBasedElt* iopPBElt,
                   VyrPrtGraphicPrimitiveElt* iopParentElt) {
  if (!VYR_CHECK(iopPBElt)) return -1;
  if (iPointListStr.empty()) return -1;
  const bool _clockWiseRef = ioContext.clockwiseRef;
  const double _height = ioContext.viewportHeight;
  std::vector<VyrMathPoint2D> pointArray;
  // The reader fails for a text with an unreadable tail and drops a
  // trailing lone number.
  if (!VYR_CHECK(MMParsingTools::ParseSVGPointList(iPointListStr, pointArray, MM2D::AbsoluteCoords, _clockWiseRef,
                                                   _height)))
    return -1;
  iopPBElt->SetPoints(pointArray.data(), static_cast<int>(pointArray.size()));
  // Marker failures never undo the points already set.
  SVGPlaceShapeMarkers(ioContext, *iopPBElt, iopParentElt);
  return 1;
}

namespace {

// The sequence hands over the element the handler checked, a point-based one.
int ReadPoints(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
               VyrPrtGraphicPrimitiveElt* iopParentElt) {
  std::string_view points;
  if (ispXMLElement->getAttributeView("points", points) < 0) points = {};
  // An absent or unreadable list leaves the element without points; the
  // element still counts.
  SVGParsePoints(ioContext, points, static_cast<VyrPrtPointBasedElt*>(iopShapeElt), iopParentElt);
  return 0;
}

// Fields: element check, model check, counter, fill, markers, descriptions,
// geometry.
constexpr SVGShapeKind kPolyline = {"ispPolylineElement", "ioprGPPolylineElt", SVGStatPolylines, true, true, true,
                                    &ReadPoints};
constexpr SVGShapeKind kPolygon = {"ispPolygonElement", "ioprGPPolygonElt", SVGStatPolygons, true, true, true,
                                   &ReadPoints};

}  // namespace

int SVGHandlePolyline(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                      VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return SVGRunShapeSequence(ioContext, ispXMLElement, VyrDynamicCast<VyrPrtPolylineElt>(iopGPElt), iopParentElt,
                             kPolyline);
}

int SVGHandlePolygon(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                     VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  return SVGRunShapeSequence(ioContext, ispXMLElement, VyrDynamicCast<VyrPrtPolygonElt>(iopGPElt), iopParentElt,
                             kPolygon);
}
