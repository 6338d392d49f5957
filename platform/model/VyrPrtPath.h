#pragma once
// The path element, its segments and the path command types.

#include <vector>

#include "VyrPrtGraphicPrimitiveElt.h"

namespace MM2D {

/// Path command types, numbered as the SVG DOM numbers path segments.
enum PathSegType : int {
  PathSegUnknown = 0,
  PathSegClosePath = 1,
  PathSegMoveToAbs = 2,
  PathSegMoveToRel = 3,
  PathSegLineToAbs = 4,
  PathSegLineToRel = 5,
  PathSegCurveToCubicAbs = 6,
  PathSegCurveToCubicRel = 7,
  PathSegCurveToQuadraticAbs = 8,
  PathSegCurveToQuadraticRel = 9,
  PathSegArcAbs = 10,
  PathSegArcRel = 11,
  PathSegLineToHorizontalAbs = 12,
  PathSegLineToHorizontalRel = 13,
  PathSegLineToVerticalAbs = 14,
  PathSegLineToVerticalRel = 15,
  PathSegCurveToCubicSmoothAbs = 16,
  PathSegCurveToCubicSmoothRel = 17,
  PathSegCurveToQuadraticSmoothAbs = 18,
  PathSegCurveToQuadraticSmoothRel = 19,
};

/// The type of a path command letter; PathSegUnknown for any other character.
PathSegType GetPathSegType(char iLetter);
/// 0 (absolute) or 1 (relative), the values of MM2D::CoordinateMode; the
/// close path and unknown types answer 0.
int GetPathCoordMode(PathSegType iType);

/// An elliptical arc in end-point form.
struct ArcEndPointParameters {
  VyrMathPoint2D start;
  VyrMathPoint2D end;
  bool largeArc = false;
  bool sweep = false;
  bool operator==(const ArcEndPointParameters&) const = default;
};

}  // namespace MM2D

/// One piece of a path, with its coordinate mode (0 absolute, the default;
/// 1 relative).
class VyrPrtPathSeg : public VyrPrtPooledObject {
  VYR_DECLARE_CLASS(VyrPrtPathSeg)
public:
  /// The segment's command type in its coordinate mode.
  virtual MM2D::PathSegType GetPathSegType() const = 0;
  /// A copy with one reference for the caller.
  virtual VyrSmartPtr<VyrPrtPathSeg> Clone() const = 0;

  void SetCoordMode(int iMode) { _coordMode = iMode; }
  int GetCoordMode() const { return _coordMode; }

protected:
  explicit VyrPrtPathSeg(int iCoordMode) : _coordMode(iCoordMode) {}
  /// The absolute or relative form of a type given in its absolute form.
  MM2D::PathSegType InMode(MM2D::PathSegType iAbsoluteType) const;

private:
  int _coordMode;
};

/// A segment that ends at one target point.
class VyrPrtPathSegWithSinglePoint : public VyrPrtPathSeg {
  VYR_DECLARE_CLASS(VyrPrtPathSegWithSinglePoint)
public:
  void SetTarget(const VyrMathPoint2D& iTarget) { _target = iTarget; }
  const VyrMathPoint2D& GetTarget() const { return _target; }

protected:
  using VyrPrtPathSeg::VyrPrtPathSeg;

private:
  VyrMathPoint2D _target;
};

/// Starts a subpath at its target.
class VyrPrtPathSegMoveTo : public VyrPrtPathSegWithSinglePoint {
  VYR_DECLARE_CLASS(VyrPrtPathSegMoveTo)
public:
  explicit VyrPrtPathSegMoveTo(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return InMode(MM2D::PathSegMoveToAbs); }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;
};

/// A straight piece to its target.
class VyrPrtPathSegLineTo : public VyrPrtPathSegWithSinglePoint {
  VYR_DECLARE_CLASS(VyrPrtPathSegLineTo)
public:
  explicit VyrPrtPathSegLineTo(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return InMode(MM2D::PathSegLineToAbs); }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;
};

/// A cubic Bezier piece with two control points.
class VyrPrtPathSegCurveToCubic : public VyrPrtPathSegWithSinglePoint {
  VYR_DECLARE_CLASS(VyrPrtPathSegCurveToCubic)
public:
  explicit VyrPrtPathSegCurveToCubic(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return InMode(MM2D::PathSegCurveToCubicAbs); }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;

