#include "VyrPrtPath.h"

#include "VyrPrtEltFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

VYR_DEFINE_CREATABLE_CLASS(VyrPrtPathElt, VyrPrtBaseShapeElt)

namespace {

// The absolute command type of each kind, in the order of PathSegKind.
constexpr MM2D::PathSegType kKindTypes[] = {MM2D::PathSegMoveToAbs,         MM2D::PathSegLineToAbs,
                                            MM2D::PathSegCurveToCubicAbs,   MM2D::PathSegCurveToQuadraticAbs,
                                            MM2D::PathSegArcAbs,            MM2D::PathSegClosePath};

constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::size_t kMaxWords = std::numeric_limits<std::uint32_t>::max();

// A block of 32 MiB or more is written page after page as a long path is
// read. The allocator maps a block that large on its own; asked to be
// backed by huge pages where the system offers them on request, it takes
// one page fault per 2 MiB instead of one per 4 KiB, which is most of the
// time of reading such a path. The advice covers the mapping's whole
// pages, so that it stays one mapping and can still be remapped as it
// grows. Only the pages written become resident: up to a huge page more
// at each of the two ends being written (the segments and their index).
void AdviseLargeBlock(void* ipBlock, std::size_t iBytes) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kLarge = std::size_t{32} << 20;
  constexpr std::uintptr_t kPage = 4096;
  if (iBytes < kLarge) return;
  // The usable size reaches the end of the allocator's mapping.
  const std::size_t usable = std::max(iBytes, malloc_usable_size(ipBlock));
  const auto first = reinterpret_cast<std::uintptr_t>(ipBlock) & ~(kPage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(ipBlock) + usable + kPage - 1) & ~(kPage - 1);
  // Only a hint: a system without huge pages refuses it and nothing changes.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)ipBlock;
  (void)iBytes;
#endif
}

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
  std::uint64_t* pWords = nullptr;
  const std::size_t wordBytes = iOther._wordCount * kWordBytes;
  const std::size_t indexBytes = iOther._startCount * sizeof(std::uint32_t);
  if (wordBytes + indexBytes > 0) {
    pWords = static_cast<std::uint64_t*>(std::malloc(wordBytes + indexBytes));
    if (!pWords) return false;
    // The segments are trivially copyable: copying the words copies them.
    if (wordBytes) std::memcpy(pWords, iOther._pWords, wordBytes);
    if (indexBytes) std::memcpy(pWords + iOther._wordCount, iOther._pIndexEnd - iOther._startCount, indexBytes);
  }
  std::free(_pWords);
  _pWords = pWords;
  _pIndexEnd = pWords ? reinterpret_cast<std::uint32_t*>(pWords + iOther._wordCount) + iOther._startCount : nullptr;
  _wordCount = iOther._wordCount;
  _startCount = iOther._startCount;
  _freeBytes = 0;
  return true;
}

bool VyrPrtPathSegmentStore::Resize(std::size_t iBytes) {
  const std::size_t oldBytes = GetStorageBytes();
  const std::size_t indexBytes = _startCount * sizeof(std::uint32_t);
  if (iBytes == 0) {
    std::free(_pWords);
    _pWords = nullptr;
    _pIndexEnd = nullptr;
    _freeBytes = 0;
    return true;
  }
  auto* pOld = reinterpret_cast<unsigned char*>(_pWords);
  // The index ends the block: moved down before the block shrinks, up
  // after it grew.
  if (pOld && iBytes < oldBytes) std::memmove(pOld + iBytes - indexBytes, pOld + oldBytes - indexBytes, indexBytes);
  auto* pNew = static_cast<unsigned char*>(std::realloc(_pWords, iBytes));
  if (!pNew) {
    if (pOld && iBytes < oldBytes) std::memmove(pOld + oldBytes - indexBytes, pOld + iBytes - indexBytes, indexBytes);
    return false;
  }
  if (iBytes > oldBytes) {
    AdviseLargeBlock(pNew, iBytes);
    if (indexBytes) std::memmove(pNew + iBytes - indexBytes, pNew + oldBytes - indexBytes, indexBytes);
  }
  _pWords = reinterpret_cast<std::uint64_t*>(pNew);
  _pIndexEnd = reinterpret_cast<std::uint32_t*>(pNew + iBytes);
  _freeBytes = iBytes - GetUsedBytes();
  return true;
}

void* VyrPrtPathSegmentStore::Extend(std::size_t iWords) {
  if (_wordCount + iWords > kMaxWords || _startCount == kMaxWords) return nullptr;
  // The block grows as a vector's would: doubling, at least to what the
  // segment needs.
  const std::size_t needed = GetUsedBytes() + iWords * kWordBytes + sizeof(std::uint32_t);
  const std::size_t bytes = std::max(needed, 2 * GetStorageBytes());
  if (!Resize(bytes)) return nullptr;
  _freeBytes -= iWords * kWordBytes + sizeof(std::uint32_t);
  _pIndexEnd[-1 - static_cast<std::ptrdiff_t>(_startCount++)] = static_cast<std::uint32_t>(_wordCount);
  void* pSlot = _pWords + _wordCount;
  _wordCount += iWords;
  return pSlot;
}

bool VyrPrtPathSegmentStore::Reserve(std::size_t iSegments, std::size_t iWords) {
  if (iWords > kMaxWords || iSegments > kMaxWords) return false;
  const std::size_t bytes = iWords * kWordBytes + iSegments * sizeof(std::uint32_t);
  return bytes <= GetStorageBytes() || Resize(bytes);
}

void VyrPrtPathSegmentStore::Trim() {
  // Small spare room is not worth an allocation: most paths are short.
  constexpr std::size_t kWorthTrimming = 4096;
  if (_freeBytes > kWorthTrimming && _freeBytes > GetStorageBytes() / 4) Resize(GetUsedBytes());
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
