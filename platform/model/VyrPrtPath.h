#pragma once
// The path element, its segments and the path command types.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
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
constexpr PathSegType GetPathSegType(char iLetter) {
  switch (iLetter) {
    case 'Z': case 'z': return PathSegClosePath;
    case 'M': return PathSegMoveToAbs;
    case 'm': return PathSegMoveToRel;
    case 'L': return PathSegLineToAbs;
    case 'l': return PathSegLineToRel;
    case 'H': return PathSegLineToHorizontalAbs;
    case 'h': return PathSegLineToHorizontalRel;
    case 'V': return PathSegLineToVerticalAbs;
    case 'v': return PathSegLineToVerticalRel;
    case 'C': return PathSegCurveToCubicAbs;
    case 'c': return PathSegCurveToCubicRel;
    case 'S': return PathSegCurveToCubicSmoothAbs;
    case 's': return PathSegCurveToCubicSmoothRel;
    case 'Q': return PathSegCurveToQuadraticAbs;
    case 'q': return PathSegCurveToQuadraticRel;
    case 'T': return PathSegCurveToQuadraticSmoothAbs;
    case 't': return PathSegCurveToQuadraticSmoothRel;
    case 'A': return PathSegArcAbs;
    case 'a': return PathSegArcRel;
    default: return PathSegUnknown;
  }
}
/// 0 (absolute) or 1 (relative), the values of MM2D::CoordinateMode; the
/// close path and unknown types answer 0.
constexpr int GetPathCoordMode(PathSegType iType) {
  // Past the close path, absolute and relative types alternate, relative odd.
  return iType > PathSegClosePath && (iType % 2) == 1 ? 1 : 0;
}

/// An elliptical arc in end-point form.
struct ArcEndPointParameters {
  VyrMathPoint2D start;
  VyrMathPoint2D end;
  bool largeArc = false;
  bool sweep = false;
  bool operator==(const ArcEndPointParameters&) const = default;
};

}  // namespace MM2D

namespace MM2D {

/// The class of a stored segment; a segment's command type adds its
/// coordinate mode.
enum class PathSegKind : std::uint8_t { MoveTo, LineTo, CurveToCubic, CurveToQuadratic, Arc, ClosePath };

}  // namespace MM2D

/// One piece of a path, with its coordinate mode (0 absolute, the default;
/// 1 relative). Segments are plain values kept inside their path; As<T>()
/// answers the segment as its own class, or null.
class VyrPrtPathSeg {
public:
  /// The segment's command type in its coordinate mode.
  MM2D::PathSegType GetPathSegType() const;
  MM2D::PathSegKind GetKind() const { return _kind; }

  void SetCoordMode(int iMode) { _coordMode = iMode == 1 ? 1 : 0; }
  int GetCoordMode() const { return _coordMode; }

  template <class T>
  const T* As() const {
    return T::Holds(_kind) ? static_cast<const T*>(this) : nullptr;
  }

protected:
  VyrPrtPathSeg(MM2D::PathSegKind iKind, int iCoordMode) : _kind(iKind) { SetCoordMode(iCoordMode); }

private:
  MM2D::PathSegKind _kind;
  std::uint8_t _coordMode = 0;
};

/// A segment that ends at one target point.
class VyrPrtPathSegWithSinglePoint : public VyrPrtPathSeg {
public:
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind < MM2D::PathSegKind::Arc; }

  void SetTarget(const VyrMathPoint2D& iTarget) { _target = iTarget; }
  const VyrMathPoint2D& GetTarget() const { return _target; }

protected:
  using VyrPrtPathSeg::VyrPrtPathSeg;

private:
  VyrMathPoint2D _target;
};

/// Starts a subpath at its target.
class VyrPrtPathSegMoveTo : public VyrPrtPathSegWithSinglePoint {
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::MoveTo;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegMoveTo(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(kKind, iCoordMode) {}
};

/// A straight piece to its target.
class VyrPrtPathSegLineTo : public VyrPrtPathSegWithSinglePoint {
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::LineTo;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegLineTo(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(kKind, iCoordMode) {}
};

/// A cubic Bezier piece with two control points.
class VyrPrtPathSegCurveToCubic : public VyrPrtPathSegWithSinglePoint {
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::CurveToCubic;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegCurveToCubic(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(kKind, iCoordMode) {}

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
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::CurveToQuadratic;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegCurveToQuadratic(int iCoordMode = 0) : VyrPrtPathSegWithSinglePoint(kKind, iCoordMode) {}

  void SetCP1(const VyrMathPoint2D& iPoint) { _cp1 = iPoint; }
  const VyrMathPoint2D& GetCP1() const { return _cp1; }

private:
  VyrMathPoint2D _cp1;
};

/// An elliptical arc, kept both in centre form (angles in degrees) and in
/// end-point form.
class VyrPrtPathSegArcTo : public VyrPrtPathSeg {
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::Arc;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegArcTo(int iCoordMode = 0) : VyrPrtPathSeg(kKind, iCoordMode) {}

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
public:
  static constexpr MM2D::PathSegKind kKind = MM2D::PathSegKind::ClosePath;
  static constexpr bool Holds(MM2D::PathSegKind iKind) { return iKind == kKind; }
  explicit VyrPrtPathSegClosePath(int iCoordMode = 0) : VyrPrtPathSeg(kKind, iCoordMode) {}
};

/// What appending a segment did.
enum class VyrPrtPathAppend : int { Failed = -1, InRoom = 0, Grown = 1 };

/// The segments of one path, each stored by value, one after the other, in
/// one block of memory, with the start of each in an index. Copies copy
/// the block.
class VyrPrtPathSegmentStore {
public:
  VyrPrtPathSegmentStore() = default;
  VyrPrtPathSegmentStore(const VyrPrtPathSegmentStore&) = delete;
  VyrPrtPathSegmentStore& operator=(const VyrPrtPathSegmentStore&) = delete;
  ~VyrPrtPathSegmentStore();

