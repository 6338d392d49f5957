// Path data read in one pass over a moving cursor, one command family per
// function. Segments are appended by value as their arguments are read.

#include "geometry/VyrPrintSVGPathParser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
  bool hasLast = false;         ///< whether the path holds a segment
  MM2D::PathSegKind lastKind = MM2D::PathSegKind::MoveTo;  ///< of the last segment appended
  std::uint64_t storageLimit = 0;  ///< bytes of segments the path may hold
  bool storageMayPassLimit = true;  ///< whether the storage held is above the limit
  /// Set when the data ends before its text does: a point came out of
  /// range (an infinity, or no number at all), a pair or group was cut
  /// short, or the segments reached the storage limit.
  bool stopped = false;
};

// Between model y and document y; the turn is its own inverse.
double SVGTurnY(const SVGPathParseState& iState, double iY) { return iState.flip ? iState.height - iY : iY; }

// An argument point in model space. Pairs are read with a relative pair as
// an offset whose y sign is already turned, so adding it is enough.
VyrMathPoint2D SVGResolve(VyrMathPoint2D iArgument, bool iRelative, VyrMathPoint2D iOrigin) {
  return iRelative ? VyrMathPoint2D(iOrigin.x + iArgument.x, iOrigin.y + iArgument.y) : iArgument;
}

// The first control point of a smooth curve: the previous curve's last
// control point mirrored about the current point, when the previous segment
// is a curve of the same kind.
VyrMathPoint2D SVGSmoothControl(const SVGPathParseState& iState, MM2D::PathSegKind iCurveKind) {
  if (!iState.hasLast || iState.lastKind != iCurveKind) return iState.current;
  return {2.0 * iState.current.x - iState.lastControl.x, 2.0 * iState.current.y - iState.lastControl.y};
}

// False, and the parse stopped, when a point of the piece about to be
// appended overflowed: numbers near the limits of a double add up to
// infinities, which the model must never hold. A coordinate less itself
// is zero when finite and no number otherwise, so one comparison tests
// the whole piece. This is also the only test of a turned y, which every
// piece holds among its points.
template <class... Points>
bool SVGReadable(SVGPathParseState& ioState, const Points&... iPoints) {
  const double zero = (0.0 + ... + ((iPoints.x - iPoints.x) + (iPoints.y - iPoints.y)));
  if (zero == 0.0) return true;
  ioState.stopped = true;
  return false;
}

// Moves past blanks and at most one comma.
template <bool kStopAhead>
[[gnu::always_inline]] inline void SVGPassSeparator(SVGPathParseState& ioState) {
  ioState.cursor = MMParsingTools::PassSVGSeparator<kStopAhead>(ioState.cursor, ioState.end);
}

// The next kCount numbers of a command's arguments, separated by blanks and
// at most one comma; before the command's first number (iFirst) only
// blanks are allowed, and those are passed already. Answers how many were
// read; when fewer, the separator after the last one read is passed, and
// what follows it is where the next command letter may stand. Every
// number of path data is read here. Inlined into each command's loop, as
// is the number reader in it: a call per group costs as much as a number.
// Every command is made twice: with kStopAhead set it runs where a byte
// that ends every number lies ahead in the text, and its readers never
// compare the cursor with the end. The count is a constant, so that the
// loop unrolls and only the first number asks whether it is the command's
// first.
template <bool kStopAhead, std::size_t kCount>
[[gnu::always_inline]] inline std::size_t SVGReadNumbers(SVGPathParseState& ioState, bool iFirst, double* oValues) {
  const char* cursor = ioState.cursor;
  const char* const end = ioState.end;
  std::size_t k = 0;
  if (!iFirst) cursor = MMParsingTools::PassSVGSeparator<kStopAhead>(cursor, end);
  // The reader refuses what starts no number (the letter ending a command,
  // a separator) at its first byte.
  if (MMParsingTools::ReadSVGNumber<kStopAhead>(cursor, end, oValues[0])) {
#pragma GCC unroll 6
    for (k = 1; k < kCount; ++k) {
      cursor = MMParsingTools::PassSVGSeparator<kStopAhead>(cursor, end);
      if (!MMParsingTools::ReadSVGNumber<kStopAhead>(cursor, end, oValues[k])) break;
    }
  } else if (iFirst) {
    cursor = MMParsingTools::PassSVGSeparator<kStopAhead>(cursor, end);
  }
  ioState.cursor = cursor;
  return k;
}

