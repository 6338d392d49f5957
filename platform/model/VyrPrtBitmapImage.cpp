/*
 * Registers the bitmap image element as a creatable class and copies one element's placement and
 * pixel reference onto another, once the base Assign has accepted the source.
 */
#include "VyrPrtBitmapImage.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtBitmapImageElt, VyrPrtGraphicPrimitiveElt)

bool VyrPrtBitmapImageElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtBitmapImageElt*>(&iOther);
  _orientation = pOther->_orientation;
  _origin = pOther->_origin;
  _width = pOther->_width;
  _height = pOther->_height;
  _sPixelImage = pOther->_sPixelImage;  // the pixels are shared, never changed
  return true;
}
