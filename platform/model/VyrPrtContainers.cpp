/*
 * Registers the container elements and copies the state that some of them add to a node tree. Each
 * Assign runs the base one first and stops when that fails, before its own fields are touched.
 * Groups store their group attributes apart, and only once a value other than the default has been
 * set.
 */
#include "VyrPrtContainers.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtImageElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtGroupElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtDefsElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtSymbolElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtSwitchElt, VyrPrtNodeTreeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtClosedFigureRegionElt, VyrPrtNodeTreeElt)

bool VyrPrtImageElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtImageElt*>(&iOther);
  // Both images then refer to the same table, so a colour added through one shows in the other.
  _sColorTable = pOther->_sColorTable;
  _size = pOther->_size;
  _units = pOther->_units;
  _origin = pOther->_origin;
  _matrix = pOther->_matrix;
  return true;
}

bool VyrPrtGroupElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtGroupElt*>(&iOther);
  // The cast picks the paint base alone, so only that part is assigned here.
  static_cast<VyrPrtPaintAttributes&>(*this) = *pOther;
  if (pOther->_pGroupAttributes)
    SetGroupAttributes(*pOther->_pGroupAttributes);
  else
    _pGroupAttributes.reset();
  return true;
}

void VyrPrtGroupElt::SetGroupAttributes(const VyrPrtGroupAttributes& iAttributes) {
  // Existing storage is overwritten even by default values; without storage, defaults allocate
  // nothing, because the getter already reports them.
  if (_pGroupAttributes)
    *_pGroupAttributes = iAttributes;
  else if (!(iAttributes == VyrPrtGroupAttributes()))
    _pGroupAttributes = std::make_unique<VyrPrtGroupAttributes>(iAttributes);
}

const VyrPrtGroupAttributes& VyrPrtGroupElt::GetGroupAttributes() const {
  // One default object serves all groups without storage, so the returned reference stays valid.
  static const VyrPrtGroupAttributes none;
  return _pGroupAttributes ? *_pGroupAttributes : none;
}

bool VyrPrtDefsElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtDefsElt*>(&iOther);
  static_cast<VyrPrtPaintAttributes&>(*this) = *pOther;
  _text = pOther->_text;
  return true;
}

bool VyrPrtSymbolElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtNodeTreeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtSymbolElt*>(&iOther);
  _origin = pOther->_origin;
  _size = pOther->_size;
  return true;
}
