#pragma once
// Gradient elements of the print model: linear and radial gradients and
// their colour stops. They are definitions, kept in definition containers
// and reached through the paint that refers to them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VyrPrtEndPoints.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// One colour stop of a gradient element: an offset and a colour of four
/// components (red, green, blue, alpha), each in 0..1. Default: offset 0,
/// opaque black.
class VyrPrtGradientStopElt : public VyrPrtGraphicPrimitiveElt {
  VYR_DECLARE_CLASS(VyrPrtGradientStopElt)
public:
  VyrPrtGradientStopElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetOffset(double iOffset) { _offset = iOffset; }
  double GetOffset() const { return _offset; }
  void SetColor(double iRed, double iGreen, double iBlue, double iAlpha);
  void GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const;

private:
  double _offset = 0.0;
  double _color[4] = {0.0, 0.0, 0.0, 1.0};
};

/// The stops of a gradient element in the order they were added, each held
/// by reference. Two of them sit inside the list, which takes no more room
/// than a vector (an element's size is charged to the model budget): most
/// gradients have two stops, and then the list allocates nothing.
class VyrPrtGradientStopList {
public:
  using Stop = VyrSmartPtr<VyrPrtGradientStopElt>;

  VyrPrtGradientStopList() : _inline{} {}
  VyrPrtGradientStopList(const VyrPrtGradientStopList& iOther);
  VyrPrtGradientStopList& operator=(const VyrPrtGradientStopList& iOther);
  ~VyrPrtGradientStopList() { Free(); }

  bool empty() const { return _size == 0; }
  std::size_t size() const { return _size; }
  const Stop* begin() const { return data(); }
  const Stop* end() const { return data() + _size; }
  const Stop& operator[](std::size_t iIndex) const { return data()[iIndex]; }
  /// Appends a reference to the stop.
  void push_back(VyrPrtGradientStopElt* ipStop) {
    if (_size == _capacity) Grow();
    data()[_size++] = Stop(ipStop);
  }

private:
  static constexpr std::uint32_t kInlineCount = 2;

  bool OnHeap() const { return _capacity > kInlineCount; }
  const Stop* data() const { return OnHeap() ? _heap : _inline; }
  Stop* data() { return OnHeap() ? _heap : _inline; }
  void Grow();
  // Releases every stop and the heap block; the list is then unusable
  // until it is set up again.
  void Free();

  union {
    Stop _inline[kInlineCount];
    Stop* _heap;  // _capacity stops, when more than kInlineCount
  };
  std::uint32_t _size = 0;
  std::uint32_t _capacity = kInlineCount;
};

/// What linear and radial gradients share: the spread method and the stops
/// in the order they were added (held by reference). The transform
/// attributes map gradient space to user space.
class VyrPrtBaseGradientElt : public VyrPrtGraphicPrimitiveElt {
  VYR_DECLARE_CLASS(VyrPrtBaseGradientElt)
public:
  enum SpreadMethod : int { Pad = 0, Reflect = 1, Repeat = 2 };

  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// Default Pad.
  void SetSpreadMethod(SpreadMethod iSpread) { _spread = iSpread; }
  SpreadMethod GetSpreadMethod() const { return _spread; }
  /// True when the points and radius are fractions of the painted element's
  /// bounding box (a unit box, y down) rather than user-space coordinates.
  /// Default false.
  void SetBoundingBoxUnits(bool iBoundingBox) { _boundingBoxUnits = iBoundingBox; }
  bool GetBoundingBoxUnits() const { return _boundingBoxUnits; }
  using StopArray = VyrPrtGradientStopList;
  const StopArray& GetGradientStopArray() const { return _stops; }
  /// Appends the stop (taking a reference); a null stop is refused after a
  /// failed check.
  void AddGradientStop(VyrPrtGradientStopElt* ipStop);

protected:
  VyrPrtBaseGradientElt() = default;

private:
  SpreadMethod _spread = Pad;
  bool _boundingBoxUnits = false;
  StopArray _stops;
};

/// A linear gradient from its start point to its end point; both (0, 0)
/// by default.
class VyrPrtLinearGradientElt : public VyrPrtBaseGradientElt, public VyrPrtEndPoints {
  VYR_DECLARE_CLASS(VyrPrtLinearGradientElt)
public:
  VyrPrtLinearGradientElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;
};

/// A radial gradient: the circle of its radius about its centre, the
/// colours starting at its focal point. Defaults (0, 0), (0, 0) and 0.
class VyrPrtRadialGradientElt : public VyrPrtBaseGradientElt {
  VYR_DECLARE_CLASS(VyrPrtRadialGradientElt)
public:
  VyrPrtRadialGradientElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetCenterPoint(const VyrMathPoint2D& iPoint) { _center = iPoint; }
  const VyrMathPoint2D& GetCenterPoint() const { return _center; }
  void SetFocalPoint(const VyrMathPoint2D& iPoint) { _focal = iPoint; }
  const VyrMathPoint2D& GetFocalPoint() const { return _focal; }
  void SetRadius(double iRadius) { _radius = iRadius; }
  double GetRadius() const { return _radius; }

private:
  VyrMathPoint2D _center;
  VyrMathPoint2D _focal;
  double _radius = 0.0;
};
