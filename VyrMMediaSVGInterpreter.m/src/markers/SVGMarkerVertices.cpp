#include "markers/SVGMarkerVertices.h"

#include <cmath>
#include <optional>
#include <span>

#include "model/VyrPrintModel.h"

namespace {

// The outline as it is walked: each vertex with the direction of the piece
// arriving at it and of the piece leaving it, when there is one.
struct Walk {
  struct Corner {
    VyrMathPoint2D point;
    std::optional<VyrMathVector2D> in, out;
  };
  std::vector<Corner> corners;
  VyrMathPoint2D subpathStart;

  static std::optional<VyrMathVector2D> Direction(VyrMathVector2D iTangent) {
    if (iTangent.x == 0.0 && iTangent.y == 0.0) return std::nullopt;
    return iTangent;
  }

  void MoveTo(VyrMathPoint2D iPoint) {
    corners.push_back({iPoint, std::nullopt, std::nullopt});
    subpathStart = iPoint;
  }
  // A piece from the last vertex to iEnd, leaving along iStartTangent and
  // arriving along iEndTangent.
  void PieceTo(VyrMathPoint2D iEnd, VyrMathVector2D iStartTangent, VyrMathVector2D iEndTangent) {
    if (corners.empty()) return MoveTo(iEnd);
    corners.back().out = Direction(iStartTangent);
    corners.push_back({iEnd, Direction(iEndTangent), std::nullopt});
  }
  void LineTo(VyrMathPoint2D iEnd) {
    const VyrMathVector2D chord = corners.empty() ? VyrMathVector2D() : iEnd - corners.back().point;
    PieceTo(iEnd, chord, chord);
  }
  VyrMathPoint2D Current() const { return corners.empty() ? VyrMathPoint2D() : corners.back().point; }
};

double AngleOf(VyrMathVector2D iDirection) { return std::atan2(iDirection.y, iDirection.x); }

// Half-way between the arriving and the leaving direction; one of them
// alone where the other is missing, and the arriving one where they are
// opposite.
double CornerAngle(const Walk::Corner& iCorner) {
  if (!iCorner.in && !iCorner.out) return 0.0;
  if (!iCorner.in) return AngleOf(*iCorner.out);
  if (!iCorner.out) return AngleOf(*iCorner.in);
  const double in = AngleOf(*iCorner.in), out = AngleOf(*iCorner.out);
  const double x = std::cos(in) + std::cos(out), y = std::sin(in) + std::sin(out);
  if (std::hypot(x, y) < 1e-9) return in;
  return std::atan2(y, x);
}

// The first of the candidate tangents that is not zero (the chord last).
VyrMathVector2D FirstTangent(std::initializer_list<VyrMathVector2D> iCandidates) {
  for (VyrMathVector2D tangent : iCandidates)
    if (tangent.x != 0.0 || tangent.y != 0.0) return tangent;
  return {};
}

class Unturn {
public:
  Unturn(bool iTurned, double iHeight) : _turned(iTurned), _height(iHeight) {}
  VyrMathPoint2D operator()(VyrMathPoint2D iPoint) const {
    return _turned ? VyrMathPoint2D(iPoint.x, _height - iPoint.y) : iPoint;
  }

private:
  bool _turned;
  double _height;
};

void WalkPoints(Walk& ioWalk, std::span<const VyrMathPoint2D> iPoints, const Unturn& iUnturn, bool iClosed) {
  if (iPoints.empty()) return;
  ioWalk.MoveTo(iUnturn(iPoints.front()));
  for (const VyrMathPoint2D& point : iPoints.subspan(1)) ioWalk.LineTo(iUnturn(point));
  if (iClosed) ioWalk.LineTo(ioWalk.subpathStart);
}

// An arc's tangent at its ends, from its centre form: the centre and the
// ellipse's rotation with the angles kept in the document's orientation.
void ArcTo(Walk& ioWalk, const VyrPrtPathSegArcTo& iArc, const Unturn& iUnturn) {
  const VyrMathPoint2D end = iUnturn(iArc.GetEndPointParameters().end);
  const double degree = std::acos(-1.0) / 180.0;
  const double rotation = iArc.GetRotation() * degree, sweep = iArc.GetSweepAngle() * degree;
  const double start = iArc.GetStartAngle() * degree;
  const double sign = sweep < 0.0 ? -1.0 : 1.0;
  auto tangentAt = [&](double iTheta) {
    const double dx = -iArc.GetRX() * std::sin(iTheta), dy = iArc.GetRY() * std::cos(iTheta);
    return VyrMathVector2D(sign * (std::cos(rotation) * dx - std::sin(rotation) * dy),
                           sign * (std::sin(rotation) * dx + std::cos(rotation) * dy));
  };
  const VyrMathVector2D chord = end - ioWalk.Current();
  ioWalk.PieceTo(end, FirstTangent({tangentAt(start), chord}), FirstTangent({tangentAt(start + sweep), chord}));
}

void WalkPath(Walk& ioWalk, const VyrPrtPathElt& iPath, const Unturn& iUnturn) {
  for (std::size_t index = 0; index < iPath.GetSegmentCount(); ++index) {
    const VyrPrtPathSeg& segment = iPath.GetSegment(index);
    const VyrMathPoint2D from = ioWalk.Current();
    if (const auto* pCubic = segment.As<VyrPrtPathSegCurveToCubic>()) {
      const VyrMathPoint2D c1 = iUnturn(pCubic->GetCP1()), c2 = iUnturn(pCubic->GetCP2());
      const VyrMathPoint2D end = iUnturn(pCubic->GetTarget());
      ioWalk.PieceTo(end, FirstTangent({c1 - from, c2 - from, end - from}),
                     FirstTangent({end - c2, end - c1, end - from}));
    } else if (const auto* pQuadratic = segment.As<VyrPrtPathSegCurveToQuadratic>()) {
      const VyrMathPoint2D control = iUnturn(pQuadratic->GetCP1()), end = iUnturn(pQuadratic->GetTarget());
      ioWalk.PieceTo(end, FirstTangent({control - from, end - from}), FirstTangent({end - control, end - from}));
    } else if (const auto* pMove = segment.As<VyrPrtPathSegMoveTo>()) {
      ioWalk.MoveTo(iUnturn(pMove->GetTarget()));
    } else if (const auto* pPoint = segment.As<VyrPrtPathSegWithSinglePoint>()) {
      ioWalk.LineTo(iUnturn(pPoint->GetTarget()));
    } else if (const auto* pArc = segment.As<VyrPrtPathSegArcTo>()) {
      ArcTo(ioWalk, *pArc, iUnturn);
    } else if (segment.As<VyrPrtPathSegClosePath>()) {
      ioWalk.LineTo(ioWalk.subpathStart);
    }
  }
}

}  // namespace

std::vector<SVGMarkerVertex> SVGMarkerVerticesOf(const VyrPrtBaseShapeElt& iShapeElt, bool iTurned,
                                                 double iViewportHeight) {
  const Unturn unturn(iTurned, iViewportHeight);
  Walk walk;
  if (const auto* pLine = VyrDynamicCast<VyrPrtLineElt>(&iShapeElt)) {
    const VyrMathPoint2D ends[] = {pLine->GetStartPoint(), pLine->GetEndPoint()};
    WalkPoints(walk, ends, unturn, false);
  } else if (const auto* pPoints = VyrDynamicCast<VyrPrtPointBasedElt>(&iShapeElt)) {
    WalkPoints(walk, pPoints->GetPoints(), unturn, VyrDynamicCast<VyrPrtPolygonElt>(&iShapeElt) != nullptr);
  } else if (const auto* pPath = VyrDynamicCast<VyrPrtPathElt>(&iShapeElt)) {
    WalkPath(walk, *pPath, unturn);
  }
  std::vector<SVGMarkerVertex> vertices;
  vertices.reserve(walk.corners.size());
  for (const Walk::Corner& corner : walk.corners) vertices.push_back({corner.point, CornerAngle(corner)});
  return vertices;
}
