#pragma once
// The pattern paint server: a tile of content repeated over what it fills.

#include "VyrPrtGraphicPrimitiveElt.h"

/// A pattern tile: its origin and size in the user space of the element it
/// fills, and its content as children. The transform bundle carries the
/// pattern transform and the mapping of the content onto the tile.
/// Defaults: origin (0, 0), size (0, 0).
class VyrPrtPatternElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtPatternElt)
public:
  VyrPrtPatternElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetSize(double iWidth, double iHeight) { _size = VyrMathVector2D(iWidth, iHeight); }
  /// The tile's width (x) and height (y).
  const VyrMathVector2D& GetSize() const { return _size; }
  /// The map from the pattern's space (where the tile lies) to the user
  /// space of the element it paints: "patternTransform". The element's own
  /// transform maps the content into the tile. Default the identity.
  void SetPatternTransform(const VyrPrtTransformAttributes& iTransform) { _patternTransform = iTransform; }
  const VyrPrtTransformAttributes& GetPatternTransform() const { return _patternTransform; }

private:
  VyrMathPoint2D _origin;
  VyrMathVector2D _size;
  VyrPrtTransformAttributes _patternTransform;
};
