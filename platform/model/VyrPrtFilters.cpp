/*
 * Registers the filter element classes and copies the fields they share. Merge and merge-node
 * elements add no values of their own and use this Assign as it stands; the other kinds reach it
 * through AssignWithValues, which then copies their _values record.
 */
#include "VyrPrtFilters.h"

VYR_DEFINE_CLASS(VyrPrtFilterBaseElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterColorMatrixElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterGaussianBlurElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterOffsetElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterMergeElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterMergeNodeElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterBlendElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterImageElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterFloodElt, VyrPrtFilterBaseElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterMorphologyElt, VyrPrtFilterBaseElt)

bool VyrPrtFilterBaseElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  // The base may refuse iOther; the cast and the copies below rely on its having accepted.
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto& other = static_cast<const VyrPrtFilterBaseElt&>(iOther);
  _origin = other._origin;
  _width = other._width;
  _height = other._height;
  _result = other._result;
  _in = other._in;
  return true;
}
