#pragma once
// Each thread's cache of large model storage blocks.

#include <atomic>
#include <cstddef>
#include <vector>

/// The large blocks the element pools and child arrays let go, kept for
/// their next blocks while their bytes stay within a limit, so that a
/// document interpreted after another of about its size takes blocks whose
/// pages are mapped already instead of faulting fresh ones in. One per
/// thread, held by the thread's element factory; like the pools it takes no
/// lock. Blocks are plain memory: a block taken on one thread may be kept
/// by the cache of another. The limit is the process's, for each cache.
class VyrPrtBlockCache {
public:
  /// Bytes kept at most by default: 128 MiB, about the element storage of a
  /// million shapes.
  static constexpr std::size_t kDefaultLimit = std::size_t{128} << 20;
  /// Every block is aligned so; pool slots may need at most this.
  static constexpr std::size_t kBlockAlign = alignof(std::max_align_t);
  /// Smaller blocks are freed at once: the allocator keeps those itself, and
  /// the cache stays short enough to search.
  static constexpr std::size_t kSmallestKept = std::size_t{32} << 10;

  /// The calling thread's cache.
  static VyrPrtBlockCache& Get();

  /// A block of at least iBytes, from the cache when it holds one of at most
  /// twice that (its size in oBytes), else newly allocated; null when memory
  /// runs out.
  void* Take(std::size_t iBytes, std::size_t& oBytes);
  /// Keeps a block of iBytes taken from here, or frees it when it is small
  /// or the cache would pass its limit.
  void GiveBack(void* ipBlock, std::size_t iBytes);
  /// Frees every block kept.
  void Clear();

  /// The limit in bytes of every thread's cache; 0 keeps nothing. Lowering
  /// it frees what is past it here; the other threads' caches free theirs
  /// the next time they keep a block.
  void SetLimit(std::size_t iBytes);
  std::size_t GetLimit() const { return sLimit.load(std::memory_order_relaxed); }
  std::size_t GetKeptBytes() const { return _keptBytes; }
  int GetKeptCount() const { return static_cast<int>(_kept.size()); }

private:
  friend class VyrPrtEltFactory;
  VyrPrtBlockCache() = default;
  static void Free(void* ipBlock);
  // Frees kept blocks, last kept first, until at most iBytes are kept.
  void FreePast(std::size_t iBytes);

  struct Kept {
    void* storage;
    std::size_t bytes;
  };
  std::vector<Kept> _kept;
  std::size_t _keptBytes = 0;
  static inline std::atomic<std::size_t> sLimit{kDefaultLimit};
};