// The next group of kCount pairs of a command, resolved into model space
// against the current point; y is turned as the flip asks (a relative pair
// only changes its sign). False at the end of the command's groups (see
// SVGReadNumbers: a group the next letter cuts short is ignored), and
// stopped for an x without its y. A y the turn overflows is left to
// SVGReadable, which stops the data at the piece that holds it.
template <bool kStopAhead, std::size_t kCount>
[[gnu::always_inline]] inline bool SVGReadGroup(SVGPathParseState& ioState, bool iRelative, bool iFirst,
                                                VyrMathPoint2D* oPoints) {
  double values[2 * kCount];
  constexpr std::size_t wanted = 2 * kCount;
  const std::size_t read = SVGReadNumbers<kStopAhead, wanted>(ioState, iFirst, values);
  if (read < wanted) {
    if (read % 2 == 1) ioState.stopped = true;
    return false;
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    double y = values[2 * i + 1];
    if (ioState.flip) y = iRelative ? -y : ioState.height - y;
    oPoints[i] = SVGResolve({values[2 * i], y}, iRelative, ioState.current);
  }
  return true;
}

// ------------------------------------------------------------ segments

// The segments never use more than the storage holds: only a path whose
// storage passes the limit needs its use compared with it after each
// append. Asked again whenever the storage changes.
void SVGWatchStorageLimit(SVGPathParseState& ioState) {
  ioState.storageMayPassLimit = ioState.pPath->GetSegmentStorageBytes() > ioState.storageLimit;
}

// Appends one absolute segment by value. A segment that cannot be stored
// reports iCheck, the check text of its kind; a path past its storage
// limit keeps what it holds and the data ends there.
// Inlined into each command's loop, as the readers are: a call per
// segment costs a fifth of a short segment.
template <class T>
[[gnu::always_inline]] inline bool SVGAppendSegment(SVGPathParseState& ioState, const T& iSegment, const char* iCheck) {
  const VyrPrtPathAppend appended = ioState.pPath->AppendPathSegment(iSegment);
  if (appended == VyrPrtPathAppend::Failed) {
    VYR_REPORT(iCheck);
    return false;
  }
  ioState.hasLast = true;
  ioState.lastKind = T::kKind;
  if (appended == VyrPrtPathAppend::Grown) SVGWatchStorageLimit(ioState);
  if (ioState.storageMayPassLimit && ioState.pPath->GetSegmentUsedBytes() > ioState.storageLimit)
    ioState.stopped = true;
  return true;
}

template <class T>
[[gnu::always_inline]] inline bool SVGAppendPoint(SVGPathParseState& ioState, VyrMathPoint2D iTarget,
                                                  const char* iCheck) {
  T segment;
  segment.SetTarget(iTarget);
  return SVGAppendSegment(ioState, segment, iCheck);
}

// ------------------------------------------------------------ commands
//
// Each command reads every argument group that follows its letter and
// appends one segment per group, and leaves the cursor past the separator
// that may stand before the next letter. A false result stops the parse.

template <bool kStopAhead>
bool SVGRunClosePath(SVGPathParseState& ioState, MM2D::PathSegType, bool) {
  if (!SVGAppendSegment(ioState, VyrPrtPathSegClosePath(), "pClosePath")) return false;
  ioState.current = ioState.subpathStart;
  ioState.lastControl = ioState.current;
  SVGPassSeparator<kStopAhead>(ioState);
  return true;
}

