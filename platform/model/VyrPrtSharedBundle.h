#pragma once
// Immutable attribute bundles shared between the elements that hold equal
// values.

#include <atomic>
#include <cstdint>

class VyrPrtEltPool;

/// A handle on an immutable, reference-counted copy of a bundle. Equal
/// bundles set one after the other on the same thread share one copy (a
/// small per-thread table of recent bundles finds them), so 20,000 shapes
/// painted alike hold one stroke and one fill. The count is atomic: a copy
/// may be let go on another thread than the one that made it. Default bundles are held by
/// no copy at all. Copying a handle adds a reference; setting a value never
/// changes a copy another handle sees.
template <class Bundle>
class VyrPrtSharedBundle {
public:
  VyrPrtSharedBundle() = default;
  VyrPrtSharedBundle(const VyrPrtSharedBundle& iOther) : _pBlock(iOther._pBlock) { AddRef(_pBlock); }
  VyrPrtSharedBundle& operator=(const VyrPrtSharedBundle& iOther) {
    AddRef(iOther._pBlock);
    Release(_pBlock);
    _pBlock = iOther._pBlock;
    return *this;
  }
  ~VyrPrtSharedBundle() { Release(_pBlock); }

  const Bundle& Get() const { return _pBlock ? _pBlock->value : DefaultValue(); }
  /// Holds iValue from now on: a shared copy of an equal recent bundle or
  /// a new one.
  void Set(const Bundle& iValue);

  /// Two handles on the same copy (both default counts as the same).
  bool SharesWith(const VyrPrtSharedBundle& iOther) const { return _pBlock == iOther._pBlock; }

  struct Block {
    explicit Block(const Bundle& iValue) : value(iValue) {}
    std::atomic<std::uint32_t> refCount{1};
    const Bundle value;
    VyrPrtEltPool* pool = nullptr;  // whose slot holds it; null when made with new
  };

private:
  template <class>
  friend struct VyrPrtRecentBundles;
  static const Bundle& DefaultValue();
  static void AddRef(Block* ipBlock) {
    if (ipBlock) ipBlock->refCount.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(Block* ipBlock) {
    if (ipBlock && ipBlock->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(ipBlock);
  }
  // Copies come from a pool of their own, as elements do.
  static Block* Make(const Bundle& iValue);
  static void Free(Block* ipBlock);

  Block* _pBlock = nullptr;
};
