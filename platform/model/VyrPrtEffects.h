#pragma once
// Effect elements that stay out of the drawn tree: clip paths, masks and
// filter chains. Elements refer to them by identifier.

#include "VyrPrtGraphicPrimitiveElt.h"

/// A clip path: its children outline the region that stays visible.
class VyrPrtClipPathElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtClipPathElt)
public:
  VyrPrtClipPathElt() = default;
};

/// A mask: its children's luminance gives the opacity of what it masks.
class VyrPrtMaskElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtMaskElt)
public:
  VyrPrtMaskElt() = default;
};

/// A filter: its children are the filter primitives, in order.
class VyrPrtFilterContainerElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtFilterContainerElt)
public:
  VyrPrtFilterContainerElt() = default;
};