// Straight pieces through the points read; with iMoveFirst the first point
// starts a subpath instead.
template <bool kStopAhead>
bool SVGDrawPolyline(SVGPathParseState& ioState, bool iRelative, bool iMoveFirst, const char* iCheck) {
  VyrMathPoint2D target;
  for (bool first = true; !ioState.stopped && SVGReadGroup<kStopAhead, 1>(ioState, iRelative, first, &target); first = false) {
    const bool move = iMoveFirst && first;
    if (!SVGReadable(ioState, target)) return true;
    const bool appended = move ? SVGAppendPoint<VyrPrtPathSegMoveTo>(ioState, target, iCheck)
                               : SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, iCheck);
    if (!appended) return false;
    if (move) ioState.subpathStart = target;
    ioState.current = target;
  }
  ioState.lastControl = ioState.current;
  return true;
}

template <bool kStopAhead>
bool SVGRunMoveTo(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  return SVGDrawPolyline<kStopAhead>(ioState, iRelative, true, "pCommand");
}

template <bool kStopAhead>
bool SVGRunLineTo(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  return SVGDrawPolyline<kStopAhead>(ioState, iRelative, false, "pLineTo");
}

// H, h, V and v: one coordinate per piece, the other kept from the current
// point.
template <bool kStopAhead>
bool SVGRunAxisLineTo(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  const bool horizontal = iType == MM2D::PathSegLineToHorizontalAbs;
  double value = 0.0;
  bool any = false;
  for (; !ioState.stopped && SVGReadNumbers<kStopAhead, 1>(ioState, !any, &value) == 1; any = true) {
    VyrMathPoint2D target = ioState.current;
    if (horizontal)
      target.x = iRelative ? target.x + value : value;
    else
      target.y = iRelative ? target.y + (ioState.flip ? -value : value) : SVGTurnY(ioState, value);
    if (!SVGReadable(ioState, target)) return true;
    if (!SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, "pLineTo")) return false;
    ioState.current = target;
  }
  // After a number the letter may stand past one more separator ("H1,,L2 2").
  if (any) SVGPassSeparator<kStopAhead>(ioState);
  ioState.lastControl = ioState.current;
  return true;
}

// The control point a following smooth curve reflects.
const VyrMathPoint2D& SVGLastControl(const VyrPrtPathSegCurveToCubic& iCubic) { return iCubic.GetCP2(); }
const VyrMathPoint2D& SVGLastControl(const VyrPrtPathSegCurveToQuadratic& iQuadratic) { return iQuadratic.GetCP1(); }

// Reads the groups of kGroupSize pairs of one curve command, iMake making
// the segment of each group. An incomplete group at the end is ignored.
// The size is a constant, so that the readers of a group unroll.
template <bool kStopAhead, std::size_t kGroupSize, class T, class Make>
bool SVGDrawCurves(SVGPathParseState& ioState, bool iRelative, const char* iCheck, Make iMake) {
  VyrMathPoint2D points[kGroupSize];
  for (bool first = true; !ioState.stopped && SVGReadGroup<kStopAhead, kGroupSize>(ioState, iRelative, first, points);
       first = false) {
    const T curve = iMake(points);
    if (!SVGReadable(ioState, curve.GetCP1(), SVGLastControl(curve), curve.GetTarget())) return true;
    if (!SVGAppendSegment(ioState, curve, iCheck)) return false;
    ioState.lastControl = SVGLastControl(curve);
    ioState.current = curve.GetTarget();
  }
  return true;
}

// C and c take groups of (control 1, control 2, end); S and s groups of
// (control 2, end).
template <bool kStopAhead, std::size_t kGroupSize>
bool SVGDrawCubics(SVGPathParseState& ioState, bool iRelative) {
  return SVGDrawCurves<kStopAhead, kGroupSize, VyrPrtPathSegCurveToCubic>(
      ioState, iRelative, "pCurveToCubic", [&](const VyrMathPoint2D* iPoints) {
        VyrPrtPathSegCurveToCubic cubic;
        cubic.SetCP1(kGroupSize == 2 ? SVGSmoothControl(ioState, MM2D::PathSegKind::CurveToCubic) : iPoints[0]);
        cubic.SetCP2(iPoints[kGroupSize - 2]);
        cubic.SetTarget(iPoints[kGroupSize - 1]);
        return cubic;
      });
}

