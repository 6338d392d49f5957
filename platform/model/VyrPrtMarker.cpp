/*
 * Copies a marker's content: the symbol part first, whose success allows the cast, then its
 * orientation and size settings.
 */
#include "VyrPrtMarker.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtMarkerElt, VyrPrtSymbolElt)

bool VyrPrtMarkerElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtSymbolElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtMarkerElt*>(&iOther);
  _orientAngle = pOther->_orientAngle;
  _orientAuto = pOther->_orientAuto;
  _strokeWidthUnits = pOther->_strokeWidthUnits;
  return true;
}
