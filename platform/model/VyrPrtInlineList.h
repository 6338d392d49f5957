#pragma once
// A short list of plain values kept inside its owner.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

/// A list of trivially copyable values that holds up to N of them in place
/// and moves to the heap only when it grows past N, so that copying a bundle
/// with a short list (a dash pattern, an opacity's waiting factors) makes no
/// allocation.
template <class T, std::size_t N>
class VyrPrtInlineList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
  VyrPrtInlineList() = default;
  VyrPrtInlineList(const VyrPrtInlineList& iOther) {
    if (iOther.OnHeap())
      Assign(iOther._store.heap, iOther._size);
    else
      CopyInline(iOther);
  }
  VyrPrtInlineList(VyrPrtInlineList&& ioOther) noexcept { TakeFrom(ioOther); }
  VyrPrtInlineList& operator=(const VyrPrtInlineList& iOther) {
    if (this == &iOther) return *this;
    if (!iOther.OnHeap() && !OnHeap())
      CopyInline(iOther);
    else
      Assign(iOther.data(), iOther._size);
    return *this;
  }
  VyrPrtInlineList& operator=(VyrPrtInlineList&& ioOther) noexcept {
    if (this != &ioOther) {
      FreeHeap();
      TakeFrom(ioOther);
    }
    return *this;
  }
  ~VyrPrtInlineList() { FreeHeap(); }

  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  const T* data() const { return OnHeap() ? _store.heap : _store.local; }
  T* data() { return OnHeap() ? _store.heap : _store.local; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + _size; }
  const T& operator[](std::size_t iIndex) const { return data()[iIndex]; }
  T& operator[](std::size_t iIndex) { return data()[iIndex]; }

  void clear() { _size = 0; }
  /// Replaces the contents with iCount values (ipValues may be null when
  /// iCount is 0).
  void Assign(const T* ipValues, std::size_t iCount) {
    Reserve(iCount);
    if (iCount) std::memmove(data(), ipValues, iCount * sizeof(T));
    _size = static_cast<std::uint32_t>(iCount);
  }
  /// Replaces the contents with iCount copies of iValue.
  void AssignFilled(std::size_t iCount, const T& iValue) {
    _size = 0;
    Reserve(iCount);
    T* pValues = data();
    for (std::size_t i = 0; i < iCount; ++i) pValues[i] = iValue;
    _size = static_cast<std::uint32_t>(iCount);
  }
  /// Appends iCount values, which must not lie in this list.
  void Append(const T* ipValues, std::size_t iCount) {
    if (iCount == 0) return;
    Reserve(_size + iCount);
    std::memcpy(data() + _size, ipValues, iCount * sizeof(T));
    _size += static_cast<std::uint32_t>(iCount);
  }
  void push_back(const T& iValue) {
    if (_size == _capacity) Reserve(static_cast<std::size_t>(_capacity) * 2);
    data()[_size++] = iValue;
  }

  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const VyrPrtInlineList& iLeft, const VyrPrtInlineList& iRight) {
    return Equal(iLeft, iRight.begin(), iRight.size());
  }
  friend bool operator==(const VyrPrtInlineList& iLeft, const std::vector<T>& iRight) {
    return Equal(iLeft, iRight.data(), iRight.size());
  }

private:
  bool OnHeap() const { return _capacity > N; }
  static bool Equal(const VyrPrtInlineList& iLeft, const T* ipRight, std::size_t iCount) {
    if (iLeft._size != iCount) return false;
    for (std::size_t i = 0; i < iCount; ++i)
      if (!(iLeft.data()[i] == ipRight[i])) return false;
    return true;
  }
  void Reserve(std::size_t iCount) {
    if (iCount <= _capacity) return;
    T* pHeap = new T[iCount];
    if (_size) std::memcpy(pHeap, data(), _size * sizeof(T));
    FreeHeap();
    _store.heap = pHeap;
    _capacity = static_cast<std::uint32_t>(iCount);
  }
  void FreeHeap() {
    if (OnHeap()) delete[] _store.heap;
    _capacity = N;
  }
  // Both lists in place: the whole room is copied, a few words, without
  // a call or a test of the count.
  void CopyInline(const VyrPrtInlineList& iOther) {
    _store = iOther._store;
    _size = iOther._size;
  }
  void TakeFrom(VyrPrtInlineList& ioOther) {
    _store = ioOther._store;
    _size = ioOther._size;
    _capacity = ioOther._capacity;
    ioOther._size = 0;
    ioOther._capacity = N;
  }

  union Store {
    T local[N];
    T* heap;
  } _store{};
  std::uint32_t _size = 0;
  std::uint32_t _capacity = N;
};