template <bool kStopAhead>
bool SVGRunCubic(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  return iType == MM2D::PathSegCurveToCubicSmoothAbs ? SVGDrawCubics<kStopAhead, 2>(ioState, iRelative)
                                                     : SVGDrawCubics<kStopAhead, 3>(ioState, iRelative);
}

// Q and q take groups of (control, end); T and t one end point each.
template <bool kStopAhead, std::size_t kGroupSize>
bool SVGDrawQuadratics(SVGPathParseState& ioState, bool iRelative) {
  return SVGDrawCurves<kStopAhead, kGroupSize, VyrPrtPathSegCurveToQuadratic>(
      ioState, iRelative, "pCurveToQuad", [&](const VyrMathPoint2D* iPoints) {
        VyrPrtPathSegCurveToQuadratic quadratic;
        quadratic.SetCP1(kGroupSize == 1 ? SVGSmoothControl(ioState, MM2D::PathSegKind::CurveToQuadratic)
                                         : iPoints[0]);
        quadratic.SetTarget(iPoints[kGroupSize - 1]);
        return quadratic;
      });
}

template <bool kStopAhead>
bool SVGRunQuadratic(SVGPathParseState& ioState, MM2D::PathSegType iType, bool iRelative) {
  return iType == MM2D::PathSegCurveToQuadraticSmoothAbs ? SVGDrawQuadratics<kStopAhead, 1>(ioState, iRelative)
                                                         : SVGDrawQuadratics<kStopAhead, 2>(ioState, iRelative);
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
  VyrPrtPathSegArcTo arc;
  arc.SetCenter({form.center.x, SVGTurnY(ioState, form.center.y)});
  arc.SetRX(form.rx);
  arc.SetRY(form.ry);
  arc.SetRotation(form.rotation);
  arc.SetStartAngle(form.startAngle);
  arc.SetSweepAngle(form.sweepAngle);
  arc.SetEndPointParameters({ioState.current, iTarget, iRecord.largeArc, iRecord.sweep});
  return SVGAppendSegment(ioState, arc, "pArcTo");
}

bool SVGDrawArc(SVGPathParseState& ioState, const SVGArcRecord& iRecord, bool iRelative) {
  // The end point reads like one pair of a point list.
  const double y = iRelative ? (ioState.flip ? -iRecord.y : iRecord.y) : SVGTurnY(ioState, iRecord.y);
  const VyrMathPoint2D target = SVGResolve({iRecord.x, y}, iRelative, ioState.current);
  if (!SVGReadable(ioState, target) || target == ioState.current) return true;
  const bool appended = iRecord.rx == 0.0 || iRecord.ry == 0.0
                            ? SVGAppendPoint<VyrPrtPathSegLineTo>(ioState, target, "pLineTo")
                            : SVGAppendArc(ioState, iRecord, target);
  // Also an arc the conversion dropped moves the current point.
  ioState.current = target;
  ioState.lastControl = target;
  return appended;
}

// An arc flag after blanks and one comma.
template <bool kStopAhead>
bool SVGReadArcFlag(SVGPathParseState& ioState, bool& oFlag) {
  SVGPassSeparator<kStopAhead>(ioState);
  return MMParsingTools::ParseSVGFlag<kStopAhead>(ioState.cursor, ioState.end, oFlag);
}

