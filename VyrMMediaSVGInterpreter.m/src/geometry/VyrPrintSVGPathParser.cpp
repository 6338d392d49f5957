// Path data read over a moving cursor, one command family per function.

#include "geometry/VyrPrintSVGPathParser.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <vector>

#include "core/VyrCheck.h"
#include "geometry/SVGArc.h"
#include "math/VyrMath.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"

namespace {

/// What one parse carries from command to command. Every point is in model
/// space, that is already turned when the flip is set.
struct SVGPathParseState {
  const char* cursor = nullptr;
  const char* end = nullptr;
  VyrPrtPathElt* pPath = nullptr;
  double height = 0.0;
  bool flip = false;
  VyrMathPoint2D current;
  VyrMathPoint2D lastControl;   ///< what a following smooth curve reflects
  VyrMathPoint2D subpathStart;  ///< where a close path returns to
  std::vector<VyrMathPoint2D> points;  ///< the arguments of one command, reused
  /// Set when a point came out of range (an infinity, or no number at
  /// all): the data ends there, as at text that does not read.
  bool unreadable = false;
};

// Between model y and document y; the turn is its own inverse.
double SVGTurnY(const SVGPathParseState& iState, double iY) { return iState.flip ? iState.height - iY : iY; }

// An argument point in model space. The point lists give a relative pair as
// an offset whose y sign is already turned, so adding it is enough.
VyrMathPoint2D SVGResolve(VyrMathPoint2D iArgument, bool iRelative, VyrMathPoint2D iOrigin) {
  return iRelative ? VyrMathPoint2D(iOrigin.x + iArgument.x, iOrigin.y + iArgument.y) : iArgument;
}

// The first control point of a smooth curve: the previous curve's last
// control point mirrored about the current point, when the previous segment
// is a curve of the same kind.
VyrMathPoint2D SVGSmoothControl(const SVGPathParseState& iState, MM2D::PathSegType iCurveType) {
  const VyrPrtPathSeg* pLast = iState.pPath->GetLastPathSegment();
  if (!pLast || pLast->GetPathSegType() != iCurveType) return iState.current;
  return {2.0 * iState.current.x - iState.lastControl.x, 2.0 * iState.current.y - iState.lastControl.y};
}

// False, and the parse marked to end, when a point of the piece about to be
// appended overflowed: numbers near the limits of a double add up to
// infinities, which the model must never hold.
bool SVGReadable(SVGPathParseState& ioState, std::initializer_list<VyrMathPoint2D> iPoints) {
  for (const VyrMathPoint2D& point : iPoints) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      ioState.unreadable = true;
      return false;
    }
  }
  return true;
}

// Coordinate pairs up to the first text that is not a number.
void SVGReadPoints(SVGPathParseState& ioState, bool iRelative) {
  ioState.points.clear();
  MMParsingTools::ParseSVGPointList(ioState.cursor, ioState.end, ioState.points,
                                    iRelative ? MM2D::RelativeCoords : MM2D::AbsoluteCoords, ioState.flip,
                                    ioState.height);
}

// ------------------------------------------------------------ segments

// Makes one absolute segment, lets iFill set it up and appends it. A
// segment that cannot be made reports iCheck, the check text of its kind.
template <class T, class Fill>
bool SVGAppendSegment(SVGPathParseState& ioState, const char* iCheck, Fill iFill) {
  // Segments come from the factory's pools: a long path makes many of them.
  VyrSmartPtr<T> sSegment = VyrPrtEltFactory::Get().Create<T>();
  if (!sSegment) {
    VYR_REPORT(iCheck);
    return false;
  }
  sSegment->SetCoordMode(MM2D::AbsoluteCoords);
  iFill(*sSegment);
  return ioState.pPath->AddPathSegment(sSegment.Get()) >= 0;
}

template <class T>
bool SVGAppendPoint(SVGPathParseState& ioState, VyrMathPoint2D iTarget, const char* iCheck) {
  return SVGAppendSegment<T>(ioState, iCheck, [&](T& ioSegment) { ioSegment.SetTarget(iTarget); });
}

