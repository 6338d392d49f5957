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

/// A filter: its children are the filter primitives, in order.
class VyrPrtFilterContainerElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtFilterContainerElt)
public:
  VyrPrtFilterContainerElt() = default;
};

/// The clip paths, masks and filters a root defines that no element of its
/// tree uses, in the order they were made. It is the root's last child, so
/// that tools can show them; it draws nothing and has no extent.
class VyrPrtUnusedEffectsElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtUnusedEffectsElt)
public:
  VyrPrtUnusedEffectsElt() = default;
};
