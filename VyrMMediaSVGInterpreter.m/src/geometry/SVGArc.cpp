// The end-point to centre conversion of elliptical arcs.

#include "geometry/SVGArc.h"

#include <algorithm>
#include <cmath>

namespace {

double SVGWrapDegrees(double iDegrees) {
  while (iDegrees > 360.0) iDegrees -= 360.0;
  while (iDegrees < -360.0) iDegrees += 360.0;
  return iDegrees;
}

// Rounding can push a cosine just past +-1, where acos has no value.
double SVGAngleOfCosine(double iCosine) { return std::acos(std::clamp(iCosine, -1.0, 1.0)) * VyrRadianToDegree; }

}  // namespace

bool SVGConvertArcToCenter(const MM2D::ArcEndPointParameters& iEndPoint, double iRotationDegrees, double iRx,
                           double iRy, SVGArcCenterForm& oCenterForm) {
  const double x1 = iEndPoint.start.x, y1 = iEndPoint.start.y;
  const double x2 = iEndPoint.end.x, y2 = iEndPoint.end.y;
  // Most arcs are not rotated: the cosine of a zero angle is exactly 1 and
  // its sine the zero itself, with its sign.
  double cosPhi = 1.0, sinPhi = iRotationDegrees;
  if (iRotationDegrees != 0.0) {
    const double phi = iRotationDegrees * VyrDegreeToRadian;
    cosPhi = std::cos(phi);
    sinPhi = std::sin(phi);
  }

  // The start point seen from the chord's midpoint, in the ellipse's axes.
  const double dx = (x1 - x2) / 2.0, dy = (y1 - y2) / 2.0;
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = cosPhi * dy - sinPhi * dx;

  // Written this way a NaN radius fails too.
  if (!(iRx > 0.0) || !(iRy > 0.0)) return false;
  double rx = iRx, ry = iRy;
  const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  if (lambda > 1.0) {
    const double scale = std::sqrt(lambda);
    rx *= scale;
    ry *= scale;
  }

  const double rx2 = rx * rx, ry2 = ry * ry;
  const double d = rx2 * y1p * y1p + ry2 * x1p * x1p;
  if (d == 0.0) return false;
  const double q = (rx2 * ry2 - d) / d;
  const double root = q > 0.0 ? std::sqrt(q) : 0.0;
  const double sign = iEndPoint.largeArc == iEndPoint.sweep ? -1.0 : 1.0;
  const double cxp = sign * root * rx * y1p / ry;
  const double cyp = -sign * root * ry * x1p / rx;

  const VyrMathVector2D u((x1p - cxp) / rx, (y1p - cyp) / ry);
  const VyrMathVector2D v((-x1p - cxp) / rx, (-y1p - cyp) / ry);
  const double uLength = u.GetNorm();
  if (uLength == 0.0) return false;
  double startAngle = SVGAngleOfCosine(u.x / uLength);
  if (u.y < 0.0) startAngle = -startAngle;

  const double n = uLength * v.GetNorm();
  if (n == 0.0) return false;
  double sweepAngle = SVGAngleOfCosine((u.x * v.x + u.y * v.y) / n);
  if (u.x * v.y - u.y * v.x < 0.0) sweepAngle = -sweepAngle;
  if (iEndPoint.sweep && sweepAngle < 0.0) sweepAngle += 360.0;
  if (!iEndPoint.sweep && sweepAngle > 0.0) sweepAngle -= 360.0;

  const VyrMathPoint2D center(cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2.0,
                              sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2.0);
  // Coordinates near the limits of a double overflow on the way.
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(startAngle) ||
      !std::isfinite(sweepAngle) || !std::isfinite(rx) || !std::isfinite(ry))
    return false;

  oCenterForm.center = center;
  oCenterForm.rx = rx;
  oCenterForm.ry = ry;
  oCenterForm.rotation = iRotationDegrees;
  oCenterForm.startAngle = SVGWrapDegrees(startAngle);
  oCenterForm.sweepAngle = SVGWrapDegrees(sweepAngle);
  return true;
}
