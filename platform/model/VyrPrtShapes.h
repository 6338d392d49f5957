#pragma once
// The basic shapes: rectangle, circle, ellipse, line and the point-based
// polyline and polygon.

#include <vector>

#include "VyrPrtEndPoints.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// An axis-aligned rectangle given by two opposite corners, with corner radii.
class VyrPrtRectangleElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtRectangleElt)
public:
  VyrPrtRectangleElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// Corner radii along x and y; default 0.
  void SetRadius(double iRx, double iRy) { _rx = iRx; _ry = iRy; }
  void GetRadius(double& oRx, double& oRy) const { oRx = _rx; oRy = _ry; }
  /// The first and the second (opposite) corner; default both (0, 0).
  void SetPoints(const VyrMathPoint2D& iFirst, const VyrMathPoint2D& iSecond) { _first = iFirst; _second = iSecond; }
  void GetPoints(VyrMathPoint2D& oFirst, VyrMathPoint2D& oSecond) const { oFirst = _first; oSecond = _second; }

private:
  double _rx = 0.0;
  double _ry = 0.0;
  VyrMathPoint2D _first;
  VyrMathPoint2D _second;
};

/// A circle given by its centre and radius.
class VyrPrtCircleElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtCircleElt)
public:
  VyrPrtCircleElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetCenter(const VyrMathPoint2D& iCenter) { _center = iCenter; }
  const VyrMathPoint2D& GetCenter() const { return _center; }
  void SetRadius(double iRadius) { _radius = iRadius; }
  double GetRadius() const { return _radius; }

private:
  VyrMathPoint2D _center;
  double _radius = 0.0;
};

/// An axis-aligned ellipse given by its centre and its two radii.
class VyrPrtEllipseElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtEllipseElt)
public:
  VyrPrtEllipseElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetCenter(const VyrMathPoint2D& iCenter) { _center = iCenter; }
  const VyrMathPoint2D& GetCenter() const { return _center; }
  void SetHorzRadius(double iRadius) { _horzRadius = iRadius; }
  double GetHorzRadius() const { return _horzRadius; }
  void SetVertRadius(double iRadius) { _vertRadius = iRadius; }
  double GetVertRadius() const { return _vertRadius; }

private:
  VyrMathPoint2D _center;
  double _horzRadius = 0.0;
  double _vertRadius = 0.0;
};

/// A straight segment between two points.
class VyrPrtLineElt : public VyrPrtBaseShapeElt, public VyrPrtEndPoints {
  VYR_DECLARE_CLASS(VyrPrtLineElt)
public:
  VyrPrtLineElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;
};

/// A figure given by a list of points; the class says whether it is open
/// (polyline) or closed (polygon).
class VyrPrtPointBasedElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtPointBasedElt)
public:
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// Copies iCount points; -1 after a failed check for a null array with a
  /// positive count or a negative count, the points left as they were.
  int SetPoints(const VyrMathPoint2D* ipaPoints, int iCount);
  const std::vector<VyrMathPoint2D>& GetPoints() const { return _points; }
  int GetPointCount() const { return static_cast<int>(_points.size()); }

protected:
  VyrPrtPointBasedElt() = default;

private:
  std::vector<VyrMathPoint2D> _points;
};

/// An open figure through its points.
class VyrPrtPolylineElt : public VyrPrtPointBasedElt {
  VYR_DECLARE_CLASS(VyrPrtPolylineElt)
public:
  VyrPrtPolylineElt() = default;
};

/// A closed figure through its points; the closing edge is implied.
class VyrPrtPolygonElt : public VyrPrtPointBasedElt {
  VYR_DECLARE_CLASS(VyrPrtPolygonElt)
public:
  VyrPrtPolygonElt() = default;
};
