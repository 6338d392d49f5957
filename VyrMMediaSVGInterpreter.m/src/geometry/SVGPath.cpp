// The path element: the shared shape sequence with the path data as its
// geometry. "pathLength" is not read: it changes nothing in the model.

#include "core/SVGBudget.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "geometry/SVGShapeSequence.h"
#include "geometry/VyrPrintSVGPathParser.h"
#include "model/VyrPrintModel.h"
#include "styling/SVGMarkerProperties.h"

namespace {

int ReadPathData(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement, VyrPrtBaseShapeElt* iopShapeElt,
                 VyrPrtGraphicPrimitiveElt* iopParentElt) {
  // The handler hands the sequence a path element only.
  auto* pPathElt = static_cast<VyrPrtPathElt*>(iopShapeElt);
  // Read where the DOM holds it: a copy would double the data of a long path.
  std::string_view data;
  if (ispXMLElement->getAttributeView("d", data) < 0) data = {};
  VyrPrintSVGPathParser parser(ioContext.viewportWidth, ioContext.viewportHeight, ioContext.clockwiseRef);
  // A path stops growing past the model bytes left, so that the charge
  // below bounds the memory of huge data.
  parser.SetStorageLimit(SVGRemainingModelBytes(ioContext));
  // Segments read before bad data stay; the path is kept either way.
  parser.Parse(data, pPathElt);
  SVGChargePathSegments(ioContext, static_cast<std::uint64_t>(pPathElt->GetPathSegmentCount()));
  SVGChargePathStorage(ioContext, pPathElt);
  SVGPlaceShapeMarkers(ioContext, *pPathElt, iopParentElt);
  return 0;
}

// Fields: element check, model check, no counter of its own, fill, marker
// properties, descriptions.
constexpr SVGShapeKind kPath = {"ispPathElement", "iopPathElt", -1, true, true, true, &ReadPathData};

}  // namespace

int SVGHandlePath(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                  VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt* iopParentElt, int*) {
  // An element of another class reaches the sequence as null and is refused there.
  return SVGRunShapeSequence(ioContext, ispXMLElement, VyrDynamicCast<VyrPrtPathElt>(iopGPElt), iopParentElt, kPath);
}