// ------------------------------------------------------------ commands
//
// Each command reads every argument group that follows its letter and
// appends one segment per group. A false result stops the parse.

bool SVGRunClosePath(SVGPathParseState& ioState, MM2D::PathSegType, bool) {
  if (!SVGAppendSegment<VyrPrtPathSegClosePath>(ioState, "pClosePath", [](VyrPrtPathSegClosePath&) {})) return false;
  ioState.current = ioState.subpathStart;
  ioState.lastControl = ioState.current;
  return true;
}

// Straight pieces through the points read; with iMoveFirst the first point
// starts a subpath instead.
bool SVGDrawPolyline(SVGPathParseState& ioState, bool iRelative, bool iMoveFirst, const char* iCheck) {
  SVGReadPoints(ioState, iRelative);
  for (std::size_t i = 0; i < ioState.points.size(); ++i) {
    const VyrMathPoint2D target = SVGResolve(ioState.points[i], iRelative, ioState.current);
    const bool move = iMoveFirst && i == 0;
    if (!SVGReadable(ioState, {target})) return true;
    const bool appended = move ? SVGAppendPoint<VyrPrtPathSegMoveTo>(ioState, target, iCheck)
                               : SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, iCheck);
    if (!appended) return false;
    if (move) ioState.subpathStart = target;
    ioState.current = target;
  }
  ioState.lastControl = ioState.current;
  return true;
}

bool SVGRunMoveTo(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  return SVGDrawPolyline(ioState, iRelative, true, "pCommand");
}

bool SVGRunLineTo(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  return SVGDrawPolyline(ioState, iRelative, false, "pLineTo");
}

// H, h, V and v: one coordinate per piece, the other kept from the current
// point.
bool SVGRunAxisLineTo(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  const bool horizontal = iType == MM2D::PathSegLineToHorizontalAbs;
  double value = 0.0;
  while (MMParsingTools::ParseNumber(ioState.cursor, ioState.end, value)) {
    VyrMathPoint2D target = ioState.current;
    if (horizontal)
      target.x = iRelative ? target.x + value : value;
    else
      target.y = iRelative ? target.y + (ioState.flip ? -value : value) : SVGTurnY(ioState, value);
    if (!SVGReadable(ioState, {target})) return true;
    if (!SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, "pLineTo")) return false;
    ioState.current = target;
    MMParsingTools::SkipSVGSpacesAndDelimiters(ioState.cursor, ioState.end);
  }
  ioState.lastControl = ioState.current;
  return true;
}

// C and c take groups of (control 1, control 2, end); S and s groups of
// (control 2, end). An incomplete group at the end is ignored.
bool SVGRunCubic(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  const bool smooth = iType == MM2D::PathSegCurveToCubicSmoothAbs;
  const std::size_t groupSize = smooth ? 2 : 3;
  SVGReadPoints(ioState, iRelative);
  const std::vector<VyrMathPoint2D>& points = ioState.points;
  for (std::size_t i = 0; i + groupSize <= points.size(); i += groupSize) {
    // Every point of a relative group is an offset from the group's start.
    const VyrMathPoint2D origin = ioState.current;
    const VyrMathPoint2D cp1 = smooth ? SVGSmoothControl(ioState, MM2D::PathSegCurveToCubicAbs)
                                      : SVGResolve(points[i], iRelative, origin);
    const VyrMathPoint2D cp2 = SVGResolve(points[i + groupSize - 2], iRelative, origin);
    const VyrMathPoint2D target = SVGResolve(points[i + groupSize - 1], iRelative, origin);
    if (!SVGReadable(ioState, {cp1, cp2, target})) return true;
    const bool appended = SVGAppendSegment<VyrPrtPathSegCurveToCubic>(
        ioState, "pCurveToCubic", [&](VyrPrtPathSegCurveToCubic& ioCubic) {
          ioCubic.SetCP1(cp1);
          ioCubic.SetCP2(cp2);
          ioCubic.SetTarget(target);
        });
    if (!appended) return false;
    ioState.lastControl = cp2;
    ioState.current = target;
  }
  return true;
}

