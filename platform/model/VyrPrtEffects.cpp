/*
 * Registers the effect elements and copies the state that clip paths, masks and filters add to a
 * node tree; each Assign leaves its own fields alone when the base one fails. The unused-effects
 * container adds no state, so it has no Assign here.
 */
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
  // The filter's settings sit in one struct, so a field added there is copied too; hasFilterRes
  // travels with the resolution it qualifies.
  _values = static_cast<const VyrPrtFilterContainerElt&>(iOther)._values;
  return true;
}
