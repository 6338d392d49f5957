#include "VyrPreviewGeometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Control-point distance of a cubic quarter ellipse, as a share of the radius.
constexpr double kQuarterKappa = 0.55228474983079339840;

// How far, in device units, an arc's centre form may miss its stored end
// points before the arc is drawn as its chord.
constexpr double kArcEndTolerance = 1.0;

bool IsFinite(const VyrMathPoint2D& iPoint) { return std::isfinite(iPoint.x) && std::isfinite(iPoint.y); }

// Builds one outline, remembering the current point (needed to turn
// quadratic pieces into cubic ones) and whether every coordinate was finite.
class OutlineBuilder {
public:
  explicit OutlineBuilder(cairo_t* iopCairo) : _pCairo(iopCairo) { cairo_new_path(iopCairo); }

  void MoveTo(const VyrMathPoint2D& iPoint) {
    if (!Accept(iPoint)) return;
    cairo_move_to(_pCairo, iPoint.x, iPoint.y);
    _current = _start = iPoint;
    _hasCurrent = true;
  }
  void LineTo(const VyrMathPoint2D& iPoint) {
    if (!Accept(iPoint)) return;
    cairo_line_to(_pCairo, iPoint.x, iPoint.y);
    if (!_hasCurrent) _start = iPoint;
    _current = iPoint;
    _hasCurrent = true;
  }
  void CubicTo(const VyrMathPoint2D& iCP1, const VyrMathPoint2D& iCP2, const VyrMathPoint2D& iEnd) {
    if (!Accept(iCP1) || !Accept(iCP2) || !Accept(iEnd)) return;
    if (!_hasCurrent) MoveTo(iCP1);
    cairo_curve_to(_pCairo, iCP1.x, iCP1.y, iCP2.x, iCP2.y, iEnd.x, iEnd.y);
    _current = iEnd;
  }
  // A quadratic piece is the cubic whose control points lie two thirds of
  // the way from each end towards the quadratic control point.
  void QuadraticTo(const VyrMathPoint2D& iCP, const VyrMathPoint2D& iEnd) {
    if (!Accept(iCP) || !Accept(iEnd)) return;
    if (!_hasCurrent) MoveTo(iCP);
    const VyrMathPoint2D from = _current;
    CubicTo({from.x + 2.0 / 3.0 * (iCP.x - from.x), from.y + 2.0 / 3.0 * (iCP.y - from.y)},
            {iEnd.x + 2.0 / 3.0 * (iCP.x - iEnd.x), iEnd.y + 2.0 / 3.0 * (iCP.y - iEnd.y)}, iEnd);
  }
  void Close() {
    if (!_hasCurrent) return;
    cairo_close_path(_pCairo);
    _current = _start;
  }
  void Arc(const VyrPrtPathSegArcTo& iArc, const VyrPreviewOutlineSpace& iSpace);
  void Ellipse(const VyrMathPoint2D& iCenter, double iRx, double iRy);
  void RoundedRectangle(double iX0, double iY0, double iX1, double iY1, double iRx, double iRy);

  /// True when the outline is whole; otherwise the path is dropped.
  bool Finish() {
    if (!_valid) cairo_new_path(_pCairo);
    return _valid;
  }

private:
  bool FitsCairo(const cairo_matrix_t& iPlace, double iStartAngle, double iSweepAngle,
                 const MM2D::ArcEndPointParameters& iEnds, double iPageSide) const;
  bool Accept(const VyrMathPoint2D& iPoint) {
    if (!IsFinite(iPoint)) _valid = false;
    return _valid;
  }

  cairo_t* _pCairo;
  VyrMathPoint2D _current;
  VyrMathPoint2D _start;
  bool _hasCurrent = false;
  bool _valid = true;
};

