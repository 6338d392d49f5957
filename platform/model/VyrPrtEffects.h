#pragma once
// Effect elements that stay out of the drawn tree: clip paths, masks and
// filter chains. Elements refer to them by identifier.

#include "VyrPrtGraphicPrimitiveElt.h"

/// A clip path: its children outline the region that stays visible. Its
/// units stay the attribute text as written.
class VyrPrtClipPathElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtClipPathElt)
public:
  VyrPrtClipPathElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetClipPathUnits(const VyrUnicodeString& iUnits) { _clipPathUnits = iUnits; }
  const VyrUnicodeString& GetClipPathUnits() const { return _clipPathUnits; }
  void SetExternalResourcesRequired(unsigned char iFlag) { _externalResourcesRequired = iFlag; }
  unsigned char GetExternalResourcesRequired() const { return _externalResourcesRequired; }

private:
  VyrUnicodeString _clipPathUnits;
  unsigned char _externalResourcesRequired = 0;
};

/// A mask: its children's luminance gives the opacity of what it masks. Its
/// units stay the attribute texts as written.
class VyrPrtMaskElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtMaskElt)
public:
  VyrPrtMaskElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetMaskUnits(const VyrUnicodeString& iUnits) { _maskUnits = iUnits; }
  const VyrUnicodeString& GetMaskUnits() const { return _maskUnits; }
  void SetMaskContentUnits(const VyrUnicodeString& iUnits) { _maskContentUnits = iUnits; }
  const VyrUnicodeString& GetMaskContentUnits() const { return _maskContentUnits; }
  void SetExternalResourcesRequired(unsigned char iFlag) { _externalResourcesRequired = iFlag; }
  unsigned char GetExternalResourcesRequired() const { return _externalResourcesRequired; }

private:
  VyrUnicodeString _maskUnits;
  VyrUnicodeString _maskContentUnits;
  unsigned char _externalResourcesRequired = 0;
};

/// A filter: its children are the filter primitives, in order. The region
/// is x, y, width and height, each either a percentage (relative: of the
/// bounding box, or of the viewport in user-space units) or a length;
/// defaults -10 %, -10 %, 120 % and 120 %. The units are VyrSVGUnitType
/// values (default 0, unknown). The resolution is kept only when given.
class VyrPrtFilterContainerElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtFilterContainerElt)
public:
  VyrPrtFilterContainerElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetFilterUnits(int iUnits) { _filterUnits = iUnits; }
  int GetFilterUnits() const { return _filterUnits; }
  void SetPrimitiveUnits(int iUnits) { _primitiveUnits = iUnits; }
  int GetPrimitiveUnits() const { return _primitiveUnits; }
  void SetXIsRelative(unsigned char iFlag) { _xIsRelative = iFlag; }
  unsigned char GetXIsRelative() const { return _xIsRelative; }
  void SetYIsRelative(unsigned char iFlag) { _yIsRelative = iFlag; }
  unsigned char GetYIsRelative() const { return _yIsRelative; }
  void SetWidthIsRelative(unsigned char iFlag) { _widthIsRelative = iFlag; }
  unsigned char GetWidthIsRelative() const { return _widthIsRelative; }
  void SetHeightIsRelative(unsigned char iFlag) { _heightIsRelative = iFlag; }
  unsigned char GetHeightIsRelative() const { return _heightIsRelative; }
  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetWidth(int iWidth) { _width = iWidth; }
  int GetWidth() const { return _width; }
  void SetHeight(int iHeight) { _height = iHeight; }
  int GetHeight() const { return _height; }
  void SetFilterRes(int iX, int iY) { _filterResX = iX, _filterResY = iY, _hasFilterRes = true; }
  bool HasFilterRes() const { return _hasFilterRes; }
  int GetFilterResX() const { return _filterResX; }
  int GetFilterResY() const { return _filterResY; }
  /// Appends a primitive; the primitives keep document order.
  int AddFilterEffect(VyrPrtGraphicPrimitiveElt* ipPrimitive) { return AddChild(ipPrimitive); }

private:
  int _filterUnits = 0;
  int _primitiveUnits = 0;
  unsigned char _xIsRelative = 1, _yIsRelative = 1, _widthIsRelative = 1, _heightIsRelative = 1;
  VyrMathPoint2D _origin{-10.0, -10.0};
  int _width = 120, _height = 120;
  int _filterResX = 0, _filterResY = 0;
  bool _hasFilterRes = false;
};

/// The clip paths, masks and filters a root defines that no element of its
/// tree uses, in the order they were made. It is the root's last child, so
/// that tools can show them; it draws nothing and has no extent.
class VyrPrtUnusedEffectsElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtUnusedEffectsElt)
public:
  VyrPrtUnusedEffectsElt() = default;
};
