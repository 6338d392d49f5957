#pragma once
// The print gradient records that stroke and fill bundles carry: the
// geometry, spread, matrix and stops of one linear or radial gradient.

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
  std::vector<VyrPrintGradientStop> stops;
  VyrMath3x3Matrix matrix;
  VyrPrintGradientPoint first;
  VyrPrintGradientPoint second;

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
