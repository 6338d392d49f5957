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

class VyrPrtEltFactory;

/// Raw storage for the elements of one class, grown in blocks: an arena
/// whose slots are handed out in address order. Slots of destroyed elements
/// are reused first (they hold the free list themselves, so a slot costs
/// nothing beyond its bytes); when the last element of the pool goes, the
/// blocks are freed at once but the first, which is kept for the next model
/// (so a host interpreting one small document after another allocates no
/// block per class each time) until Trim. Blocks come from and go back to
/// the thread's VyrPrtBlockCache.
///
/// A pool of a factory belongs to the thread that owns the factory and
/// takes no lock. A slot given back on another thread goes onto a list of
/// returned slots (one atomic exchange), which the owner takes over the next
/// time it runs out of slots. A pool made on its own has no owner: it is
/// used on one thread only.
class VyrPrtEltPool {
public:
  VyrPrtEltPool(const VyrMetaObject& iMeta, std::size_t iSlotSize, std::size_t iSlotAlign,
                VyrPrtEltFactory* ipOwner = nullptr);
  /// A pool of records that are no registered class (an element's notes);
  /// its meta object is that of the base of every object.
  VyrPrtEltPool(std::size_t iSlotSize, std::size_t iSlotAlign, VyrPrtEltFactory* ipOwner = nullptr);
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
  /// Returns the slot of a destroyed element, on any thread.
  void GiveBack(void* ipSlot) {
    if (_pOwner && _pOwner != tOwnedFactory) {
      GiveBackFromElsewhere(ipSlot);
      return;
    }
    if (--_liveCount == 0) {
      FreeBlocksFrom(1);
      return;
    }
    _pFreeSlots = ::new (ipSlot) FreeSlot{_pFreeSlots};
  }
  /// Takes back the slots other threads returned, then frees the block
  /// kept for reuse when no element is live.
  void Trim();
  /// Takes back the slots other threads returned; true when there were any.
  bool TakeReturnedSlots();

  const VyrMetaObject& GetMetaObject() const { return _meta; }
  std::size_t GetSlotSize() const { return _slotSize; }
  int GetLiveCount() const { return _liveCount; }
  int GetBlockCount() const { return static_cast<int>(_blocks.size()); }
  /// Slots available in the blocks held, used or not.
  int GetCapacity() const { return _capacity; }

private:
  friend class VyrPrtEltFactory;
  struct Block {
    void* storage;
    std::size_t slotCount;
    std::size_t bytes;  // of the storage, which may hold more than the slots
  };
  // The factory the calling thread owns, or null.
  static inline thread_local const VyrPrtEltFactory* tOwnedFactory = nullptr;
  void GiveBackFromElsewhere(void* ipSlot);
  // The owner's block cache, or the thread's for a pool on its own.
  VyrPrtBlockCache& Cache();
  // The first slot of a new block: the slow road of TakeSlot.
  void* TakeSlotOfNewBlock(int iBlockSize);
  // Frees the blocks from iFirst on and makes the rest wholly unused.
  void FreeBlocksFrom(std::size_t iFirst);
  void UseBlock(const Block& iBlock);

  const VyrMetaObject& _meta;
  std::size_t _slotSize;
  std::size_t _slotAlign;
  VyrPrtEltFactory* _pOwner;
  std::vector<Block> _blocks;
  struct FreeSlot {
    FreeSlot* next;
  };
  FreeSlot* _pFreeSlots = nullptr;  // handed back, reused first
  std::atomic<FreeSlot*> _pReturned{nullptr};  // given back on other threads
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
///
/// Each thread has a factory of its own, so threads interpreting their own
/// documents make and let go of elements without a lock. An element let go
/// on another thread finds its way back to the factory that made it. When
/// a thread ends, its factory (with whatever elements of it still live) is
/// kept for the next thread that needs one; factories are never destroyed,
/// so elements that outlive static destruction still have somewhere to
/// return to.
class VyrPrtEltFactory {
public:
  static constexpr int kDefaultBlockSize = 64;