  /// Replaces the segments by copies of iOther's; false, with nothing
  /// changed, when memory runs out.
  bool CopyFrom(const VyrPrtPathSegmentStore& iOther);

  std::size_t GetCount() const { return _startCount; }
  /// The segment at iIndex, which must be below GetCount().
  const VyrPrtPathSeg& Get(std::size_t iIndex) const {
    return *reinterpret_cast<const VyrPrtPathSeg*>(_pWords + _pIndexEnd[-1 - static_cast<std::ptrdiff_t>(iIndex)]);
  }
  /// Stores a copy of the segment at the end: in the room the block has,
  /// or after growing it; Failed (nothing stored) when memory runs out or
  /// the block would pass its largest size (2^32 words).
  template <class T>
  VyrPrtPathAppend Append(const T& iSegment) {
    static_assert(std::is_base_of_v<VyrPrtPathSeg, T> && std::is_trivially_copyable_v<T> &&
                  alignof(T) <= alignof(std::uint64_t));
    constexpr std::size_t kWords = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    constexpr std::size_t kBytes = kWords * sizeof(std::uint64_t) + sizeof(std::uint32_t);
    // The segments fill the block upwards and the index downwards from its
    // end: one test tells whether both fit.
    if (kBytes <= _freeBytes) {
      _freeBytes -= kBytes;
      _pIndexEnd[-1 - static_cast<std::ptrdiff_t>(_startCount++)] = static_cast<std::uint32_t>(_wordCount);
      ::new (_pWords + _wordCount) T(iSegment);
      _wordCount += kWords;
      return VyrPrtPathAppend::InRoom;
    }
    void* pSlot = Extend(kWords);
    if (!pSlot) return VyrPrtPathAppend::Failed;
    ::new (pSlot) T(iSegment);
    return VyrPrtPathAppend::Grown;
  }
  /// Room for iSegments segments taking iWords 8-byte words in all before
  /// the storage grows; false when memory runs out or past the largest size.
  bool Reserve(std::size_t iSegments, std::size_t iWords);
  /// Gives back the room reserved past the segments when it is more than a
  /// quarter of what is held and more than 4 KiB.
  void Trim();
  /// The bytes held, index included.
  std::size_t GetStorageBytes() const { return GetUsedBytes() + _freeBytes; }
  /// The bytes the segments use, which is what a copy holds.
  std::size_t GetUsedBytes() const { return _wordCount * sizeof(std::uint64_t) + _startCount * sizeof(std::uint32_t); }

private:
  void* Extend(std::size_t iWords);
  // Gives the block iBytes, keeping what it holds (iBytes at least the
  // bytes used); false, nothing changed, when memory runs out.
  bool Resize(std::size_t iBytes);

  // One block: the segments, each a whole number of words, from its start
  // up; the index of the first word of each segment from its end down (the
  // first segment's entry at the very end), so that a path costs a single
  // allocation and the room between the two is shared.
  std::uint64_t* _pWords = nullptr;
  std::uint32_t* _pIndexEnd = nullptr;  ///< the block's end
  std::size_t _wordCount = 0;
  std::size_t _freeBytes = 0;  ///< between the last segment and the index
  std::uint32_t _startCount = 0;
};

/// A shape drawn from a sequence of segments. Copies of a path copy its
/// segments, after the factory's observer of the thread agreed to their
/// bytes.
class VyrPrtPathElt : public VyrPrtBaseShapeElt {
  VYR_DECLARE_CLASS(VyrPrtPathElt)
public:
  VyrPrtPathElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// Appends a copy of the segment; -1 when memory runs out or the path
  /// holds as many as it can.
  template <class T>
  int AddPathSegment(const T& iSegment) {
    return _segments.Append(iSegment) == VyrPrtPathAppend::Failed ? -1 : 0;
  }
  /// The same, telling whether the storage grew for it (which is when its
  /// bytes held change).
  template <class T>
  VyrPrtPathAppend AppendPathSegment(const T& iSegment) {
    return _segments.Append(iSegment);
  }
  /// Room for iSegments segments taking iWords 8-byte words in all.
  bool ReservePathSegments(std::size_t iSegments, std::size_t iWords) { return _segments.Reserve(iSegments, iWords); }
  /// Gives back most room reserved past the segments held.
  void TrimPathSegments() { _segments.Trim(); }
  int GetPathSegmentCount() const { return static_cast<int>(_segments.GetCount()); }
  std::size_t GetSegmentCount() const { return _segments.GetCount(); }
  /// The segment at iIndex, which must be below GetSegmentCount().
  const VyrPrtPathSeg& GetSegment(std::size_t iIndex) const { return _segments.Get(iIndex); }
  /// The segment at iIndex, or null out of range.
  const VyrPrtPathSeg* GetPathSegment(int iIndex) const;
  /// The last segment, or null for an empty path.
  const VyrPrtPathSeg* GetLastPathSegment() const { return GetPathSegment(GetPathSegmentCount() - 1); }
  /// The bytes the segments hold, reserved room included, for memory budgets.
  std::size_t GetSegmentStorageBytes() const { return _segments.GetStorageBytes(); }
  /// The bytes the segments use.
  std::size_t GetSegmentUsedBytes() const { return _segments.GetUsedBytes(); }

private:
  VyrPrtPathSegmentStore _segments;
};
