/*
 * Registers the pattern element's class and copies patterns, touching origin, size and pattern
 * transform only once the base Assign has succeeded.
 */
#include "VyrPrtPatterns.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtPatternElt, VyrPrtNodeTreeElt)

bool VyrPrtPatternElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtPatternElt*>(&iOther);
  _origin = pOther->_origin;
  _size = pOther->_size;
  _patternTransform = pOther->_patternTransform;
  return true;
}