// Arcs are drawn from their centre form: the unit circle is placed by the
// centre, the turn (when the model is y-up), the ellipse's rotation and its
// radii. The interpreter keeps the angles and the rotation in the document's
// y-down orientation while it turns the centre, so the turn goes between the
// centre and the rotation. The piece ends on the stored end point, which a
// following segment starts from.
void OutlineBuilder::Arc(const VyrPrtPathSegArcTo& iArc, const VyrPreviewOutlineSpace& iSpace) {
  const MM2D::ArcEndPointParameters& ends = iArc.GetEndPointParameters();
  const double rx = iArc.GetRX(), ry = iArc.GetRY();
  const double startAngle = iArc.GetStartAngle() * VyrDegreeToRadian;
  const double sweepAngle = iArc.GetSweepAngle() * VyrDegreeToRadian;
  const double rotation = iArc.GetRotation() * VyrDegreeToRadian;
  const bool drawable = rx > 0.0 && ry > 0.0 && std::isfinite(rx) && std::isfinite(ry) && std::isfinite(startAngle) &&
                        std::isfinite(sweepAngle) && std::isfinite(rotation) && sweepAngle != 0.0 &&
                        IsFinite(iArc.GetCenter());
  if (!drawable) {
    LineTo(ends.end);
    return;
  }
  if (!Accept(ends.end)) return;
  if (!_hasCurrent) MoveTo(ends.start);

  cairo_matrix_t place;
  cairo_matrix_init_translate(&place, iArc.GetCenter().x, iArc.GetCenter().y);
  if (iSpace.yUp) cairo_matrix_scale(&place, 1.0, -1.0);
  cairo_matrix_rotate(&place, rotation);
  cairo_matrix_scale(&place, rx, ry);
  if (!FitsCairo(place, startAngle, sweepAngle, ends, iSpace.pageSide)) {
    LineTo(ends.end);
    return;
  }
  cairo_save(_pCairo);
  if (VyrPreviewTransform(_pCairo, place)) {
    if (sweepAngle > 0.0) cairo_arc(_pCairo, 0.0, 0.0, 1.0, startAngle, startAngle + sweepAngle);
    else cairo_arc_negative(_pCairo, 0.0, 0.0, 1.0, startAngle, startAngle + sweepAngle);
    cairo_restore(_pCairo);
  } else {
    cairo_restore(_pCairo);
    LineTo(ends.end);
  }
  _current = ends.end;
}

// cairo splits an arc into pieces by its size on the device: an ellipse
// radius of 1e60 asks for billions of them. Far beyond the page the arc is
// drawn as its chord, as it is when the centre form no longer lands on the
// stored end points (its values have lost their precision). The size is
// the Frobenius norm of the unit circle's map: at least the larger device
// radius, at most 1.42 times it.
bool OutlineBuilder::FitsCairo(const cairo_matrix_t& iPlace, double iStartAngle, double iSweepAngle,
                               const MM2D::ArcEndPointParameters& iEnds, double iPageSide) const {
  cairo_matrix_t current, device;
  cairo_get_matrix(_pCairo, &current);
  cairo_matrix_multiply(&device, &iPlace, &current);
  const double size = std::hypot(std::hypot(device.xx, device.yx), std::hypot(device.xy, device.yy));
  if (!(size <= kVyrPreviewMaxArcToPage * iPageSide)) return false;
  auto landsOn = [&](double iAngle, const VyrMathPoint2D& iStored) {
    double x = std::cos(iAngle), y = std::sin(iAngle);
    cairo_matrix_transform_point(&iPlace, &x, &y);
    double dx = x - iStored.x, dy = y - iStored.y;
    cairo_user_to_device_distance(_pCairo, &dx, &dy);
    return std::hypot(dx, dy) <= kArcEndTolerance;
  };
  return landsOn(iStartAngle, iEnds.start) && landsOn(iStartAngle + iSweepAngle, iEnds.end);
}

// Four cubic quarters, starting at the rightmost point.
void OutlineBuilder::Ellipse(const VyrMathPoint2D& iCenter, double iRx, double iRy) {
  const double x = iCenter.x, y = iCenter.y, kx = iRx * kQuarterKappa, ky = iRy * kQuarterKappa;
  MoveTo({x + iRx, y});
  CubicTo({x + iRx, y + ky}, {x + kx, y + iRy}, {x, y + iRy});
  CubicTo({x - kx, y + iRy}, {x - iRx, y + ky}, {x - iRx, y});
  CubicTo({x - iRx, y - ky}, {x - kx, y - iRy}, {x, y - iRy});
  CubicTo({x + kx, y - iRy}, {x + iRx, y - ky}, {x + iRx, y});
  Close();
}

