/*
 * Finds the axis-aligned box of a print element and its subtree. A recursive walk carries the
 * matrix from the current element's space to the requested one, picks a box function from a table
 * by the element's kind and gathers the local box in a fresh record. The four corners of that box
 * are then mapped and added to the one result shared by the whole walk. Under a rotation the
 * answer therefore encloses the geometry but can be wider than the tightest box.
 */
#include "VyrPrintModelBoundingBoxComputer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VyrPrtBitmapImage.h"
#include "VyrPrtPath.h"
#include "VyrPrtShapes.h"

namespace {

struct Box {
  // The inverted infinities let the first point set all four extremes. A single point or a level
  // line has equal extremes and does not count as empty.
  double xMin = std::numeric_limits<double>::infinity();
  double xMax = -std::numeric_limits<double>::infinity();
  double yMin = std::numeric_limits<double>::infinity();
  double yMax = -std::numeric_limits<double>::infinity();

  bool IsEmpty() const { return !(xMin <= xMax && yMin <= yMax); }
  void Add(const VyrMathPoint2D& iPoint) {
    xMin = std::min(xMin, iPoint.x);
    xMax = std::max(xMax, iPoint.x);
    yMin = std::min(yMin, iPoint.y);
    yMax = std::max(yMax, iPoint.y);
  }
  void AddAround(const VyrMathPoint2D& iCenter, double iHalfWidth, double iHalfHeight) {
    // The absolute values keep the box the same for a negative radius.
    Add({iCenter.x - std::fabs(iHalfWidth), iCenter.y - std::fabs(iHalfHeight)});
    Add({iCenter.x + std::fabs(iHalfWidth), iCenter.y + std::fabs(iHalfHeight)});
  }
};

VyrMathPoint2D Lerp(const VyrMathPoint2D& iA, const VyrMathPoint2D& iB, double iT) {
  return {iA.x + (iB.x - iA.x) * iT, iA.y + (iB.y - iA.y) * iT};
}

// Roots in (0, 1) of a t^2 + b t + c, one coordinate at a time.
template <class OnRoot>
void ForEachUnitRoot(double iA, double iB, double iC, OnRoot iOnRoot) {
  auto take = [&](double iT) {
    // The ends are left out because the curve is at its end points there, and those reach the box
    // without a root.
    if (iT > 0.0 && iT < 1.0) iOnRoot(iT);
  };
  // A leading coefficient near zero would be divided by below, so the equation is solved as a
  // linear one; with no slope either, there is no root to report.
  if (std::fabs(iA) < 1e-12) {
    if (std::fabs(iB) > 1e-12) take(-iC / iB);
    return;
  }
  const double discriminant = iB * iB - 4.0 * iA * iC;
  if (discriminant < 0.0) return;
  const double root = std::sqrt(discriminant);
  take((-iB + root) / (2.0 * iA));
  take((-iB - root) / (2.0 * iA));
}

// Adds the end point and the turning points; the start must already be in the box from the segment
// before. For y values 0, 4, 4, 0 the coefficients are 0, -8 and 4, the root is 0.5 and the curve
// peaks at 3, not at the control points' 4.
void AddCubic(const VyrMathPoint2D& iP0, const VyrMathPoint2D& iP1, const VyrMathPoint2D& iP2,
              const VyrMathPoint2D& iP3, Box& ioBox) {
  ioBox.Add(iP3);
  auto onRoot = [&](double iT) {
    // Repeated interpolation gives the point on the curve at iT. Only one coordinate is extreme
    // there, but the whole point lies on the curve, so adding it never widens the box wrongly.
    const VyrMathPoint2D a = Lerp(iP0, iP1, iT), b = Lerp(iP1, iP2, iT), c = Lerp(iP2, iP3, iT);
    ioBox.Add(Lerp(Lerp(a, b, iT), Lerp(b, c, iT), iT));
  };
  // The derivative divided by 3, per coordinate.
  ForEachUnitRoot(-iP0.x + 3 * iP1.x - 3 * iP2.x + iP3.x, 2 * (iP0.x - 2 * iP1.x + iP2.x), iP1.x - iP0.x, onRoot);
  ForEachUnitRoot(-iP0.y + 3 * iP1.y - 3 * iP2.y + iP3.y, 2 * (iP0.y - 2 * iP1.y + iP2.y), iP1.y - iP0.y, onRoot);
}

void AddQuadratic(const VyrMathPoint2D& iP0, const VyrMathPoint2D& iP1, const VyrMathPoint2D& iP2, Box& ioBox) {
  ioBox.Add(iP2);
  auto onRoot = [&](double iT) { ioBox.Add(Lerp(Lerp(iP0, iP1, iT), Lerp(iP1, iP2, iT), iT)); };
  // The halved derivative is linear, hence the leading 0. For y values 0, 2, 0 it is -4 t + 2,
  // with the root 0.5 and the peak 1.
  ForEachUnitRoot(0.0, iP0.x - 2 * iP1.x + iP2.x, iP1.x - iP0.x, onRoot);
  ForEachUnitRoot(0.0, iP0.y - 2 * iP1.y + iP2.y, iP1.y - iP0.y, onRoot);
}

// Segments are read in absolute coordinates, the only mode the interpreter
// writes. An arc contributes the box of its whole ellipse: the sense of its
// angles depends on the page orientation, which the segment does not keep.
void PathBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  const auto& path = static_cast<const VyrPrtPathElt&>(iElt);
  VyrMathPoint2D current, subpathStart;
  for (std::size_t i = 0; i < path.GetSegmentCount(); ++i) {
    const VyrPrtPathSeg& segment = path.GetSegment(i);
    // The curve tests stay ahead of the single-point test: that branch adds just the target, so a
    // curve caught there would lose its bulge.
    if (const auto* pCubic = segment.As<VyrPrtPathSegCurveToCubic>()) {
      AddCubic(current, pCubic->GetCP1(), pCubic->GetCP2(), pCubic->GetTarget(), ioBox);
      current = pCubic->GetTarget();
    } else if (const auto* pQuadratic = segment.As<VyrPrtPathSegCurveToQuadratic>()) {
      AddQuadratic(current, pQuadratic->GetCP1(), pQuadratic->GetTarget(), ioBox);
      current = pQuadratic->GetTarget();
    } else if (const auto* pSingle = segment.As<VyrPrtPathSegWithSinglePoint>()) {
      ioBox.Add(pSingle->GetTarget());
      current = pSingle->GetTarget();
      if (segment.As<VyrPrtPathSegMoveTo>()) subpathStart = current;
    } else if (const auto* pArc = segment.As<VyrPrtPathSegArcTo>()) {
      const double phi = pArc->GetRotation() * VyrDegreeToRadian;
      const double rx = pArc->GetRX(), ry = pArc->GetRY();
      // Half extents of a rotated ellipse: radii 4 and 3 turned by 90 degrees give a half width of
      // 3 and a half height of 4.
      ioBox.AddAround(pArc->GetCenter(), std::hypot(rx * std::cos(phi), ry * std::sin(phi)),
                      std::hypot(rx * std::sin(phi), ry * std::cos(phi)));
      // Added separately so that the box reaches the end points even if rounding puts them just
      // off the ellipse.
      ioBox.Add(pArc->GetEndPointParameters().start);
      ioBox.Add(pArc->GetEndPointParameters().end);
      current = pArc->GetEndPointParameters().end;
    } else {
      // Any other segment is taken as a close: the pen returns to the last move-to, and no new
      // point is needed.
      current = subpathStart;
    }
  }
}

void RectangleBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  VyrMathPoint2D first, second;
  static_cast<const VyrPrtRectangleElt&>(iElt).GetPoints(first, second);
  // The corners may come in any order, as Add sorts out the extremes.
  ioBox.Add(first);
  ioBox.Add(second);
}

void CircleBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  const auto& circle = static_cast<const VyrPrtCircleElt&>(iElt);
  ioBox.AddAround(circle.GetCenter(), circle.GetRadius(), circle.GetRadius());
}

void EllipseBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  const auto& ellipse = static_cast<const VyrPrtEllipseElt&>(iElt);
  ioBox.AddAround(ellipse.GetCenter(), ellipse.GetHorzRadius(), ellipse.GetVertRadius());
}

void LineBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  const auto& line = static_cast<const VyrPrtLineElt&>(iElt);
  ioBox.Add(line.GetStartPoint());
  ioBox.Add(line.GetEndPoint());
}

void PointsBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  for (const VyrMathPoint2D& point : static_cast<const VyrPrtPointBasedElt&>(iElt).GetPoints()) ioBox.Add(point);
}

void BitmapImageBox(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  const auto& image = static_cast<const VyrPrtBitmapImageElt&>(iElt);
  ioBox.Add(image.GetOrigin());
  ioBox.Add({image.GetOrigin().x + image.GetWidth(), image.GetOrigin().y + image.GetHeight()});
}

