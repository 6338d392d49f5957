#pragma once
// The vertices of a shape's outline where markers go, with the direction
// of the outline at each.

#include <functional>

#include "math/VyrMath.h"

class VyrPrtBaseShapeElt;

/// One vertex in the document's own y-down space (unturned), with the
/// angle of the outline there in radians (clockwise on the page from the x
/// axis): the outgoing direction at a start, the incoming one at an end,
/// and their bisector in between.
struct SVGMarkerVertex {
  VyrMathPoint2D point;
  double angle = 0.0;
};

/// Where a vertex stands on the outline.
struct SVGMarkerVertexPlace {
  bool first = false;
  bool last = false;
};

/// Calls iVisit(vertex, place) for the vertices of a line (its two end
/// points), a polyline (its points), a polygon (its points, then the first
/// again for the closing edge) or a path (every segment's end point, a
/// close path ending at its subpath's start), in order, until it answers
/// false. Points of the model are turned back against iViewportHeight when
/// iTurned. Other shapes have none. The walk holds two vertices at a time,
/// whatever the length of the outline.
void SVGForEachMarkerVertex(const VyrPrtBaseShapeElt& iShapeElt, bool iTurned, double iViewportHeight,
                            const std::function<bool(const SVGMarkerVertex&, SVGMarkerVertexPlace)>& iVisit);