void OutlineBuilder::RoundedRectangle(double iX0, double iY0, double iX1, double iY1, double iRx, double iRy) {
  const double kx = iRx * kQuarterKappa, ky = iRy * kQuarterKappa;
  MoveTo({iX0 + iRx, iY0});
  LineTo({iX1 - iRx, iY0});
  CubicTo({iX1 - iRx + kx, iY0}, {iX1, iY0 + iRy - ky}, {iX1, iY0 + iRy});
  LineTo({iX1, iY1 - iRy});
  CubicTo({iX1, iY1 - iRy + ky}, {iX1 - iRx + kx, iY1}, {iX1 - iRx, iY1});
  LineTo({iX0 + iRx, iY1});
  CubicTo({iX0 + iRx - kx, iY1}, {iX0, iY1 - iRy + ky}, {iX0, iY1 - iRy});
  LineTo({iX0, iY0 + iRy});
  CubicTo({iX0, iY0 + iRy - ky}, {iX0 + iRx - kx, iY0}, {iX0 + iRx, iY0});
  Close();
}

// A rectangle of no width or no height draws nothing. Radii are clamped to
// half the sides; a negative radius counts as none.
bool OutlineRectangle(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  const auto& rect = static_cast<const VyrPrtRectangleElt&>(iShape);
  VyrMathPoint2D first, second;
  double rx = 0.0, ry = 0.0;
  rect.GetPoints(first, second);
  rect.GetRadius(rx, ry);
  const double x0 = std::min(first.x, second.x), x1 = std::max(first.x, second.x);
  const double y0 = std::min(first.y, second.y), y1 = std::max(first.y, second.y);
  OutlineBuilder outline(iopCairo);
  if (!(x1 > x0 && y1 > y0)) return false;
  rx = std::isfinite(rx) ? std::clamp(rx, 0.0, (x1 - x0) / 2.0) : 0.0;
  ry = std::isfinite(ry) ? std::clamp(ry, 0.0, (y1 - y0) / 2.0) : 0.0;
  if (rx > 0.0 && ry > 0.0) {
    outline.RoundedRectangle(x0, y0, x1, y1, rx, ry);
  } else {
    outline.MoveTo({x0, y0});
    outline.LineTo({x1, y0});
    outline.LineTo({x1, y1});
    outline.LineTo({x0, y1});
    outline.Close();
  }
  return outline.Finish();
}

bool OutlineEllipseWithRadii(cairo_t* iopCairo, const VyrMathPoint2D& iCenter, double iRx, double iRy) {
  OutlineBuilder outline(iopCairo);
  if (!(iRx > 0.0 && iRy > 0.0)) return false;
  outline.Ellipse(iCenter, iRx, iRy);
  return outline.Finish();
}

bool OutlineCircle(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  const auto& circle = static_cast<const VyrPrtCircleElt&>(iShape);
  return OutlineEllipseWithRadii(iopCairo, circle.GetCenter(), circle.GetRadius(), circle.GetRadius());
}

bool OutlineEllipse(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  const auto& ellipse = static_cast<const VyrPrtEllipseElt&>(iShape);
  return OutlineEllipseWithRadii(iopCairo, ellipse.GetCenter(), ellipse.GetHorzRadius(), ellipse.GetVertRadius());
}

bool OutlineLine(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  const auto& line = static_cast<const VyrPrtLineElt&>(iShape);
  OutlineBuilder outline(iopCairo);
  outline.MoveTo(line.GetStartPoint());
  outline.LineTo(line.GetEndPoint());
  return outline.Finish();
}

