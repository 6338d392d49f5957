/*
 * Copies a bitmap image element and keeps its optional crop, allocated once one is set, so a null
 * pointer stands for the whole picture.
 */
#include "VyrPrtBitmapImage.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtBitmapImageElt, VyrPrtGraphicPrimitiveElt)

bool VyrPrtBitmapImageElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  // The cast checks nothing, so iOther must be of this class.
  const auto* pOther = static_cast<const VyrPrtBitmapImageElt*>(&iOther);
  _orientation = pOther->_orientation;
  _origin = pOther->_origin;
  _width = pOther->_width;
  _height = pOther->_height;
  _sPixelImage = pOther->_sPixelImage;  // the pixels are shared, never changed
  // Each element owns its crop, so changing one later leaves the other's alone.
  _pSourceRect = pOther->_pSourceRect ? std::make_unique<SourceRect>(*pOther->_pSourceRect) : nullptr;
  return true;
}

void VyrPrtBitmapImageElt::SetSourceRect(double iX, double iY, double iWidth, double iHeight) {
  _pSourceRect = std::make_unique<SourceRect>(SourceRect{iX, iY, iWidth, iHeight});
}

bool VyrPrtBitmapImageElt::GetSourceRect(double& oX, double& oY, double& oWidth, double& oHeight) const {
  if (!_pSourceRect) return false;
  oX = _pSourceRect->x, oY = _pSourceRect->y, oWidth = _pSourceRect->width, oHeight = _pSourceRect->height;
  return true;
}
