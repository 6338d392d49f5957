#include "markers/SVGMarkerVertices.h"

#include <cmath>
#include <optional>
#include <span>

#include "model/VyrPrintModel.h"

namespace {

// The outline as it is walked. A vertex is handed on once the piece
// leaving it is known, and held back one step so that the last one is
// known as the last.
class Walk {
public:
  using Visit = std::function<bool(const SVGMarkerVertex&, SVGMarkerVertexPlace)>;
  // A vertex with the direction of the piece arriving at it and of the
  // piece leaving it, when there is one.
  struct Corner {
    VyrMathPoint2D point;
    std::optional<VyrMathVector2D> in, out;
  };

  explicit Walk(const Visit& iVisit) : _visit(iVisit) {}

  void MoveTo(VyrMathPoint2D iPoint) {
    if (_pending) Finish(*_pending);
    _pending = Corner{iPoint, std::nullopt, std::nullopt};
    subpathStart = iPoint;
  }
  // A piece from the last vertex to iEnd, leaving along iStartTangent and
  // arriving along iEndTangent.
  void PieceTo(VyrMathPoint2D iEnd, VyrMathVector2D iStartTangent, VyrMathVector2D iEndTangent) {
    if (!_pending) return MoveTo(iEnd);
    _pending->out = Direction(iStartTangent);
    Finish(*_pending);
    _pending = Corner{iEnd, Direction(iEndTangent), std::nullopt};
  }
  void LineTo(VyrMathPoint2D iEnd) {
    const VyrMathVector2D chord = iEnd - Current();
    PieceTo(iEnd, chord, chord);
  }
  VyrMathPoint2D Current() const { return _pending ? _pending->point : VyrMathPoint2D(); }
  // Hands on the vertices still held, the last one as the last.
  void End() {
    if (_pending) Finish(*_pending);
    _pending.reset();
    if (_held && !_stopped) _visit(*_held, {_count == 0, true});
    _held.reset();
  }
  bool Stopped() const { return _stopped; }

  VyrMathPoint2D subpathStart;

private:
  static std::optional<VyrMathVector2D> Direction(VyrMathVector2D iTangent) {
    if (iTangent.x == 0.0 && iTangent.y == 0.0) return std::nullopt;
    return iTangent;
  }
  void Finish(const Corner& iCorner);

  const Visit& _visit;
  std::optional<Corner> _pending;
  std::optional<SVGMarkerVertex> _held;
  std::size_t _count = 0;
  bool _stopped = false;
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

void Walk::Finish(const Corner& iCorner) {
  if (_stopped) return;
  if (_held) {
    _stopped = !_visit(*_held, {_count == 0, false});
    ++_count;
  }
  _held = SVGMarkerVertex{iCorner.point, CornerAngle(iCorner)};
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
  for (const VyrMathPoint2D& point : iPoints.subspan(1)) {
    if (ioWalk.Stopped()) return;
    ioWalk.LineTo(iUnturn(point));
  }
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
  for (std::size_t index = 0; index < iPath.GetSegmentCount() && !ioWalk.Stopped(); ++index) {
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

void SVGForEachMarkerVertex(const VyrPrtBaseShapeElt& iShapeElt, bool iTurned, double iViewportHeight,
                            const std::function<bool(const SVGMarkerVertex&, SVGMarkerVertexPlace)>& iVisit) {
  const Unturn unturn(iTurned, iViewportHeight);
  Walk walk(iVisit);
  if (const auto* pLine = VyrDynamicCast<VyrPrtLineElt>(&iShapeElt)) {
    const VyrMathPoint2D ends[] = {pLine->GetStartPoint(), pLine->GetEndPoint()};
    WalkPoints(walk, ends, unturn, false);
  } else if (const auto* pPoints = VyrDynamicCast<VyrPrtPointBasedElt>(&iShapeElt)) {
    WalkPoints(walk, pPoints->GetPoints(), unturn, VyrDynamicCast<VyrPrtPolygonElt>(&iShapeElt) != nullptr);
  } else if (const auto* pPath = VyrDynamicCast<VyrPrtPathElt>(&iShapeElt)) {
    WalkPath(walk, *pPath, unturn);
  }
  walk.End();
}
