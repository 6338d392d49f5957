#pragma once
// Conversion of an elliptical arc from the end-point form a path writes to
// the centre form the model's arc segment carries.

#include "math/VyrMath.h"
#include "model/VyrPrtPath.h"

/// An arc around its centre; angles in degrees, measured in the orientation
/// of the coordinates the end points were given in.
struct SVGArcCenterForm {
  VyrMathPoint2D center;
  double rx = 0.0;
  double ry = 0.0;
  double rotation = 0.0;    ///< of the ellipse's x axis, as given
  double startAngle = 0.0;  ///< within -360..360
  double sweepAngle = 0.0;  ///< within -360..360, positive when the sweep flag is set
};

/// Finds the centre, the angles and the radii (enlarged when too small to
/// join the end points) of the arc from iEndPoint.start to iEndPoint.end.
/// False, with oCenterForm untouched, for a radius that is not positive or
/// a geometry without a centre (coincident end points, or values so large
/// that the computation overflows).
bool SVGConvertArcToCenter(const MM2D::ArcEndPointParameters& iEndPoint, double iRotationDegrees, double iRx,
                           double iRy, SVGArcCenterForm& oCenterForm);