// Q and q take groups of (control, end); T and t one end point each.
bool SVGRunQuadratic(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  const bool smooth = iType == MM2D::PathSegCurveToQuadraticSmoothAbs;
  const std::size_t groupSize = smooth ? 1 : 2;
  SVGReadPoints(ioState, iRelative);
  const std::vector<VyrMathPoint2D>& points = ioState.points;
  for (std::size_t i = 0; i + groupSize <= points.size(); i += groupSize) {
    const VyrMathPoint2D origin = ioState.current;
    const VyrMathPoint2D control = smooth ? SVGSmoothControl(ioState, MM2D::PathSegCurveToQuadraticAbs)
                                          : SVGResolve(points[i], iRelative, origin);
    const VyrMathPoint2D target = SVGResolve(points[i + groupSize - 1], iRelative, origin);
    if (!SVGReadable(ioState, {control, target})) return true;
    const bool appended = SVGAppendSegment<VyrPrtPathSegCurveToQuadratic>(
        ioState, "pCurveToQuad", [&](VyrPrtPathSegCurveToQuadratic& ioQuadratic) {
          ioQuadratic.SetCP1(control);
          ioQuadratic.SetTarget(target);
        });
    if (!appended) return false;
    ioState.lastControl = control;
    ioState.current = target;
  }
  return true;
}

/// The seven arguments of one arc, as written.
struct SVGArcRecord {
  double rx = 0.0;
  double ry = 0.0;
  double rotation = 0.0;
  bool largeArc = false;
  bool sweep = false;
  double x = 0.0;
  double y = 0.0;
};

// The conversion runs on document coordinates, so that the angles and the
// sweep flag keep the orientation they were written in; only the centre
// and the end points are turned into model space.
bool SVGAppendArc(SVGPathParseState& ioState, const SVGArcRecord& iRecord, VyrMathPoint2D iTarget) {
  const MM2D::ArcEndPointParameters written{{ioState.current.x, SVGTurnY(ioState, ioState.current.y)},
                                            {iTarget.x, SVGTurnY(ioState, iTarget.y)},
                                            iRecord.largeArc,
                                            iRecord.sweep};
  SVGArcCenterForm form;
  if (!SVGConvertArcToCenter(written, iRecord.rotation, iRecord.rx, iRecord.ry, form)) return true;
  const MM2D::ArcEndPointParameters model{ioState.current, iTarget, iRecord.largeArc, iRecord.sweep};
  return SVGAppendSegment<VyrPrtPathSegArcTo>(ioState, "pArcTo", [&](VyrPrtPathSegArcTo& ioArc) {
    ioArc.SetCenter({form.center.x, SVGTurnY(ioState, form.center.y)});
    ioArc.SetRX(form.rx);
    ioArc.SetRY(form.ry);
    ioArc.SetRotation(form.rotation);
    ioArc.SetStartAngle(form.startAngle);
    ioArc.SetSweepAngle(form.sweepAngle);
    ioArc.SetEndPointParameters(model);
  });
}

bool SVGDrawArc(SVGPathParseState& ioState, const SVGArcRecord& iRecord, bool iRelative) {
  // The end point reads like one pair of a point list.
  const double y = iRelative ? (ioState.flip ? -iRecord.y : iRecord.y) : SVGTurnY(ioState, iRecord.y);
  const VyrMathPoint2D target = SVGResolve({iRecord.x, y}, iRelative, ioState.current);
  if (!SVGReadable(ioState, {target}) || target == ioState.current) return true;
  const bool appended = iRecord.rx == 0.0 || iRecord.ry == 0.0
                            ? SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, "pLineTo")
                            : SVGAppendArc(ioState, iRecord, target);
  // Also an arc the conversion dropped moves the current point.
  ioState.current = target;
  ioState.lastControl = target;
  return appended;
}