  void SetCP1(const VyrMathPoint2D& iPoint) { _cp1 = iPoint; }
  const VyrMathPoint2D& GetCP1() const { return _cp1; }
  void SetCP2(const VyrMathPoint2D& iPoint) { _cp2 = iPoint; }
  const VyrMathPoint2D& GetCP2() const { return _cp2; }

private:
  VyrMathPoint2D _cp1;
  VyrMathPoint2D _cp2;
};

/// A quadratic Bezier piece with one control point.
class VyrPrtPathSegCurveToQuadratic : public VyrPrtPathSegWithSinglePoint {
  VYR_DECLARE_CLASS(VyrPrtPathSegCurveToQuadratic)
public:
  explicit VyrPrtPathSegCurveToQuadratic(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return InMode(MM2D::PathSegCurveToQuadraticAbs); }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;

  void SetCP1(const VyrMathPoint2D& iPoint) { _cp1 = iPoint; }
  const VyrMathPoint2D& GetCP1() const { return _cp1; }

private:
  VyrMathPoint2D _cp1;
};

/// An elliptical arc, kept both in centre form (angles in degrees) and in
/// end-point form.
class VyrPrtPathSegArcTo : public VyrPrtPathSeg {
  VYR_DECLARE_CLASS(VyrPrtPathSegArcTo)
public:
  explicit VyrPrtPathSegArcTo(int iCoordMode = 0) : VyrPrtPathSeg(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return InMode(MM2D::PathSegArcAbs); }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;

  void SetCenter(const VyrMathPoint2D& iCenter) { _center = iCenter; }
  const VyrMathPoint2D& GetCenter() const { return _center; }
  void SetRX(double iRx) { _rx = iRx; }
  double GetRX() const { return _rx; }
  void SetRY(double iRy) { _ry = iRy; }
  double GetRY() const { return _ry; }
  /// Rotation of the x axis of the ellipse.
  void SetRotation(double iDegrees) { _rotation = iDegrees; }
  double GetRotation() const { return _rotation; }
  void SetStartAngle(double iDegrees) { _startAngle = iDegrees; }
  double GetStartAngle() const { return _startAngle; }
  void SetSweepAngle(double iDegrees) { _sweepAngle = iDegrees; }
  double GetSweepAngle() const { return _sweepAngle; }
  void SetEndPointParameters(const MM2D::ArcEndPointParameters& iParameters) { _endPoint = iParameters; }
  const MM2D::ArcEndPointParameters& GetEndPointParameters() const { return _endPoint; }

private:
  VyrMathPoint2D _center;
  double _rx = 0.0;
  double _ry = 0.0;
  double _rotation = 0.0;
  double _startAngle = 0.0;
  double _sweepAngle = 0.0;
  MM2D::ArcEndPointParameters _endPoint;
};

/// Closes the current subpath.
class VyrPrtPathSegClosePath : public VyrPrtPathSeg {
  VYR_DECLARE_CLASS(VyrPrtPathSegClosePath)
public:
  explicit VyrPrtPathSegClosePath(int iCoordMode = 0) : VyrPrtPathSeg(iCoordMode) {}
  MM2D::PathSegType GetPathSegType() const override { return MM2D::PathSegClosePath; }
  VyrSmartPtr<VyrPrtPathSeg> Clone() const override;
};

/// A shape drawn from a sequence of segments. Copies of a path copy its
/// segments.
class VyrPrtPathElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtPathElt)
public:
  using SegmentArray = std::vector<VyrSmartPtr<VyrPrtPathSeg>>;

  VyrPrtPathElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// Appends the segment, taking a reference; -1 after a failed check for
  /// a null segment.
  int AddPathSegment(VyrPrtPathSeg* ipSegment);
  const SegmentArray& GetPathSegments() const { return _segments; }
  int GetPathSegmentCount() const { return static_cast<int>(_segments.size()); }
  /// The segment at iIndex, or null out of range.
  VyrPrtPathSeg* GetPathSegment(int iIndex) const;
  /// The last segment, or null for an empty path.
  VyrPrtPathSeg* GetLastPathSegment() const { return _segments.empty() ? nullptr : _segments.back().Get(); }

private:
  SegmentArray _segments;
};
