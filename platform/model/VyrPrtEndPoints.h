#pragma once
// The start and end point that lines and linear gradients share.

#include "../math/VyrMath.h"

/// A start point and an end point, both (0, 0) by default. Elements that
/// have them take it as a second base and copy it in their Assign.
class VyrPrtEndPoints {
public:
  void SetStartPoint(const VyrMathPoint2D& iPoint) { _start = iPoint; }
  const VyrMathPoint2D& GetStartPoint() const { return _start; }
  void SetEndPoint(const VyrMathPoint2D& iPoint) { _end = iPoint; }
  const VyrMathPoint2D& GetEndPoint() const { return _end; }

private:
  VyrMathPoint2D _start;
  VyrMathPoint2D _end;
};
