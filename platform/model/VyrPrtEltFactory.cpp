/*
 * Hands out storage for model elements from pools, one per class, with a factory for each thread
 * so that the pools need no lock. A pool cuts slots from blocks that its factory's cache supplies;
 * slots freed on another thread gather on an atomic list that the owner drains later. A destroyed
 * element finds its pool again through the home and pool numbers it carries. When a thread ends,
 * its factory is trimmed and queued, and a later thread takes it over, home number included.
 * Elements are created by class name or class id through two tables built from one list.
 */
#include "VyrPrtEltFactory.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "VyrPrtBitmapImage.h"
#include "VyrPrtContainers.h"
#include "VyrPrtEffects.h"
#include "VyrPrtGradients.h"
#include "VyrPrtMarker.h"
#include "VyrPrtFilters.h"
#include "VyrPrtPatterns.h"
#include "VyrPrtPath.h"
#include "VyrPrtShapes.h"
#include "VyrPrtText.h"

VyrPrtEltPool::VyrPrtEltPool(const VyrMetaObject& iMeta, std::size_t iSlotSize, std::size_t iSlotAlign,
                             VyrPrtEltFactory* ipOwner)
    : _meta(iMeta), _slotSize(iSlotSize), _slotAlign(iSlotAlign), _pOwner(ipOwner) {}

// Record pools have no class of their own, so the base's meta object fills the place.
VyrPrtEltPool::VyrPrtEltPool(std::size_t iSlotSize, std::size_t iSlotAlign, VyrPrtEltFactory* ipOwner)
    : VyrPrtEltPool(VyrBaseUnknown::MetaObject(), iSlotSize, iSlotAlign, ipOwner) {}

// Gives back the blocks whether or not slots are in use, so no object of the pool may be left.
VyrPrtEltPool::~VyrPrtEltPool() { FreeBlocksFrom(0); }

// The owner's cache comes first because a factory can be trimmed by a thread that does not own it.
VyrPrtBlockCache& VyrPrtEltPool::Cache() { return _pOwner ? _pOwner->BlockCache() : VyrPrtBlockCache::Get(); }

void* VyrPrtEltPool::TakeSlotOfNewBlock(int iBlockSize) {
  // Slots other threads returned come before a new block.
  if (TakeReturnedSlots() && (_pFreeSlots || _unusedCount != 0)) return TakeSlot(iBlockSize);
  // A block size of zero or less still makes a block of one slot.
  const std::size_t slotCount = static_cast<std::size_t>(std::max(iBlockSize, 1));
  if (!VYR_CHECK(_slotAlign <= VyrPrtBlockCache::kBlockAlign)) return nullptr;
  // Room first: once the block is taken nothing below may fail.
  _blocks.reserve(_blocks.size() + 1);
  // The cache may give more than was asked: for 100 slots of 400 bytes, 40,000 in all, a kept
  // block of 64,000 will do. The slot count stays 100, but the true size is recorded, since
  // GiveBack() needs it.
  std::size_t bytes = 0;
  void* pBlock = Cache().Take(slotCount * _slotSize, bytes);
  if (!VYR_CHECK(pBlock)) return nullptr;
  _blocks.push_back({pBlock, slotCount, bytes});
  _capacity += static_cast<int>(slotCount);
  UseBlock(_blocks.back());
  void* pSlot = _pUnused;
  _pUnused += _slotSize;
  --_unusedCount;
  ++_liveCount;
  return pSlot;
}

