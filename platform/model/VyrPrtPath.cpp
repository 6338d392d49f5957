#include "VyrPrtPath.h"

#include "VyrPrtEltFactory.h"

#include <utility>

VYR_DEFINE_CLASS(VyrPrtPathSeg, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrPrtPathSegWithSinglePoint, VyrPrtPathSeg)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegMoveTo, VyrPrtPathSegWithSinglePoint)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegLineTo, VyrPrtPathSegWithSinglePoint)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegCurveToCubic, VyrPrtPathSegWithSinglePoint)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegCurveToQuadratic, VyrPrtPathSegWithSinglePoint)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegArcTo, VyrPrtPathSeg)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathSegClosePath, VyrPrtPathSeg)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathElt, VyrPrtBaseShapeElt)

namespace {

struct LetterType {
  char letter;
  MM2D::PathSegType type;
};

constexpr LetterType kLetterTypes[] = {
    {'Z', MM2D::PathSegClosePath},
    {'z', MM2D::PathSegClosePath},
    {'M', MM2D::PathSegMoveToAbs},
    {'m', MM2D::PathSegMoveToRel},
    {'L', MM2D::PathSegLineToAbs},
    {'l', MM2D::PathSegLineToRel},
    {'H', MM2D::PathSegLineToHorizontalAbs},
    {'h', MM2D::PathSegLineToHorizontalRel},
    {'V', MM2D::PathSegLineToVerticalAbs},
    {'v', MM2D::PathSegLineToVerticalRel},
    {'C', MM2D::PathSegCurveToCubicAbs},
    {'c', MM2D::PathSegCurveToCubicRel},
    {'S', MM2D::PathSegCurveToCubicSmoothAbs},
    {'s', MM2D::PathSegCurveToCubicSmoothRel},
    {'Q', MM2D::PathSegCurveToQuadraticAbs},
    {'q', MM2D::PathSegCurveToQuadraticRel},
    {'T', MM2D::PathSegCurveToQuadraticSmoothAbs},
    {'t', MM2D::PathSegCurveToQuadraticSmoothRel},
    {'A', MM2D::PathSegArcAbs},
    {'a', MM2D::PathSegArcRel},
};

template <class T>
VyrSmartPtr<VyrPrtPathSeg> CopyOf(const T& iSegment) {
  VyrSmartPtr<T> copy = VyrPrtEltFactory::Get().Create<T>();
  if (copy) *copy = iSegment;
  return copy;
}

}  // namespace

MM2D::PathSegType MM2D::GetPathSegType(char iLetter) {
  for (const LetterType& row : kLetterTypes)
    if (row.letter == iLetter) return row.type;
  return PathSegUnknown;
}

int MM2D::GetPathCoordMode(PathSegType iType) {
  // Past the close path, absolute and relative types alternate, relative odd.
  return iType > PathSegClosePath && (iType % 2) == 1 ? 1 : 0;
}

MM2D::PathSegType VyrPrtPathSeg::InMode(MM2D::PathSegType iAbsoluteType) const {
  return _coordMode == 1 ? static_cast<MM2D::PathSegType>(iAbsoluteType + 1) : iAbsoluteType;
}

VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegMoveTo::Clone() const { return CopyOf(*this); }
VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegLineTo::Clone() const { return CopyOf(*this); }
VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegCurveToCubic::Clone() const { return CopyOf(*this); }
VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegCurveToQuadratic::Clone() const { return CopyOf(*this); }
VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegArcTo::Clone() const { return CopyOf(*this); }
VyrSmartPtr<VyrPrtPathSeg> VyrPrtPathSegClosePath::Clone() const { return CopyOf(*this); }

bool VyrPrtPathElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtPathElt*>(&iOther);
  if (pOther == this) return true;
  SegmentArray segments;
  segments.reserve(pOther->_segments.size());
  for (const auto& sSegment : pOther->_segments) segments.push_back(sSegment->Clone());
  _segments = std::move(segments);
  return true;
}

int VyrPrtPathElt::AddPathSegment(VyrPrtPathSeg* ipSegment) {
  if (!VYR_CHECK(ipSegment)) return -1;
  _segments.emplace_back(ipSegment);
  return 0;
}

VyrPrtPathSeg* VyrPrtPathElt::GetPathSegment(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetPathSegmentCount()) return nullptr;
  return _segments[static_cast<std::size_t>(iIndex)].Get();
}
