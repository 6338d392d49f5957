#pragma once
// Marker steps that shapes call at fixed places of their sequence. Markers
// are not built yet: both steps change nothing for now, so that the callers
// already run them where they belong.

#include "dom/VyrIDOM.h"
#include <span>

#include "math/VyrMath.h"

struct SVGParserContext;
class VyrPrtGraphicPrimitiveElt;

/// "marker", "marker-start", "marker-mid" and "marker-end" into the
/// context's inherited marker references.
inline void SVGApplyMarkerProperties(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  static_cast<void>(ioContext);
  static_cast<void>(ispXMLElement);
}

/// Places the start and end markers of a line at its two end points, in
/// groups attached to iopParentElt (nothing when it is null). Answers 0, or
/// -1 after a reported check when a group cannot be made.
inline int SVGPlaceLineMarkers(SVGParserContext& ioContext, const VyrMathPoint2D& iStart, const VyrMathPoint2D& iEnd,
                               VyrPrtGraphicPrimitiveElt* iopParentElt) {
  static_cast<void>(ioContext);
  static_cast<void>(iStart);
  static_cast<void>(iEnd);
  static_cast<void>(iopParentElt);
  return 0;
}

/// Places the start, mid and end markers of a polyline or polygon at its
/// vertices, in groups attached to iopParentElt (nothing when it is null).
/// Answers 0, or -1 after a reported check when a group cannot be made.
inline int SVGPlacePointMarkers(SVGParserContext& ioContext, std::span<const VyrMathPoint2D> iPoints,
                                VyrPrtGraphicPrimitiveElt* iopParentElt) {
  static_cast<void>(ioContext);
  static_cast<void>(iPoints);
  static_cast<void>(iopParentElt);
  return 0;
}