// Pushes the slot on the returned list from any thread; its object must be destroyed already, as
// the link is written over it. The live count is left alone here and drops when the owner drains
// the list.
void VyrPrtEltPool::GiveBackFromElsewhere(void* ipSlot) {
  auto* pSlot = ::new (ipSlot) FreeSlot{_pReturned.load(std::memory_order_relaxed)};
  // A failed exchange writes the current head into pSlot->next, so the loop needs no body. The
  // release order makes the links visible to the acquire in TakeReturnedSlots().
  while (!_pReturned.compare_exchange_weak(pSlot->next, pSlot, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

bool VyrPrtEltPool::TakeReturnedSlots() {
  // The whole list at once: no other thread takes from it, so a slot
  // cannot come back while the list is read.
  FreeSlot* pFirst = _pReturned.exchange(nullptr, std::memory_order_acquire);
  if (!pFirst) return false;
  int count = 1;
  FreeSlot* pLast = pFirst;
  for (; pLast->next; pLast = pLast->next) ++count;
  _liveCount -= count;
  // With nothing live, the remaining blocks start afresh, so the returned slots need no linking.
  // The first block is kept for the next elements.
  if (_liveCount == 0) {
    FreeBlocksFrom(1);
    return true;
  }
  // Puts the whole returned list in front of the free slots already there.
  pLast->next = _pFreeSlots;
  _pFreeSlots = pFirst;
  return true;
}

// Unlike draining, this lets the first block go too. A pool with a live slot keeps all its blocks.
void VyrPrtEltPool::Trim() {
  TakeReturnedSlots();
  if (_liveCount == 0) FreeBlocksFrom(0);
}

// Replaces the current run of unused slots, so none should be left in it.
void VyrPrtEltPool::UseBlock(const Block& iBlock) {
  _pUnused = static_cast<unsigned char*>(iBlock.storage);
  _unusedCount = iBlock.slotCount;
}

// Valid only while no slot is live, because the block that stays is handed out again from its
// start. With three blocks of 64 slots and iFirst 1, the capacity falls from 192 to 64, all
// unused.
void VyrPrtEltPool::FreeBlocksFrom(std::size_t iFirst) {
  for (std::size_t i = iFirst; i < _blocks.size(); ++i) {
    Cache().GiveBack(_blocks[i].storage, _blocks[i].bytes);
    _capacity -= static_cast<int>(_blocks[i].slotCount);
  }
  // Without the test, iFirst 1 on a pool with no blocks would add a blank one.
  if (iFirst < _blocks.size()) _blocks.resize(iFirst);
  // Free slots may lie in blocks just given back, so the list is dropped whole.
  _pFreeSlots = nullptr;
  _pUnused = nullptr;
  _unusedCount = 0;
  if (!_blocks.empty()) UseBlock(_blocks.front());
}

// Ends the object and returns its slot, or deletes it when it has no pool. _pool holds the pool's
// index plus one, 0 meaning none: 8 leads to class id 7. The value kPoolOfClass asks the object
// for its class id instead.
void VyrPrtPooledObject::Destroy() const {
  VyrPrtEltPool* pPool = nullptr;
  if (_pool != 0)
    if (VyrPrtEltFactory* pHome = VyrPrtEltFactory::OfHome(_home))
      pPool = pHome->PoolOfClass(_pool != kPoolOfClass ? _pool - 1u : ClassId());
  if (!pPool) {
    delete this;
    return;
  }
  // The slot starts where the complete object does.
  void* pStorage = _startsSlot ? const_cast<VyrPrtPooledObject*>(this)
                               : const_cast<void*>(dynamic_cast<const void*>(this));
  // The pool and the slot's start are worked out before this, since the members and the dynamic
  // type are gone afterwards.
  this->~VyrPrtPooledObject();
  pPool->GiveBack(pStorage);
}

namespace {

// The factories made so far. Never destroyed: the pools must outlive every
// element, static ones included.
struct FactoryRegistry {
  // Guards both lists.
  std::mutex mutex;
  std::vector<VyrPrtEltFactory*> all;
  std::vector<VyrPrtEltFactory*> unowned;  // their threads ended
};

FactoryRegistry& Registry() {
  static FactoryRegistry* pRegistry = new FactoryRegistry();
  return *pRegistry;
}

enum class ThreadState : unsigned char { Fresh, Owning, Ended };
// Has no destructor, so it can still be read while the thread's other thread-local objects are
// being destroyed.
thread_local ThreadState tState = ThreadState::Fresh;

}  // namespace

// Its destructor runs at thread end. The state changes first, so that a later Adopt() on this
// thread does not set up another release.
struct VyrPrtEltFactoryRelease {
  ~VyrPrtEltFactoryRelease() {
    tState = ThreadState::Ended;
    if (VyrPrtEltFactory* pOwned = VyrPrtEltFactory::tOwned) pOwned->Release();
  }
};

// Gives the calling thread a factory, preferring one left by an ended thread. Elements still alive
// from that thread carry its home number, so they keep returning to the same pools.
VyrPrtEltFactory& VyrPrtEltFactory::Adopt() {
  FactoryRegistry& registry = Registry();
  VyrPrtEltFactory* pFactory = nullptr;
  {
    std::lock_guard lock(registry.mutex);
    if (!registry.unowned.empty()) {
      pFactory = registry.unowned.back();
      registry.unowned.pop_back();
    } else {
      // Reserved first, so that push_back() cannot throw and lose the new factory.
      registry.all.reserve(registry.all.size() + 1);
      const std::size_t number = registry.all.size() + 1;
      // Numbers start at 1, as home 0 means no entry in sHomes; factories numbered kMaxHomes or
      // more share that 0.
      const auto home = static_cast<std::uint16_t>(number < kMaxHomes ? number : 0);
      pFactory = new VyrPrtEltFactory(home);
      registry.all.push_back(pFactory);
      if (home != 0) sHomes[home].store(pFactory, std::memory_order_release);
    }
  }
  tOwned = pFactory;
  VyrPrtEltPool::tOwnedFactory = pFactory;
  // A thread that ends hands its factory on. One whose thread-local
  // objects are already going keeps the factory it takes now.
  if (tState == ThreadState::Fresh) {
    static thread_local VyrPrtEltFactoryRelease release;
    (void)release;
    tState = ThreadState::Owning;
  }
  return *pFactory;
}

// Trimming comes before queueing, because once the lock is released another thread may own this
// factory. The mutex also makes the plain pool fields visible to that thread.
void VyrPrtEltFactory::Release() {
  TrimPools();
  tOwned = nullptr;
  VyrPrtEltPool::tOwnedFactory = nullptr;
  FactoryRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.unowned.push_back(this);
}

// Relaxed order is enough, as the numbers need only be distinct.
std::size_t VyrPrtEltFactory::NextRecordKind() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Null for a kind past the table, so callers must cope without a pool. Size and alignment count
// only on the first call for a kind.
VyrPrtEltPool* VyrPrtEltFactory::RecordPool(std::size_t iKind, std::size_t iSize, std::size_t iAlign) {
  if (iKind >= kMaxRecordKinds) return nullptr;
  std::unique_ptr<VyrPrtEltPool>& rPool = _recordPools[iKind];
  if (!rPool) rPool = std::make_unique<VyrPrtEltPool>(iSize, iAlign, this);
  return rPool.get();
}

VyrPrtEltPool* VyrPrtEltFactory::PoolFor(const VyrMetaObject& iMeta, std::size_t iSize, std::size_t iAlign) {
  const std::size_t index = iMeta.ClassId();
  std::unique_ptr<VyrPrtEltPool>& rPool = _ownedPools[index];
  if (!rPool) {
    rPool = std::make_unique<VyrPrtEltPool>(iMeta, iSize, iAlign, this);
    // Published after construction, so another thread that loads the pointer with acquire order
    // sees a complete pool.
    _pools[index].store(rPool.get(), std::memory_order_release);
  }
  // A class that forgot its own meta object would share its base's pool.
  if (!VYR_CHECK(rPool->GetSlotSize() == iSize)) return nullptr;
  return rPool.get();
}

// The pools go first, since their blocks land in the cache, which is then emptied. The other order
// would leave those blocks kept.
void VyrPrtEltFactory::TrimPools() {
  for (const std::unique_ptr<VyrPrtEltPool>& rPool : _ownedPools)
    if (rPool) rPool->Trim();
  for (const std::unique_ptr<VyrPrtEltPool>& rPool : _recordPools)
    if (rPool) rPool->Trim();
  _cache.Clear();
}

void VyrPrtEltFactory::TrimAllUnowned() {
  // Done before locking: Adopt() takes the same mutex, which is not recursive, and Get() may need
  // it on a thread without a factory.
  Get().TrimPools();
  FactoryRegistry& registry = Registry();
  // Holding the lock, no thread can take one of them over meanwhile.
  std::lock_guard lock(registry.mutex);
  for (VyrPrtEltFactory* pFactory : registry.unowned) pFactory->TrimPools();
}

// Null for an unknown class name.
const VyrPrtEltPool* VyrPrtEltFactory::FindPool(std::string_view iClassName) const {
  const VyrMetaObject* pMeta = VyrMetaObject::Find(iClassName);
  return pMeta ? PoolOfClass(pMeta->ClassId()) : nullptr;
}

namespace {

using Maker = VyrSmartPtr<VyrPrtGraphicPrimitiveElt> (*)(VyrPrtEltFactory&);

template <class T>
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> Make(VyrPrtEltFactory& ioFactory) {
  return ioFactory.Create<T>();
}

struct MakerRow {
  // A function rather than the object, so the table can be constant and does not depend on the
  // order in which meta objects are initialised.
  const VyrMetaObject& (*meta)();
  Maker make;
};

// Every class the factory makes by name.
constexpr MakerRow kMakers[] = {
    {&VyrPrtImageElt::MetaObject, &Make<VyrPrtImageElt>},
    {&VyrPrtGroupElt::MetaObject, &Make<VyrPrtGroupElt>},
    {&VyrPrtDefsElt::MetaObject, &Make<VyrPrtDefsElt>},
    {&VyrPrtSymbolElt::MetaObject, &Make<VyrPrtSymbolElt>},
    {&VyrPrtMarkerElt::MetaObject, &Make<VyrPrtMarkerElt>},
    {&VyrPrtSwitchElt::MetaObject, &Make<VyrPrtSwitchElt>},
    {&VyrPrtClosedFigureRegionElt::MetaObject, &Make<VyrPrtClosedFigureRegionElt>},
    {&VyrPrtRectangleElt::MetaObject, &Make<VyrPrtRectangleElt>},
    {&VyrPrtCircleElt::MetaObject, &Make<VyrPrtCircleElt>},
    {&VyrPrtEllipseElt::MetaObject, &Make<VyrPrtEllipseElt>},
    {&VyrPrtLineElt::MetaObject, &Make<VyrPrtLineElt>},
    {&VyrPrtPolylineElt::MetaObject, &Make<VyrPrtPolylineElt>},
    {&VyrPrtPolygonElt::MetaObject, &Make<VyrPrtPolygonElt>},
    {&VyrPrtPathElt::MetaObject, &Make<VyrPrtPathElt>},
    {&VyrPrtTextElt::MetaObject, &Make<VyrPrtTextElt>},
    {&VyrPrtClipPathElt::MetaObject, &Make<VyrPrtClipPathElt>},
    {&VyrPrtMaskElt::MetaObject, &Make<VyrPrtMaskElt>},
    {&VyrPrtFilterContainerElt::MetaObject, &Make<VyrPrtFilterContainerElt>},
    {&VyrPrtLinearGradientElt::MetaObject, &Make<VyrPrtLinearGradientElt>},
    {&VyrPrtRadialGradientElt::MetaObject, &Make<VyrPrtRadialGradientElt>},
    {&VyrPrtGradientStopElt::MetaObject, &Make<VyrPrtGradientStopElt>},
    {&VyrPrtPatternElt::MetaObject, &Make<VyrPrtPatternElt>},
    {&VyrPrtFilterColorMatrixElt::MetaObject, &Make<VyrPrtFilterColorMatrixElt>},
    {&VyrPrtFilterGaussianBlurElt::MetaObject, &Make<VyrPrtFilterGaussianBlurElt>},
    {&VyrPrtFilterOffsetElt::MetaObject, &Make<VyrPrtFilterOffsetElt>},
    {&VyrPrtFilterMergeElt::MetaObject, &Make<VyrPrtFilterMergeElt>},
    {&VyrPrtFilterMergeNodeElt::MetaObject, &Make<VyrPrtFilterMergeNodeElt>},
    {&VyrPrtFilterBlendElt::MetaObject, &Make<VyrPrtFilterBlendElt>},
    {&VyrPrtFilterImageElt::MetaObject, &Make<VyrPrtFilterImageElt>},
    {&VyrPrtFilterFloodElt::MetaObject, &Make<VyrPrtFilterFloodElt>},
    {&VyrPrtFilterMorphologyElt::MetaObject, &Make<VyrPrtFilterMorphologyElt>},
    {&VyrPrtBitmapImageElt::MetaObject, &Make<VyrPrtBitmapImageElt>},
};

// Built on first use. The keys are views, so the class names must outlive the map.
const std::unordered_map<std::string_view, Maker>& MakersByName() {
  static const std::unordered_map<std::string_view, Maker> makers = [] {
    std::unordered_map<std::string_view, Maker> byName;
    for (const MakerRow& row : kMakers) byName.emplace(row.meta().ClassName(), row.make);
    return byName;
  }();
  return makers;
}

// The same makers by class id, for copies, which know their class already.
const std::vector<Maker>& MakersById() {
  static const std::vector<Maker> makers = [] {
    std::vector<Maker> byId;
    for (const MakerRow& row : kMakers) {
      const std::size_t id = row.meta().ClassId();
      // Ids need not be consecutive: with 5 and then 9, the table grows to 6 and then 10 entries,
      // null at the ids between.
      if (id >= byId.size()) byId.resize(id + 1, nullptr);
      byId[id] = row.make;
    }
    return byId;
  }();
  return makers;
}

}  // namespace

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtEltFactory::CreateElement(std::string_view iClassName) {
  const auto& makers = MakersByName();
  auto found = makers.find(iClassName);
  if (found == makers.end()) return nullptr;
  return found->second(*this);
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtEltFactory::CreateElement(const VyrMetaObject& iMeta) {
  const auto& makers = MakersById();
  const std::size_t id = iMeta.ClassId();
  // Both tests are needed: an id may lie past the table or on one of its null entries.
  if (id >= makers.size() || !makers[id]) return nullptr;
  return makers[id](*this);
}
