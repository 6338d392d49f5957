#include "VyrPrtBlockCache.h"

#include <algorithm>
#include <new>

#include "VyrPrtEltFactory.h"

VyrPrtBlockCache& VyrPrtBlockCache::Get() { return VyrPrtEltFactory::Get().BlockCache(); }

void* VyrPrtBlockCache::Take(std::size_t iBytes, std::size_t& oBytes) {
  // The smallest kept block that fits, unless it is more than twice the
  // size asked: a small pool does not tie up a large block.
  std::size_t best = _kept.size();
  for (std::size_t i = 0; i < _kept.size(); ++i) {
    const std::size_t bytes = _kept[i].bytes;
    if (bytes >= iBytes && bytes / 2 <= iBytes && (best == _kept.size() || bytes < _kept[best].bytes)) best = i;
  }
  if (best < _kept.size()) {
    const Kept found = _kept[best];
    _kept[best] = _kept.back();
    _kept.pop_back();
    _keptBytes -= found.bytes;
    oBytes = found.bytes;
    return found.storage;
  }
  oBytes = iBytes;
  return ::operator new(iBytes, std::align_val_t(kBlockAlign), std::nothrow);
}

void VyrPrtBlockCache::GiveBack(void* ipBlock, std::size_t iBytes) {
  if (!ipBlock) return;
  const std::size_t limit = GetLimit();
  // A limit lowered on another thread applies here from now on.
  if (_keptBytes > limit) FreePast(limit);
  if (iBytes < kSmallestKept || iBytes > limit - std::min(limit, _keptBytes)) {
    Free(ipBlock);
    return;
  }
  try {
    _kept.push_back({ipBlock, iBytes});
  } catch (const std::bad_alloc&) {
    Free(ipBlock);
    return;
  }
  _keptBytes += iBytes;
}

void VyrPrtBlockCache::Clear() { FreePast(0); }

void VyrPrtBlockCache::SetLimit(std::size_t iBytes) {
  sLimit.store(iBytes, std::memory_order_relaxed);
  FreePast(iBytes);
}

void VyrPrtBlockCache::FreePast(std::size_t iBytes) {
  while (_keptBytes > iBytes) {
    Free(_kept.back().storage);
    _keptBytes -= _kept.back().bytes;
    _kept.pop_back();
  }
}

void VyrPrtBlockCache::Free(void* ipBlock) { ::operator delete(ipBlock, std::align_val_t(kBlockAlign)); }