// The seven arguments of one arc from its first number at the cursor: three
// numbers, the two flags, two numbers. A record that does not read leaves
// the cursor at its start.
template <bool kStopAhead>
bool SVGReadArcRecord(SVGPathParseState& ioState, SVGArcRecord& oRecord) {
  const char* const start = ioState.cursor;
  double numbers[5];
  const bool read = SVGReadNumbers<kStopAhead, 3>(ioState, true, numbers) == 3 &&
                    SVGReadArcFlag<kStopAhead>(ioState, oRecord.largeArc) &&
                    SVGReadArcFlag<kStopAhead>(ioState, oRecord.sweep) &&
                    SVGReadNumbers<kStopAhead, 2>(ioState, false, numbers + 3) == 2;
  if (!read) {
    ioState.cursor = start;
    return false;
  }
  oRecord.rx = numbers[0];
  oRecord.ry = numbers[1];
  oRecord.rotation = numbers[2];
  oRecord.x = numbers[3];
  oRecord.y = numbers[4];
  return true;
}

// Each record may follow blanks and one comma, the first one too; what
// starts no record there ends the command, and a record cut short ends the
// data (the number it starts is no command letter).
template <bool kStopAhead>
bool SVGRunArc(SVGPathParseState& ioState, MM2D::PathSegType, bool iRelative) {
  SVGArcRecord record;
  while (!ioState.stopped) {
    SVGPassSeparator<kStopAhead>(ioState);
    if (!SVGReadArcRecord<kStopAhead>(ioState, record)) return true;
    if (!SVGDrawArc(ioState, record, iRelative)) return false;
  }
  return true;
}

using SVGPathCommand = bool (*)(SVGPathParseState& ioState, MM2D::PathSegType iAbsoluteType, bool iRelative);

/// What a character starts: a command (its absolute type, its mode and its
/// reader, made with and without a stop ahead) or, with null readers,
/// nothing.
struct SVGPathCommandEntry {
  MM2D::PathSegType absoluteType = MM2D::PathSegUnknown;
  bool relative = false;
  SVGPathCommand run = nullptr;
  SVGPathCommand runStopAhead = nullptr;
};

struct SVGPathCommandTable {
  SVGPathCommandEntry entries[256];
};

constexpr SVGPathCommandTable kSVGPathCommands = [] {
  struct Row {
    MM2D::PathSegType absoluteType;
    SVGPathCommand run;
    SVGPathCommand runStopAhead;
  };
  constexpr Row rows[] = {
      {MM2D::PathSegClosePath, &SVGRunClosePath<false>, &SVGRunClosePath<true>},
      {MM2D::PathSegMoveToAbs, &SVGRunMoveTo<false>, &SVGRunMoveTo<true>},
      {MM2D::PathSegLineToAbs, &SVGRunLineTo<false>, &SVGRunLineTo<true>},
      {MM2D::PathSegLineToHorizontalAbs, &SVGRunAxisLineTo<false>, &SVGRunAxisLineTo<true>},
      {MM2D::PathSegLineToVerticalAbs, &SVGRunAxisLineTo<false>, &SVGRunAxisLineTo<true>},
      {MM2D::PathSegCurveToCubicAbs, &SVGRunCubic<false>, &SVGRunCubic<true>},
      {MM2D::PathSegCurveToCubicSmoothAbs, &SVGRunCubic<false>, &SVGRunCubic<true>},
      {MM2D::PathSegCurveToQuadraticAbs, &SVGRunQuadratic<false>, &SVGRunQuadratic<true>},
      {MM2D::PathSegCurveToQuadraticSmoothAbs, &SVGRunQuadratic<false>, &SVGRunQuadratic<true>},
      {MM2D::PathSegArcAbs, &SVGRunArc<false>, &SVGRunArc<true>},
  };
  SVGPathCommandTable table;
  for (int c = 0; c < 256; ++c) {
    const MM2D::PathSegType type = MM2D::GetPathSegType(static_cast<char>(c));
    if (type == MM2D::PathSegUnknown) continue;
    const int mode = MM2D::GetPathCoordMode(type);
    const auto absoluteType = static_cast<MM2D::PathSegType>(type - mode);
    for (const Row& row : rows)
      if (row.absoluteType == absoluteType)
        table.entries[c] = {absoluteType, mode == MM2D::RelativeCoords, row.run, row.runStopAhead};
  }
  return table;
}();

