/*
 * Copies text elements and manages their optional clipping box, where a null pointer means that no
 * box was set.
 */
#include "VyrPrtText.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtTextElt, VyrPrtNodeTreeElt)

VyrPrtTextElt::~VyrPrtTextElt() = default;

bool VyrPrtTextElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtTextElt*>(&iOther);
  // The paint attributes are a second base class, so the cast assigns just that part of the
  // element.
  static_cast<VyrPrtPaintAttributes&>(*this) = *pOther;
  _text = pOther->_text;
  _position = pOther->_position;
  _shift = pOther->_shift;
  _advance = pOther->_advance;
  _textAttributes = pOther->_textAttributes;
  // Each element owns its box, so the copy gets a new one, or loses its own when iOther has none.
  _pClippingBox = pOther->_pClippingBox ? std::make_unique<ClippingBox>(*pOther->_pClippingBox) : nullptr;
  _positionMode = pOther->_positionMode;
  _shiftMode = pOther->_shiftMode;
  _positionUndefined = pOther->_positionUndefined;
  _inlineDisplay = pOther->_inlineDisplay;
  return true;
}

void VyrPrtTextElt::SetClippingBox(double iX, double iY, double iWidth, double iHeight) {
  // A box already held is overwritten in place.
  if (!_pClippingBox) _pClippingBox = std::make_unique<ClippingBox>();
  *_pClippingBox = {iX, iY, iWidth, iHeight};
}

bool VyrPrtTextElt::GetClippingBox(double& oX, double& oY, double& oWidth, double& oHeight) const {
  if (!_pClippingBox) return false;
  oX = _pClippingBox->x, oY = _pClippingBox->y, oWidth = _pClippingBox->width, oHeight = _pClippingBox->height;
  return true;
}
