#include "VyrPrtEffects.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtClipPathElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtMaskElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtFilterContainerElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtUnusedEffectsElt, VyrPrtNodeTreeElt)

bool VyrPrtClipPathElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtClipPathElt*>(&iOther);
  _clipPathUnits = pOther->_clipPathUnits;
  _externalResourcesRequired = pOther->_externalResourcesRequired;
  return true;
}

bool VyrPrtMaskElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtMaskElt*>(&iOther);
  _maskUnits = pOther->_maskUnits;
  _maskContentUnits = pOther->_maskContentUnits;
  _externalResourcesRequired = pOther->_externalResourcesRequired;
  return true;
}

bool VyrPrtFilterContainerElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtFilterContainerElt*>(&iOther);
  _filterUnits = pOther->_filterUnits;
  _primitiveUnits = pOther->_primitiveUnits;
  _xIsRelative = pOther->_xIsRelative;
  _yIsRelative = pOther->_yIsRelative;
  _widthIsRelative = pOther->_widthIsRelative;
  _heightIsRelative = pOther->_heightIsRelative;
  _origin = pOther->_origin;
  _width = pOther->_width;
  _height = pOther->_height;
  _filterResX = pOther->_filterResX;
  _filterResY = pOther->_filterResY;
  _hasFilterRes = pOther->_hasFilterRes;
  return true;
}
