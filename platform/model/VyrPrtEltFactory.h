#pragma once
// The process-wide element factory and its per-class pools.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "VyrPrtBlockCache.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// Raw storage for the elements of one class, grown in blocks: an arena
/// whose slots are handed out in address order. Slots of destroyed elements
/// are reused first (they hold the free list themselves, so a slot costs
/// nothing beyond its bytes); when the last element of the pool goes, the
/// blocks are freed at once but the first, which is kept for the next model
/// (so a host interpreting one small document after another allocates no
/// block per class each time) until Trim. Blocks come from and go back to
/// the process's VyrPrtBlockCache.
class VyrPrtEltPool {
public:
  VyrPrtEltPool(const VyrMetaObject& iMeta, std::size_t iSlotSize, std::size_t iSlotAlign);
  /// A pool of records that are no registered class (an element's notes);
  /// its meta object is that of the base of every object.
  VyrPrtEltPool(std::size_t iSlotSize, std::size_t iSlotAlign);
  ~VyrPrtEltPool();
  VyrPrtEltPool(const VyrPrtEltPool&) = delete;
  VyrPrtEltPool& operator=(const VyrPrtEltPool&) = delete;

  /// A free slot, growing by a block of iBlockSize slots (at least 1) when
  /// none is left; null when memory runs out.
  void* TakeSlot(int iBlockSize) {
    void* pSlot = _pFreeSlots;
    if (pSlot) {
      _pFreeSlots = _pFreeSlots->next;
    } else if (_unusedCount != 0) {
      pSlot = _pUnused;
      _pUnused += _slotSize;
      --_unusedCount;
    } else {
      return TakeSlotOfNewBlock(iBlockSize);
    }
    ++_liveCount;
    return pSlot;
  }
  /// Returns the slot of a destroyed element.
  void GiveBack(void* ipSlot) {
    if (--_liveCount == 0) {
      FreeBlocksFrom(1);
      return;
    }
    _pFreeSlots = ::new (ipSlot) FreeSlot{_pFreeSlots};
  }
  /// Frees the block kept for reuse when no element is live.
  void Trim();

  const VyrMetaObject& GetMetaObject() const { return _meta; }
  std::size_t GetSlotSize() const { return _slotSize; }
  int GetLiveCount() const { return _liveCount; }
  int GetBlockCount() const { return static_cast<int>(_blocks.size()); }
  /// Slots available in the blocks held, used or not.
  int GetCapacity() const { return _capacity; }

private:
  struct Block {
    void* storage;
    std::size_t slotCount;
    std::size_t bytes;  // of the storage, which may hold more than the slots
  };
  // The first slot of a new block: the slow road of TakeSlot.
  void* TakeSlotOfNewBlock(int iBlockSize);
  // Frees the blocks from iFirst on and makes the rest wholly unused.
  void FreeBlocksFrom(std::size_t iFirst);
  void UseBlock(const Block& iBlock);

  const VyrMetaObject& _meta;
  std::size_t _slotSize;
  std::size_t _slotAlign;
  std::vector<Block> _blocks;
  struct FreeSlot {
    FreeSlot* next;
  };
  FreeSlot* _pFreeSlots = nullptr;  // handed back, reused first
  unsigned char* _pUnused = nullptr;   // the untouched part of the last block
  std::size_t _unusedCount = 0;
  int _liveCount = 0;
  int _capacity = 0;
};

/// Told of every element the factory is about to make on the calling
/// thread, and of the segment storage a copied path is about to take. A host budgets the model with it; tests make allocations
/// fail with it.
class VyrPrtEltFactoryObserver {
public:
  virtual ~VyrPrtEltFactoryObserver() = default;
  /// Called before an object of iMeta's class, iBytes large, is made;
  /// false makes the factory answer null, as when memory runs out.
  virtual bool BeforeCreate(const VyrMetaObject& iMeta, std::size_t iBytes) = 0;
};

/// Makes print-model elements, by class name or by type, from one pool per
/// class. An element is valid while anything holds a reference; when the
/// last one goes its slot returns to the pool.
class VyrPrtEltFactory {
public:
  static constexpr int kDefaultBlockSize = 64;

