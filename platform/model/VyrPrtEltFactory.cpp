/*
 * Hands out and takes back the storage of print-model elements, and makes elements from a class
 * name or a meta object. A create request goes through a table of makers to Create, which takes a
 * slot from the pool of that class; Destroy later runs the destructor and returns the slot. Pools
 * sit in _pools, indexed by class id, and take their blocks from the process-wide block cache.
 * Both lookup tables are built on first use from kMakers, so a class not listed there cannot be
 * made by name or meta object.
 */
#include "VyrPrtEltFactory.h"

#include <algorithm>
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

VyrPrtEltPool::VyrPrtEltPool(const VyrMetaObject& iMeta, std::size_t iSlotSize, std::size_t iSlotAlign)
    : _meta(iMeta), _slotSize(iSlotSize), _slotAlign(iSlotAlign) {}

VyrPrtEltPool::VyrPrtEltPool(std::size_t iSlotSize, std::size_t iSlotAlign)
    : VyrPrtEltPool(VyrBaseUnknown::MetaObject(), iSlotSize, iSlotAlign) {}

VyrPrtEltPool::~VyrPrtEltPool() { FreeBlocksFrom(0); }

// Runs when both the free list and the untouched slots are used up, since UseBlock overwrites
// _pUnused and _unusedCount and would otherwise lose slots. With a block size of 64 and 48-byte
// slots it asks for 3072 bytes, adds 64 to the capacity, hands out the slot at offset 0 and leaves
// 63 unused. A block size of 0 or less gives a block of one slot.
void* VyrPrtEltPool::TakeSlotOfNewBlock(int iBlockSize) {
  const std::size_t slotCount = static_cast<std::size_t>(std::max(iBlockSize, 1));
  if (!VYR_CHECK(_slotAlign <= VyrPrtBlockCache::kBlockAlign)) return nullptr;
  // Room first: once the block is taken nothing below may fail.
  _blocks.reserve(_blocks.size() + 1);
  std::size_t bytes = 0;
  void* pBlock = VyrPrtBlockCache::Get().Take(slotCount * _slotSize, bytes);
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

void VyrPrtEltPool::Trim() {
  if (_liveCount == 0) FreeBlocksFrom(0);
}

void VyrPrtEltPool::UseBlock(const Block& iBlock) {
  _pUnused = static_cast<unsigned char*>(iBlock.storage);
  _unusedCount = iBlock.slotCount;
}

// Gives back storage and runs no destructors, so no element may still be in use, not even in the
// blocks that stay: the first of them is handed out again from its start.
void VyrPrtEltPool::FreeBlocksFrom(std::size_t iFirst) {
  for (std::size_t i = iFirst; i < _blocks.size(); ++i) {
    VyrPrtBlockCache::Get().GiveBack(_blocks[i].storage, _blocks[i].bytes);
    _capacity -= static_cast<int>(_blocks[i].slotCount);
  }
  if (iFirst < _blocks.size()) _blocks.resize(iFirst);
  // Free slots link through the blocks themselves, so the list may point into storage just given
  // back.
  _pFreeSlots = nullptr;
  _pUnused = nullptr;
  _unusedCount = 0;
  if (!_blocks.empty()) UseBlock(_blocks.front());
}

// A tag below kPoolOfClass is the class id plus 1, so tag 5 means class 4; kPoolOfClass itself
// stands for ids too large for the tag and asks ClassId(). An object with tag 0, or whose class
// has no pool, is deleted.
void VyrPrtPooledObject::Destroy() const {
  VyrPrtEltPool* pPool = nullptr;
  if (_pool != 0)
    pPool = VyrPrtEltFactory::Get().PoolOfClass(_pool != kPoolOfClass ? _pool - 1u : ClassId());
  if (!pPool) {
    delete this;
    return;
  }
  // The slot starts where the complete object does.
  void* pStorage = _startsSlot ? const_cast<VyrPrtPooledObject*>(this)
                               : const_cast<void*>(dynamic_cast<const void*>(this));
  // The pool and the slot address are found before this, because ClassId() and dynamic_cast need
  // the object still alive.
  this->~VyrPrtPooledObject();
  pPool->GiveBack(pStorage);
}

VyrPrtEltFactory& VyrPrtEltFactory::Make() {
  // Never destroyed: pools must outlive every element, static ones included.
  static VyrPrtEltFactory* pFactory = new VyrPrtEltFactory();
  // Pairs with the acquire load in Get, so a thread that sees the pointer also sees the finished
  // factory.
  sKnown.store(pFactory, std::memory_order_release);
  return *pFactory;
}

VyrPrtEltPool* VyrPrtEltFactory::PoolFor(const VyrMetaObject& iMeta, std::size_t iSize, std::size_t iAlign) {
  const std::size_t index = iMeta.ClassId();
  // Ids may arrive in any order: id 7 grows a table of 3 to 8, leaving nulls between. Pools are
  // held by pointer, so those cached by PoolOf stay put when the table moves.
  if (index >= _pools.size()) _pools.resize(index + 1);
  std::unique_ptr<VyrPrtEltPool>& rPool = _pools[index];
  if (!rPool) rPool = std::make_unique<VyrPrtEltPool>(iMeta, iSize, iAlign);
  // A class that forgot its own meta object would share its base's pool.
  if (!VYR_CHECK(rPool->GetSlotSize() == iSize)) return nullptr;
  return rPool.get();
}

void VyrPrtEltFactory::TrimPools() {
  for (const std::unique_ptr<VyrPrtEltPool>& rPool : _pools)
    if (rPool) rPool->Trim();
  // Comes last, because trimmed pools hand their blocks to this cache.
  VyrPrtBlockCache::Get().Clear();
}

const VyrPrtEltPool* VyrPrtEltFactory::FindPool(std::string_view iClassName) const {
  const VyrMetaObject* pMeta = VyrMetaObject::Find(iClassName);
  if (!pMeta || pMeta->ClassId() >= _pools.size()) return nullptr;
  return _pools[pMeta->ClassId()].get();
}

namespace {

using Maker = VyrSmartPtr<VyrPrtGraphicPrimitiveElt> (*)(VyrPrtEltFactory&);

template <class T>
VyrSmartPtr<VyrPrtGraphicPrimitiveElt> Make(VyrPrtEltFactory& ioFactory) {
  return ioFactory.Create<T>();
}

struct MakerRow {
  // A function rather than an object, so that the table is a constant and class ids are read only
  // when the lookups are built.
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
      // Ids with no maker, between those listed, stay null, which CreateElement tests for.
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
  if (id >= makers.size() || !makers[id]) return nullptr;
  return makers[id](*this);
}