  /// The factory of the calling thread.
  static VyrPrtEltFactory& Get() {
    // Read on every element made: a thread-local load once it exists.
    if (VyrPrtEltFactory* pOwned = tOwned) return *pOwned;
    return Adopt();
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
    const std::uint32_t classId = T::MetaObject().ClassId();
    VyrPrtEltPool* pPool = classId < kMaxClasses ? _pools[classId].load(std::memory_order_relaxed) : nullptr;
    if (!pPool) {
      // A factory past the numbered ones, or a class past the table, makes
      // its elements with new.
      if (_home == 0 || classId >= kMaxClasses) return MakeUnpooled<T>();
      pPool = PoolFor(T::MetaObject(), sizeof(T), alignof(T));
      if (!pPool) return nullptr;
    }
    void* pSlot = pPool->TakeSlot(_blockSize);
    if (!pSlot) return nullptr;
    // Should the constructor throw (no memory), the slot goes back.
    struct SlotGuard {
      VyrPrtEltPool* pool;
      void* slot;
      ~SlotGuard() { if (slot) pool->GiveBack(slot); }
    } guard{pPool, pSlot};
    T* pElt = ::new (pSlot) T();
    guard.slot = nullptr;
    pElt->_pool = classId + 1 < VyrPrtPooledObject::kPoolOfClass ? static_cast<unsigned char>(classId + 1)
                                                                 : VyrPrtPooledObject::kPoolOfClass;
    pElt->_home = _home;
    pElt->_startsSlot = static_cast<void*>(static_cast<VyrPrtPooledObject*>(pElt)) == pSlot;
    return VyrSmartPtr<T>::Adopt(pElt);
  }

  /// The pool of the thread's records of type R (notes, attribute
  /// bundles); the records keep it to find their way back.
  template <class R>
  VyrPrtEltPool* RecordPool() {
    static const std::size_t kind = NextRecordKind();
    return RecordPool(kind, sizeof(R), alignof(R));
  }

  /// Frees the blocks the empty pools keep for reuse and those of the
  /// block cache, after taking back what other threads returned.
  void TrimPools();
  /// TrimPools for the calling thread's factory and for every factory no
  /// thread owns now.
  static void TrimAllUnowned();

  /// The cache of large blocks of this factory's thread.
  VyrPrtBlockCache& BlockCache() { return _cache; }

  /// The pool of a class, or null when none was made yet.
  const VyrPrtEltPool* FindPool(std::string_view iClassName) const;
  /// The pool of the class with that id, or null.
  VyrPrtEltPool* PoolOfClass(std::uint32_t iClassId) const {
    return iClassId < kMaxClasses ? _pools[iClassId].load(std::memory_order_relaxed) : nullptr;
  }
  /// The factory of a home number an element carries (0: none).
  static VyrPrtEltFactory* OfHome(std::uint16_t iHome) {
    return iHome < kMaxHomes ? sHomes[iHome].load(std::memory_order_acquire) : nullptr;
  }

private:
  friend struct VyrPrtEltFactoryRelease;
  static constexpr std::size_t kMaxClasses = 256;
  static constexpr std::size_t kMaxRecordKinds = 16;
  // Factories numbered past this make their elements with new.
  static constexpr std::size_t kMaxHomes = 4096;
  static inline std::atomic<VyrPrtEltFactory*> sHomes[kMaxHomes] = {};

  explicit VyrPrtEltFactory(std::uint16_t iHome) : _home(iHome) {}
  // Gives the calling thread a factory: one no thread owns, else a new one.
  static VyrPrtEltFactory& Adopt();
  // Called when the owning thread ends.
  void Release();
  static std::size_t NextRecordKind();
  VyrPrtEltPool* RecordPool(std::size_t iKind, std::size_t iSize, std::size_t iAlign);
  VyrPrtEltPool* PoolFor(const VyrMetaObject& iMeta, std::size_t iSize, std::size_t iAlign);
  template <class T>
  static VyrSmartPtr<T> MakeUnpooled() {
    T* pElt = new (std::nothrow) T();
    return pElt ? VyrSmartPtr<T>::Adopt(pElt) : nullptr;
  }

  static inline thread_local VyrPrtEltFactory* tOwned = nullptr;
  static inline thread_local VyrPrtEltFactoryObserver* tObserver = nullptr;

  const std::uint16_t _home;  // its number in the table of homes, 0 for none
  int _blockSize = kDefaultBlockSize;
  // Indexed by class id; written by the owner only, read by any thread
  // that lets an element go.
  std::atomic<VyrPrtEltPool*> _pools[kMaxClasses] = {};
  std::unique_ptr<VyrPrtEltPool> _ownedPools[kMaxClasses];
  std::unique_ptr<VyrPrtEltPool> _recordPools[kMaxRecordKinds];
  VyrPrtBlockCache _cache;
};
