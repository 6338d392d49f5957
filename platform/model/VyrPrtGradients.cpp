#include "VyrPrtGradients.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtGradientStopElt, VyrPrtGraphicPrimitiveElt)
VYR_DEFINE_CLASS(VyrPrtBaseGradientElt, VyrPrtGraphicPrimitiveElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtLinearGradientElt, VyrPrtBaseGradientElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtRadialGradientElt, VyrPrtBaseGradientElt)

bool VyrPrtGradientStopElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtGradientStopElt*>(&iOther);
  _offset = pOther->_offset;
  for (int i = 0; i < 4; ++i) _color[i] = pOther->_color[i];
  return true;
}

void VyrPrtGradientStopElt::SetColor(double iRed, double iGreen, double iBlue, double iAlpha) {
  _color[0] = iRed;
  _color[1] = iGreen;
  _color[2] = iBlue;
  _color[3] = iAlpha;
}

void VyrPrtGradientStopElt::GetColor(double& oRed, double& oGreen, double& oBlue, double& oAlpha) const {
  oRed = _color[0];
  oGreen = _color[1];
  oBlue = _color[2];
  oAlpha = _color[3];
}

// Stops are shared with the copy: they do not change once added.
bool VyrPrtBaseGradientElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtBaseGradientElt*>(&iOther);
  _spread = pOther->_spread;
  _stops = pOther->_stops;
  return true;
}

void VyrPrtBaseGradientElt::AddGradientStop(VyrPrtGradientStopElt* ipStop) {
  if (!VYR_CHECK(ipStop)) return;
  // Room for a few stops at once: most gradients have two or three, which
  // then cost one allocation instead of one per doubling.
  if (_stops.capacity() == 0) _stops.reserve(4);
  _stops.emplace_back(ipStop);
}

bool VyrPrtLinearGradientElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseGradientElt::Assign(iOther)) return false;
  static_cast<VyrPrtEndPoints&>(*this) = *static_cast<const VyrPrtLinearGradientElt*>(&iOther);
  return true;
}

bool VyrPrtRadialGradientElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseGradientElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtRadialGradientElt*>(&iOther);
  _center = pOther->_center;
  _focal = pOther->_focal;
  _radius = pOther->_radius;
  return true;
}