bool SVGRunArc(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  SVGArcRecord record;
  while (!ioState.unreadable &&
         MMParsingTools::ParseSVGEllipticalArc(ioState.cursor, ioState.end, record.rx, record.ry, record.rotation,
                                               record.largeArc, record.sweep, record.x, record.y))
    if (!SVGDrawArc(ioState, record, iRelative)) return false;
  return true;
}

using SVGPathCommand = bool (*)(SVGPathParseState& ioState, MM2D::PathSegType iAbsoluteType, bool iRelative);

struct SVGPathCommandRow {
  MM2D::PathSegType absoluteType;
  SVGPathCommand run;
};

constexpr SVGPathCommandRow kSVGPathCommands[] = {
    {MM2D::PathSegClosePath, &SVGRunClosePath},
    {MM2D::PathSegMoveToAbs, &SVGRunMoveTo},
    {MM2D::PathSegLineToAbs, &SVGRunLineTo},
    {MM2D::PathSegLineToHorizontalAbs, &SVGRunAxisLineTo},
    {MM2D::PathSegLineToVerticalAbs, &SVGRunAxisLineTo},
    {MM2D::PathSegCurveToCubicAbs, &SVGRunCubic},
    {MM2D::PathSegCurveToCubicSmoothAbs, &SVGRunCubic},
    {MM2D::PathSegCurveToQuadraticAbs, &SVGRunQuadratic},
    {MM2D::PathSegCurveToQuadraticSmoothAbs, &SVGRunQuadratic},
    {MM2D::PathSegArcAbs, &SVGRunArc},
};

const SVGPathCommandRow* SVGFindPathCommand(MM2D::PathSegType iAbsoluteType) {
  for (const SVGPathCommandRow& row : kSVGPathCommands)
    if (row.absoluteType == iAbsoluteType) return &row;
  return nullptr;
}

// The command whose letter is at the cursor, which then moves past it;
// PathSegUnknown at the end of the text and at any other character.
MM2D::PathSegType SVGReadCommandLetter(SVGPathParseState& ioState) {
  if (ioState.cursor >= ioState.end) return MM2D::PathSegUnknown;
  const MM2D::PathSegType type = MM2D::GetPathSegType(*ioState.cursor);
  if (type != MM2D::PathSegUnknown) ++ioState.cursor;
  return type;
}

}  // namespace

bool VyrPrintSVGPathParser::Parse(const VyrUnicodeString& iText, VyrPrtPathElt* iopPathElt) const {
  if (!iopPathElt) {
    VYR_REPORT("o_pPathElt");
    return false;
  }
  if (iText.IsEmpty()) return false;

  SVGPathParseState state;
  state.cursor = iText.View().data();
  state.end = state.cursor + iText.GetLength();
  state.pPath = iopPathElt;
  state.height = _viewportHeight;
  state.flip = _flip;
  // The document origin, in model space.
  state.current = VyrMathPoint2D(0.0, SVGTurnY(state, 0.0));
  state.lastControl = state.current;
  state.subpathStart = state.current;

  MMParsingTools::SkipSVGSpaces(state.cursor, state.end);
  MM2D::PathSegType type = SVGReadCommandLetter(state);
  if (type != MM2D::PathSegMoveToAbs && type != MM2D::PathSegMoveToRel) return false;
  for (;;) {
    const int mode = MM2D::GetPathCoordMode(type);
    const auto absoluteType = static_cast<MM2D::PathSegType>(type - mode);
    const SVGPathCommandRow* pRow = SVGFindPathCommand(absoluteType);
    if (!pRow) return true;
    MMParsingTools::SkipSVGSpaces(state.cursor, state.end);
    if (!pRow->run(state, absoluteType, mode == MM2D::RelativeCoords)) return false;
    if (state.unreadable) return true;
    MMParsingTools::SkipSVGSpacesAndDelimiters(state.cursor, state.end);
    type = SVGReadCommandLetter(state);
    if (type == MM2D::PathSegUnknown) return true;
  }
}
