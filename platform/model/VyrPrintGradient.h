#pragma once
// The print gradient records that stroke and fill bundles carry: the
// geometry, spread, matrix and stops of one linear or radial gradient.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "../core/VyrObject.h"
#include "../math/VyrMath.h"

/// One colour stop of a print gradient. A fresh stop is opaque black at
/// offset 0; every field is in 0..1.
struct VyrPrintGradientStop {
  float offset = 0.0f;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float opacity = 1.0f;

  bool operator==(const VyrPrintGradientStop&) const = default;
};

/// The stops of a print gradient, in order. The first few sit inside the
/// list itself: most gradients have two or three stops, so a record and
/// its stops are one allocation, not two.
class VyrPrintGradientStops {
public:
  static constexpr std::size_t kInlineCount = 4;

  bool empty() const { return _size == 0; }
  std::size_t size() const { return _size; }
  const VyrPrintGradientStop* begin() const { return data(); }
  const VyrPrintGradientStop* end() const { return data() + _size; }
  VyrPrintGradientStop* begin() { return data(); }
  VyrPrintGradientStop* end() { return data() + _size; }
  const VyrPrintGradientStop& operator[](std::size_t i) const { return data()[i]; }
  VyrPrintGradientStop& operator[](std::size_t i) { return data()[i]; }
  const VyrPrintGradientStop& back() const { return data()[_size - 1]; }
  VyrPrintGradientStop& back() { return data()[_size - 1]; }

  /// Makes room for iCount stops; within the inline count nothing is
  /// allocated.
  void reserve(std::size_t iCount) {
    if (iCount <= kInlineCount && _heap.empty()) return;
    Spill(iCount);
  }
  // The inline case is a test and a store; the rest is out of line.
  void push_back(const VyrPrintGradientStop& iStop) {
    if (_size < kInlineCount && _heap.empty()) {
      _inline[_size++] = iStop;
      return;
    }
    PushToHeap(iStop);
  }
  void clear() {
    _heap.clear();
    _size = 0;
  }

  bool operator==(std::span<const VyrPrintGradientStop> iOther) const {
    return std::ranges::equal(std::span<const VyrPrintGradientStop>(data(), _size), iOther);
  }
  bool operator==(const VyrPrintGradientStops& iOther) const {
    return *this == std::span<const VyrPrintGradientStop>(iOther.data(), iOther._size);
  }

private:
  // Once the stops outgrow the inline ones they all live in _heap.
  bool OnHeap() const { return !_heap.empty(); }
  const VyrPrintGradientStop* data() const { return OnHeap() ? _heap.data() : _inline.data(); }
  VyrPrintGradientStop* data() { return OnHeap() ? _heap.data() : _inline.data(); }
  [[gnu::noinline]] void PushToHeap(const VyrPrintGradientStop& iStop) {
    if (_heap.empty()) Spill(kInlineCount * 2);
    _heap.push_back(iStop);
    ++_size;
  }
  void Spill(std::size_t iCapacity) {
    if (!OnHeap()) {
      _heap.reserve(std::max(iCapacity, _size));
      _heap.assign(_inline.begin(), _inline.begin() + static_cast<std::ptrdiff_t>(_size));
    } else {
      _heap.reserve(iCapacity);
    }
  }

  std::array<VyrPrintGradientStop, kInlineCount> _inline{};
  std::vector<VyrPrintGradientStop> _heap;
  std::size_t _size = 0;
};

/// A point of a print gradient, in single precision.
struct VyrPrintGradientPoint {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const VyrPrintGradientPoint&) const = default;
};

/// A print gradient record, reference counted: its spread (0 pad,
/// 1 reflect, 2 repeat), its stops in order, the matrix from gradient space
/// to user space and two points (the linear start and end, or the radial
/// centre and focal point). The concrete records add their kind's data.
class VyrPrintGradient : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrintGradient)
public:
  static constexpr int kSpreadPad = 0, kSpreadReflect = 1, kSpreadRepeat = 2;

  /// Copies the values of iOther; a record of another kind gives its common
  /// part only. Answers false (nothing copied) for the record itself.
  virtual bool Assign(const VyrPrintGradient& iOther);
  /// A new record of the same kind and values, with one reference.
  virtual VyrSmartPtr<VyrPrintGradient> Clone() const = 0;
  /// Equal kind and values.
  virtual bool Equals(const VyrPrintGradient& iOther) const;

  /// A spread value outside 0..2 reads as pad.
  static int NormalisedSpread(int iSpread);

  int spread = kSpreadPad;
  VyrPrintGradientStops stops;
  VyrMath3x3Matrix matrix;
  VyrPrintGradientPoint first;
  VyrPrintGradientPoint second;
  /// True while the points and the matrix are in the unit box of the
  /// element to be painted (y down): the interpreter maps such a record
  /// into that element's user space once the element's geometry is known,
  /// so every record a drawn shape carries is in user space.
  bool boundingBoxUnits = false;

protected:
  VyrPrintGradient() = default;
  VyrPrintGradient(const VyrPrintGradient& iOther) = default;
  ~VyrPrintGradient() override = default;
};

/// A linear print gradient: from the first point to the second.
class VyrPrintGradientLinear : public VyrPrintGradient {
  VYR_DECLARE_CLASS(VyrPrintGradientLinear)
public:
  VyrPrintGradientLinear() = default;
  VyrSmartPtr<VyrPrintGradient> Clone() const override;
};

/// A radial print gradient: the circle of the radius about the first point
/// (the centre), the colours starting at the second (the focal point).
class VyrPrintGradientRadial : public VyrPrintGradient {
  VYR_DECLARE_CLASS(VyrPrintGradientRadial)
public:
  VyrPrintGradientRadial() = default;
  bool Assign(const VyrPrintGradient& iOther) override;
  VyrSmartPtr<VyrPrintGradient> Clone() const override;
  bool Equals(const VyrPrintGradient& iOther) const override;

  float radius = 0.0f;
};
