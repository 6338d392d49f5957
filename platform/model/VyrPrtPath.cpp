#include "VyrPrtPath.h"

#include "VyrPrtEltFactory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathElt, VyrPrtBaseShapeElt)

namespace {

// The absolute command type of each kind, in the order of PathSegKind.
constexpr MM2D::PathSegType kKindTypes[] = {MM2D::PathSegMoveToAbs,         MM2D::PathSegLineToAbs,
                                            MM2D::PathSegCurveToCubicAbs,   MM2D::PathSegCurveToQuadraticAbs,
                                            MM2D::PathSegArcAbs,            MM2D::PathSegClosePath};

constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::size_t kMaxWords = std::numeric_limits<std::uint32_t>::max();

}  // namespace

MM2D::PathSegType VyrPrtPathSeg::GetPathSegType() const {
  const MM2D::PathSegType type = kKindTypes[static_cast<std::size_t>(_kind)];
  return type != MM2D::PathSegClosePath && _coordMode == 1 ? static_cast<MM2D::PathSegType>(type + 1) : type;
}

// ------------------------------------------------------------ store

VyrPrtPathSegmentStore::VyrPrtPathSegmentStore(const VyrPrtPathSegmentStore& iOther) : _starts(iOther._starts) {
  if (iOther._wordCount == 0) return;
  Grow(iOther._wordCount);
  // The segments are trivially copyable: copying the words copies them.
  std::memcpy(_pWords, iOther._pWords, iOther._wordCount * kWordBytes);
  _wordCount = iOther._wordCount;
}

VyrPrtPathSegmentStore& VyrPrtPathSegmentStore::operator=(const VyrPrtPathSegmentStore& iOther) {
  if (this == &iOther) return *this;
  VyrPrtPathSegmentStore copy(iOther);
  std::swap(_pWords, copy._pWords);
  std::swap(_wordCount, copy._wordCount);
  std::swap(_wordCapacity, copy._wordCapacity);
  std::swap(_starts, copy._starts);
  return *this;
}

VyrPrtPathSegmentStore::~VyrPrtPathSegmentStore() { ::operator delete(_pWords); }

bool VyrPrtPathSegmentStore::Grow(std::size_t iWords) {
  if (iWords <= _wordCapacity) return true;
  if (iWords > kMaxWords) return false;
  auto* pWords = static_cast<std::uint64_t*>(::operator new(iWords * kWordBytes));
  if (_wordCount > 0) std::memcpy(pWords, _pWords, _wordCount * kWordBytes);
  ::operator delete(_pWords);
  _pWords = pWords;
  _wordCapacity = iWords;
  return true;
}

void* VyrPrtPathSegmentStore::Extend(std::size_t iWords) {
  const std::size_t needed = _wordCount + iWords;
  if (needed > _wordCapacity && !Grow(std::min(std::max(needed, 2 * _wordCapacity), kMaxWords))) return nullptr;
  if (needed > _wordCapacity) return nullptr;
  _starts.push_back(static_cast<std::uint32_t>(_wordCount));
  void* pSlot = _pWords + _wordCount;
  _wordCount = needed;
  return pSlot;
}

bool VyrPrtPathSegmentStore::Reserve(std::size_t iSegments, std::size_t iWords) {
  if (iWords > kMaxWords || iSegments > kMaxWords) return false;
  _starts.reserve(iSegments);
  return Grow(iWords);
}

void VyrPrtPathSegmentStore::Trim() {
  if (_starts.capacity() - _starts.size() > _starts.capacity() / 4) _starts.shrink_to_fit();
  if (_wordCapacity - _wordCount <= _wordCapacity / 4) return;
  std::uint64_t* pWords = nullptr;
  if (_wordCount > 0) {
    pWords = static_cast<std::uint64_t*>(::operator new(_wordCount * kWordBytes));
    std::memcpy(pWords, _pWords, _wordCount * kWordBytes);
  }
  ::operator delete(_pWords);
  _pWords = pWords;
  _wordCapacity = _wordCount;
}

std::size_t VyrPrtPathSegmentStore::GetStorageBytes() const {
  return _wordCapacity * kWordBytes + _starts.capacity() * sizeof(std::uint32_t);
}

// ------------------------------------------------------------ path

bool VyrPrtPathElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtPathElt*>(&iOther);
  if (pOther == this) return true;
  // Segments are no factory objects: the observer that budgets the model
  // hears of their storage here.
  VyrPrtEltFactoryObserver* pObserver = VyrPrtEltFactory::GetObserver();
  if (pObserver && pOther->_segments.GetCount() > 0 &&
      !pObserver->BeforeCreate(MetaObject(), pOther->_segments.GetCopyBytes()))
    return false;
  _segments = pOther->_segments;
  return true;
}

const VyrPrtPathSeg* VyrPrtPathElt::GetPathSegment(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetPathSegmentCount()) return nullptr;
  return &_segments.Get(static_cast<std::size_t>(iIndex));
}