// Pairs a kind with its box function. The function casts without a check, so the two must name the
// same kind.
struct GeometryRow {
  const VyrMetaObject& (*meta)();
  void (*addBox)(const VyrPrtGraphicPrimitiveElt&, Box&);
};

// The own geometry of each kind of element, in its local coordinates.
constexpr GeometryRow kGeometry[] = {
    {&VyrPrtRectangleElt::MetaObject, &RectangleBox},
    {&VyrPrtCircleElt::MetaObject, &CircleBox},
    {&VyrPrtEllipseElt::MetaObject, &EllipseBox},
    {&VyrPrtLineElt::MetaObject, &LineBox},
    {&VyrPrtPointBasedElt::MetaObject, &PointsBox},
    {&VyrPrtPathElt::MetaObject, &PathBox},
    {&VyrPrtBitmapImageElt::MetaObject, &BitmapImageBox},
};

void AddOwnGeometry(const VyrPrtGraphicPrimitiveElt& iElt, Box& ioBox) {
  // The first matching row wins, so a kind derived from another listed kind needs its row earlier.
  // An element matching no row adds nothing of its own.
  for (const GeometryRow& row : kGeometry)
    if (iElt.IsAKindOf(row.meta())) {
      row.addBox(iElt, ioBox);
      return;
    }
}

void Accumulate(const VyrPrtGraphicPrimitiveElt& iElt, const VyrMath3x3Matrix& iToTop, Box& ioBox,
                bool iOwnTransform = true) {
  // The element's matrix goes on the right and so acts first: with a father moved by 10 and a
  // child scaled by 2, x = 1 maps to 12. Children use the default flag, so only the topmost
  // transform can be left out.
  const VyrMath3x3Matrix toTop = iOwnTransform ? iToTop * iElt.GetTransformAttributes().GetMatrix() : iToTop;
  Box local;
  AddOwnGeometry(iElt, local);
  // An empty local box still holds infinities, which must not reach the matrix product.
  if (!local.IsEmpty()) {
    // All four corners are needed, since a rotation or skew can make any of them the extreme one.
    ioBox.Add(toTop.Apply({local.xMin, local.yMin}));
    ioBox.Add(toTop.Apply({local.xMax, local.yMin}));
    ioBox.Add(toTop.Apply({local.xMin, local.yMax}));
    ioBox.Add(toTop.Apply({local.xMax, local.yMax}));
  }
  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElt))
    for (const auto& sChild : pTree->GetChildArray()) Accumulate(*sChild, toTop, ioBox);
}

int ComputeBox(const VyrPrtGraphicPrimitiveElt* ipElt, bool iOwnTransform, double& oXMin, double& oXMax,
               double& oYMin, double& oYMax) {
  if (!VYR_CHECK(ipElt)) return -1;
  Box box;
  Accumulate(*ipElt, VyrMath3x3Matrix(), box, iOwnTransform);
  // Tested before the first output is written, so a caller's values survive a failure.
  if (box.IsEmpty()) return -1;
  oXMin = box.xMin;
  oXMax = box.xMax;
  oYMin = box.yMin;
  oYMax = box.yMax;
  return 0;
}

}  // namespace

int VyrPrintModelBoundingBoxComputer::Compute(const VyrPrtGraphicPrimitiveElt* ipElt, double& oXMin, double& oXMax,
                                              double& oYMin, double& oYMax) {
  return ComputeBox(ipElt, true, oXMin, oXMax, oYMin, oYMax);
}

int VyrPrintModelBoundingBoxComputer::ComputeInOwnSpace(const VyrPrtGraphicPrimitiveElt* ipElt, double& oXMin,
                                                        double& oXMax, double& oYMin, double& oYMax) {
  return ComputeBox(ipElt, false, oXMin, oXMax, oYMin, oYMax);
}
