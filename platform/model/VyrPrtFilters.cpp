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

namespace {

// The other element as the class of this one; the base's Assign has
// checked that it is of a kind of it.
template <class Elt>
const Elt& Other(const VyrPrtGraphicPrimitiveElt& iOther) {
  return static_cast<const Elt&>(iOther);
}

}  // namespace

bool VyrPrtFilterBaseElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterBaseElt>(iOther);
  _origin = other._origin;
  _width = other._width;
  _height = other._height;
  _result = other._result;
  _in = other._in;
  return true;
}

bool VyrPrtFilterColorMatrixElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterColorMatrixElt>(iOther);
  _type = other._type;
  _values = other._values;
  return true;
}

bool VyrPrtFilterGaussianBlurElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterGaussianBlurElt>(iOther);
  _deviationX = other._deviationX;
  _deviationY = other._deviationY;
  _colour = other._colour;
  return true;
}

bool VyrPrtFilterOffsetElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterOffsetElt>(iOther);
  _dx = other._dx;
  _dy = other._dy;
  _colour = other._colour;
  return true;
}

bool VyrPrtFilterBlendElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterBlendElt>(iOther);
  _in2 = other._in2;
  _mode = other._mode;
  return true;
}

bool VyrPrtFilterImageElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterImageElt>(iOther);
  _sImage = other._sImage;
  _href = other._href;
  return true;
}

bool VyrPrtFilterFloodElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  _properties = Other<VyrPrtFilterFloodElt>(iOther)._properties;
  return true;
}

bool VyrPrtFilterMorphologyElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtFilterBaseElt::Assign(iOther)) return false;
  const auto& other = Other<VyrPrtFilterMorphologyElt>(iOther);
  _erode = other._erode;
  _radiusX = other._radiusX;
  _radiusY = other._radiusY;
  return true;
}