bool OutlinePoints(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, bool iClosed) {
  const auto& points = static_cast<const VyrPrtPointBasedElt&>(iShape).GetPoints();
  OutlineBuilder outline(iopCairo);
  if (points.size() < 2) return false;
  outline.MoveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) outline.LineTo(points[i]);
  if (iClosed) outline.Close();
  return outline.Finish();
}

bool OutlinePolyline(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  return OutlinePoints(iopCairo, iShape, false);
}

bool OutlinePolygon(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace&) {
  return OutlinePoints(iopCairo, iShape, true);
}

// Segments are absolute model coordinates, as the interpreter makes them.
bool OutlinePath(cairo_t* iopCairo, const VyrPrtBaseShapeElt& iShape, const VyrPreviewOutlineSpace& iSpace) {
  const auto& path = static_cast<const VyrPrtPathElt&>(iShape);
  OutlineBuilder outline(iopCairo);
  if (path.GetPathSegmentCount() == 0) return false;
  for (std::size_t i = 0; i < path.GetSegmentCount(); ++i) {
    const VyrPrtPathSeg& piece = path.GetSegment(i);
    if (const auto* move = piece.As<VyrPrtPathSegMoveTo>()) outline.MoveTo(move->GetTarget());
    else if (const auto* line = piece.As<VyrPrtPathSegLineTo>()) outline.LineTo(line->GetTarget());
    else if (const auto* cubic = piece.As<VyrPrtPathSegCurveToCubic>())
      outline.CubicTo(cubic->GetCP1(), cubic->GetCP2(), cubic->GetTarget());
    else if (const auto* quadratic = piece.As<VyrPrtPathSegCurveToQuadratic>())
      outline.QuadraticTo(quadratic->GetCP1(), quadratic->GetTarget());
    else if (const auto* arc = piece.As<VyrPrtPathSegArcTo>()) outline.Arc(*arc, iSpace);
    else if (piece.As<VyrPrtPathSegClosePath>()) outline.Close();
  }
  return outline.Finish();
}

constexpr VyrPreviewShapeKind kShapeKinds[] = {
    {"VyrPrtRectangleElt", OutlineRectangle, true}, {"VyrPrtCircleElt", OutlineCircle, true},
    {"VyrPrtEllipseElt", OutlineEllipse, true},     {"VyrPrtLineElt", OutlineLine, false},
    {"VyrPrtPolylineElt", OutlinePolyline, true},   {"VyrPrtPolygonElt", OutlinePolygon, true},
    {"VyrPrtPathElt", OutlinePath, true},
};

}  // namespace

const VyrPreviewShapeKind* VyrPreviewFindShapeKind(const VyrPrtGraphicPrimitiveElt& iElement) {
  const std::string_view name = iElement.ClassName();
  for (const VyrPreviewShapeKind& kind : kShapeKinds)
    if (name == kind.className) return &kind;
  return nullptr;
}

cairo_matrix_t VyrPreviewToCairo(const VyrMath3x3Matrix& iMatrix) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, iMatrix.GetCoef(1, 1), iMatrix.GetCoef(2, 1), iMatrix.GetCoef(1, 2),
                    iMatrix.GetCoef(2, 2), iMatrix.GetCoef(1, 3), iMatrix.GetCoef(2, 3));
  return matrix;
}

bool VyrPreviewTransform(cairo_t* iopCairo, const cairo_matrix_t& iMatrix) {
  cairo_matrix_t current;
  cairo_get_matrix(iopCairo, &current);
  cairo_matrix_t product;
  cairo_matrix_multiply(&product, &iMatrix, &current);
  const double values[] = {product.xx, product.yx, product.xy, product.yy, product.x0, product.y0};
  for (double value : values)
    if (!std::isfinite(value)) return false;
  cairo_matrix_t inverse = product;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  // cairo takes a matrix only when its determinant is finite and not 0;
  // the inversion above accepts scales whose product underflows, which
  // would put the context in error and lose the page.
  const double determinant = product.xx * product.yy - product.yx * product.xy;
  if (!std::isfinite(determinant) || determinant == 0.0) return false;
  cairo_set_matrix(iopCairo, &product);
  return true;
}
