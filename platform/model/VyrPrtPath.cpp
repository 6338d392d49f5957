#include "VyrPrtPath.h"

#include "VyrPrtEltFactory.h"

#include <algorithm>
#include <cstdlib>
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

// The block lives in malloc storage so that growing and trimming it can
// resize it in place (large blocks are remapped rather than copied).

VyrPrtPathSegmentStore::~VyrPrtPathSegmentStore() { std::free(_pWords); }

bool VyrPrtPathSegmentStore::CopyFrom(const VyrPrtPathSegmentStore& iOther) {
  if (this == &iOther) return true;
  std::vector<std::uint32_t> starts;
  std::uint64_t* pWords = nullptr;
  if (iOther._wordCount > 0) {
    pWords = static_cast<std::uint64_t*>(std::malloc(iOther._wordCount * kWordBytes));
    if (!pWords) return false;
    // The segments are trivially copyable: copying the words copies them.
    std::memcpy(pWords, iOther._pWords, iOther._wordCount * kWordBytes);
  }
  starts = iOther._starts;
  std::free(_pWords);
  _pWords = pWords;
  _wordCount = _wordCapacity = iOther._wordCount;
  _starts = std::move(starts);
  return true;
}

bool VyrPrtPathSegmentStore::Resize(std::size_t iWords) {
  if (iWords > kMaxWords) return false;
  if (iWords == 0) {
    std::free(_pWords);
    _pWords = nullptr;
  } else {
    void* pWords = std::realloc(_pWords, iWords * kWordBytes);
    if (!pWords) return false;
    _pWords = static_cast<std::uint64_t*>(pWords);
  }
  _wordCapacity = iWords;
  return true;
}

bool VyrPrtPathSegmentStore::Grow(std::size_t iWords) { return iWords <= _wordCapacity || Resize(iWords); }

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
  // Small spare room is not worth an allocation: most paths are short.
  constexpr std::size_t kWorthTrimming = 4096;
  const std::size_t spareStarts = (_starts.capacity() - _starts.size()) * sizeof(std::uint32_t);
  if (spareStarts > kWorthTrimming && spareStarts > _starts.capacity() * sizeof(std::uint32_t) / 4)
    _starts.shrink_to_fit();
  const std::size_t spareWords = _wordCapacity - _wordCount;
  if (spareWords * kWordBytes > kWorthTrimming && spareWords > _wordCapacity / 4) Resize(_wordCount);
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
      !pObserver->BeforeCreate(MetaObject(), pOther->_segments.GetUsedBytes()))
    return false;
  return _segments.CopyFrom(pOther->_segments);
}

const VyrPrtPathSeg* VyrPrtPathElt::GetPathSegment(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetPathSegmentCount()) return nullptr;
  return &_segments.Get(static_cast<std::size_t>(iIndex));
}
