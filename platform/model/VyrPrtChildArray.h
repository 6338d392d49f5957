#pragma once
// The children of a container element.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "../core/VyrCheck.h"
#include "../core/VyrObject.h"
#include "VyrPrtBlockCache.h"

class VyrPrtGraphicPrimitiveElt;

/// The ordered children of a container, each held by reference. The first
/// kInline handles live inside the container, so the many groups with one or
/// two children allocate nothing for them; longer lists move to the heap,
/// doubling, large ones through the block cache. Handles are one pointer
/// wide and are moved between stores as plain bytes.
class VyrPrtChildArray {
public:
  using Handle = VyrSmartPtr<VyrPrtGraphicPrimitiveElt>;
  static constexpr std::uint32_t kInline = 2;

  VyrPrtChildArray() = default;
  VyrPrtChildArray(std::initializer_list<Handle> iChildren) {
    for (const Handle& sChild : iChildren) push_back(sChild);
  }
  VyrPrtChildArray(const VyrPrtChildArray& iOther) {
    for (const Handle& sChild : iOther) push_back(sChild);
  }
  VyrPrtChildArray& operator=(const VyrPrtChildArray& iOther) {
    if (this != &iOther) {
      VyrPrtChildArray copy(iOther);
      swap(copy);
    }
    return *this;
  }
  ~VyrPrtChildArray() { clear(); FreeHeap(); }

  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  const Handle* begin() const { return data(); }
  const Handle* end() const { return data() + _size; }
  const Handle& operator[](std::size_t iIndex) const { return data()[iIndex]; }

  /// Appends a handle on ipChild (taking a reference); false when memory
  /// runs out, nothing appended.
  bool emplace_back(VyrPrtGraphicPrimitiveElt* ipChild) {
    if (_size == _capacity && !Grow()) return false;
    ::new (static_cast<void*>(data() + _size)) Handle(ipChild);
    ++_size;
    return true;
  }
  bool push_back(const Handle& iChild) { return emplace_back(iChild.Get()); }
  /// Drops the handle at iIndex (below size()); the later ones move up.
  void erase(std::size_t iIndex) {
    Handle* pHandles = data();
    // Released once the array is whole again: the element's teardown may
    // reach back here.
    const Handle sTaken = pHandles[iIndex];
    pHandles[iIndex].~Handle();
    std::memmove(static_cast<void*>(pHandles + iIndex), static_cast<const void*>(pHandles + iIndex + 1),
                 (_size - iIndex - 1) * sizeof(Handle));
    --_size;
  }
  /// Drops every handle, first first, after handing its element to
  /// iBefore; the storage is kept.
  template <class Before>
  void clear(Before iBefore) {
    Handle* pHandles = data();
    const std::uint32_t count = _size;
    _size = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      iBefore(pHandles[i].Get());
      pHandles[i].~Handle();
    }
  }
  /// Drops every handle, first first; the storage is kept.
  void clear() {
    Handle* pHandles = data();
    const std::uint32_t count = _size;
    _size = 0;
    for (std::uint32_t i = 0; i < count; ++i) pHandles[i].~Handle();
  }
  void swap(VyrPrtChildArray& ioOther) noexcept {
    unsigned char bytes[sizeof(VyrPrtChildArray)];
    std::memcpy(bytes, static_cast<void*>(this), sizeof bytes);
    std::memcpy(static_cast<void*>(this), static_cast<void*>(&ioOther), sizeof bytes);
    std::memcpy(static_cast<void*>(&ioOther), bytes, sizeof bytes);
  }

private:
  bool OnHeap() const { return _capacity > kInline; }
  Handle* data() { return OnHeap() ? _store.heap : reinterpret_cast<Handle*>(_store.local); }
  const Handle* data() const {
    return OnHeap() ? _store.heap : reinterpret_cast<const Handle*>(_store.local);
  }
  // Storage this large comes from the block cache and goes back to it.
  static bool Cached(std::size_t iBytes) { return iBytes >= VyrPrtBlockCache::kSmallestKept; }
  // Not inlined: appending then saves no registers for the rare growth.
  [[gnu::noinline]] bool Grow() {
    std::size_t bytes = std::size_t{_capacity} * 2 * sizeof(Handle);
    void* pStorage = Cached(bytes) ? VyrPrtBlockCache::Get().Take(bytes, bytes) : ::operator new(bytes, std::nothrow);
    if (!VYR_CHECK(pStorage)) return false;
    auto* pHeap = static_cast<Handle*>(pStorage);
    std::memcpy(static_cast<void*>(pHeap), static_cast<const void*>(data()), _size * sizeof(Handle));
    FreeHeap();
    _store.heap = pHeap;
    _capacity = static_cast<std::uint32_t>(bytes / sizeof(Handle));
    return true;
  }
  void FreeHeap() {
    if (OnHeap()) {
      const std::size_t bytes = std::size_t{_capacity} * sizeof(Handle);
      if (Cached(bytes))
        VyrPrtBlockCache::Get().GiveBack(_store.heap, bytes);
      else
        ::operator delete(_store.heap);
    }
    _capacity = kInline;
  }

  union Store {
    alignas(Handle) unsigned char local[kInline * sizeof(Handle)];
    Handle* heap;
  } _store{};
  std::uint32_t _size = 0;
  std::uint32_t _capacity = kInline;
};
