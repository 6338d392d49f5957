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

  void SetFilterUnits(int iUnits) { _values.filterUnits = iUnits; }
  int GetFilterUnits() const { return _values.filterUnits; }
  void SetPrimitiveUnits(int iUnits) { _values.primitiveUnits = iUnits; }
  int GetPrimitiveUnits() const { return _values.primitiveUnits; }
  void SetXIsRelative(unsigned char iFlag) { _values.xIsRelative = iFlag; }
  unsigned char GetXIsRelative() const { return _values.xIsRelative; }
  void SetYIsRelative(unsigned char iFlag) { _values.yIsRelative = iFlag; }
  unsigned char GetYIsRelative() const { return _values.yIsRelative; }
  void SetWidthIsRelative(unsigned char iFlag) { _values.widthIsRelative = iFlag; }
  unsigned char GetWidthIsRelative() const { return _values.widthIsRelative; }
  void SetHeightIsRelative(unsigned char iFlag) { _values.heightIsRelative = iFlag; }
  unsigned char GetHeightIsRelative() const { return _values.heightIsRelative; }
  void SetOrigin(const VyrMathPoint2D& iOrigin) { _values.origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _values.origin; }
  void SetWidth(int iWidth) { _values.width = iWidth; }
  int GetWidth() const { return _values.width; }
  void SetHeight(int iHeight) { _values.height = iHeight; }
  int GetHeight() const { return _values.height; }
  void SetFilterRes(int iX, int iY) { _values.filterResX = iX, _values.filterResY = iY, _values.hasFilterRes = true; }
  bool HasFilterRes() const { return _values.hasFilterRes; }
  int GetFilterResX() const { return _values.filterResX; }
  int GetFilterResY() const { return _values.filterResY; }
  /// Appends a primitive; the primitives keep document order.
  int AddFilterEffect(VyrPrtGraphicPrimitiveElt* ipPrimitive) { return AddChild(ipPrimitive); }

private:
  struct {
    int filterUnits = 0;
    int primitiveUnits = 0;
    unsigned char xIsRelative = 1, yIsRelative = 1, widthIsRelative = 1, heightIsRelative = 1;
    VyrMathPoint2D origin{-10.0, -10.0};
    int width = 120, height = 120;
    int filterResX = 0, filterResY = 0;
    bool hasFilterRes = false;
  } _values;
};

/// The clip paths, masks and filters a root defines that no element of its
/// tree uses, in the order they were made. It is the root's last child, so
/// that tools can show them; it draws nothing and has no extent.
class VyrPrtUnusedEffectsElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtUnusedEffectsElt)
public:
  VyrPrtUnusedEffectsElt() = default;
};