// The command whose letter is at the cursor, which then moves past it; a
// null reader at the end of the text and at any other character.
const SVGPathCommandEntry& SVGReadCommandLetter(SVGPathParseState& ioState) {
  static constexpr SVGPathCommandEntry kNone;
  if (ioState.cursor >= ioState.end) return kNone;
  const SVGPathCommandEntry& entry = kSVGPathCommands.entries[static_cast<unsigned char>(*ioState.cursor)];
  if (entry.run) ++ioState.cursor;
  return entry;
}

// Room for the segments of iLength bytes of data, so that the storage
// seldom grows. Segments take two to six bytes of storage per byte of
// text, their index at most one; room reserved and not used is given back
// at the end and, untouched, costs no resident memory meanwhile. The
// estimate is capped, and kept within the storage limit.
void SVGReserveSegments(VyrPrtPathElt& ioPath, std::size_t iLength, std::uint64_t iStorageLimit) {
  constexpr std::size_t kMaxWords = std::size_t{1} << 24;  // 128 MiB
  const std::uint64_t limitWords = iStorageLimit / 10;  // 8 bytes a word and 4 for every other: within it
  const std::size_t words =
      static_cast<std::size_t>(std::min<std::uint64_t>({iLength / 2 + 4, kMaxWords, limitWords}));
  ioPath.ReservePathSegments(ioPath.GetSegmentCount() + std::min(iLength / 4 + 1, words / 2),
                             ioPath.GetSegmentUsedBytes() / 8 + words);
}

}  // namespace

bool VyrPrintSVGPathParser::Parse(std::string_view iText, VyrPrtPathElt* iopPathElt) const {
  if (!iopPathElt) {
    VYR_REPORT("o_pPathElt");
    return false;
  }
  if (iText.empty()) return false;

  SVGPathParseState state;
  state.cursor = iText.data();
  state.end = state.cursor + iText.size();
  state.pPath = iopPathElt;
  state.height = _viewportHeight;
  state.flip = _flip;
  state.storageLimit = _storageLimit;
  if (const VyrPrtPathSeg* pLast = iopPathElt->GetLastPathSegment()) {
    state.hasLast = true;
    state.lastKind = pLast->GetKind();
  }
  // The document origin, in model space.
  state.current = VyrMathPoint2D(0.0, SVGTurnY(state, 0.0));
  state.lastControl = state.current;
  state.subpathStart = state.current;

  MMParsingTools::SkipSVGSpaces(state.cursor, state.end);
  const SVGPathCommandEntry* pCommand = &SVGReadCommandLetter(state);
  if (pCommand->absoluteType != MM2D::PathSegMoveToAbs) return false;
  SVGReserveSegments(*iopPathElt, iText.size(), _storageLimit);
  SVGWatchStorageLimit(state);
  // Commands read without comparing with the end while the last byte that
  // ends every number is still ahead; a valid text has one, its move-to.
  const char* stopEnd = state.end;
  while (stopEnd > state.cursor && !MMParsingTools::SVGEndsEveryToken(stopEnd[-1])) --stopEnd;
  bool read = true;
  while (pCommand->run) {
    // Blanks never pass that byte either.
    const bool stopAhead = state.cursor < stopEnd;
    state.cursor = stopAhead ? MMParsingTools::PassSVGSpaces<true>(state.cursor, state.end)
                             : MMParsingTools::PassSVGSpaces(state.cursor, state.end);
    read = (stopAhead ? pCommand->runStopAhead : pCommand->run)(state, pCommand->absoluteType, pCommand->relative);
    if (!read || state.stopped) break;
    pCommand = &SVGReadCommandLetter(state);
  }
  iopPathElt->TrimPathSegments();
  return read;
}
