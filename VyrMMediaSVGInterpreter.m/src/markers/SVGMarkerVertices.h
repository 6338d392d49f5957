#pragma once
// The vertices of a shape's outline where markers go, with the direction
// of the outline at each.

#include <vector>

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

/// The vertices of a line (its two end points), a polyline (its points),
/// a polygon (its points, then the first again for the closing edge) or a
/// path (every segment's end point, a close path ending at its subpath's
/// start). Points of the model are turned back against iViewportHeight
/// when iTurned. Other shapes have none.
std::vector<SVGMarkerVertex> SVGMarkerVerticesOf(const VyrPrtBaseShapeElt& iShapeElt, bool iTurned,
                                                 double iViewportHeight);