  /// The factory of the process. It is never destroyed, so elements that
  /// outlive static destruction still have somewhere to return to.
  static VyrPrtEltFactory& Get() {
    // Read on every element made and let go: a plain load once it exists.
    if (VyrPrtEltFactory* pKnown = sKnown.load(std::memory_order_acquire)) return *pKnown;
    return Make();
  }

  /// Slots added when a pool runs out; kDefaultBlockSize at start. The
  /// value is kept as given; below 1 a pool grows by one slot.
  void SetBlockSize(int iBlockSize) { _blockSize = iBlockSize; }
  int GetBlockSize() const { return _blockSize; }

  /// A new element of the named class (one reference, held by the handle),
  /// or null for a name the factory cannot make.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> CreateElement(std::string_view iClassName);
  /// The same for a class given by its meta object, without a name lookup.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> CreateElement(const VyrMetaObject& iMeta);

  /// The observer of the calling thread (null: none), and setting it;
  /// SetObserver answers the previous one so that observers can chain.
  static VyrPrtEltFactoryObserver* GetObserver() { return tObserver; }
  static VyrPrtEltFactoryObserver* SetObserver(VyrPrtEltFactoryObserver* ipObserver) {
    VyrPrtEltFactoryObserver* pPrevious = tObserver;
    tObserver = ipObserver;
    return pPrevious;
  }

  /// A new element of class T, or null when memory runs
  /// out or the thread's observer refuses it.
  template <class T>
  VyrSmartPtr<T> Create() {
    static_assert(std::is_base_of_v<VyrPrtPooledObject, T>);
    VyrPrtEltFactoryObserver* pObserver = tObserver;
    if (pObserver && !pObserver->BeforeCreate(T::MetaObject(), sizeof(T))) return nullptr;
    const KnownPool& rKnown = PoolOf<T>();
    VyrPrtEltPool* pPool = rKnown.pool;
    void* pSlot = pPool ? pPool->TakeSlot(_blockSize) : nullptr;
    if (!pSlot) return nullptr;
    // Should the constructor throw (no memory), the slot goes back.
    struct SlotGuard {
      VyrPrtEltPool* pool;
      void* slot;
      ~SlotGuard() { if (slot) pool->GiveBack(slot); }
    } guard{pPool, pSlot};
    T* pElt = ::new (pSlot) T();
    guard.slot = nullptr;
    pElt->_pool = rKnown.tag;
    pElt->_startsSlot = static_cast<void*>(static_cast<VyrPrtPooledObject*>(pElt)) == pSlot;
    return VyrSmartPtr<T>::Adopt(pElt);
  }

  /// Frees the blocks the empty pools keep for reuse and those of the
  /// block cache.
  void TrimPools();

  /// The pool of a class, or null when none was made yet.
  const VyrPrtEltPool* FindPool(std::string_view iClassName) const;
  /// The pool of the class with that id, or null.
  VyrPrtEltPool* PoolOfClass(std::uint32_t iClassId) const {
    return iClassId < _pools.size() ? _pools[iClassId].get() : nullptr;
  }

private:
  VyrPrtEltFactory() = default;
  static VyrPrtEltFactory& Make();
  static inline std::atomic<VyrPrtEltFactory*> sKnown{nullptr};
  static inline thread_local VyrPrtEltFactoryObserver* tObserver = nullptr;
  VyrPrtEltPool* PoolFor(const VyrMetaObject& iMeta, std::size_t iSize, std::size_t iAlign);
  // The pool of a class and the tag its objects carry to find it again.
  struct KnownPool {
    VyrPrtEltPool* pool;
    unsigned char tag;
  };
  // The pool of T, found once: pools live as long as the factory.
  template <class T>
  const KnownPool& PoolOf() {
    static KnownPool known{nullptr, 0};
    if (!known.pool) {
      known.pool = PoolFor(T::MetaObject(), sizeof(T), alignof(T));
      const std::uint32_t classId = T::MetaObject().ClassId();
      known.tag = classId + 1 < VyrPrtPooledObject::kPoolOfClass ? static_cast<unsigned char>(classId + 1)
                                                                 : VyrPrtPooledObject::kPoolOfClass;
    }
    return known;
  }

  int _blockSize = kDefaultBlockSize;
  std::vector<std::unique_ptr<VyrPrtEltPool>> _pools;  // indexed by class id
};
