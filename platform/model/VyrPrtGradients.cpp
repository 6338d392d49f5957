/*
 * Copies gradient elements and manages the storage of their stop lists. Each Assign runs its base
 * class's Assign first and copies its own fields only when that succeeds, so a refused source
 * leaves those fields as they were. The stop list starts with two handles inside itself and moves
 * to a heap block at the third; its capacity alone tells which of the two is in use.
 */
#include "VyrPrtGradients.h"

#include <new>
#include <utility>

// With 8-byte pointers, two handles (16 bytes) and two 32-bit counts make 24 bytes, the usual size
// of a vector.
static_assert(sizeof(VyrPrtGradientStopList) == sizeof(std::vector<VyrSmartPtr<VyrPrtGradientStopElt>>),
              "the stop list must not make gradient elements larger");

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
  _boundingBoxUnits = pOther->_boundingBoxUnits;
  _stops = pOther->_stops;
  return true;
}

void VyrPrtBaseGradientElt::AddGradientStop(VyrPrtGradientStopElt* ipStop) {
  if (!VYR_CHECK(ipStop)) return;
  _stops.push_back(ipStop);
}

// Both inline handles start out null because push_back assigns to existing handles. Copying five
// stops grows the capacity from 2 to 4 to 8.
VyrPrtGradientStopList::VyrPrtGradientStopList(const VyrPrtGradientStopList& iOther) : _inline{} {
  for (const Stop& stop : iOther) push_back(stop.Get());
}

VyrPrtGradientStopList& VyrPrtGradientStopList::operator=(const VyrPrtGradientStopList& iOther) {
  // Without this test, Free would release the very stops about to be copied.
  if (&iOther == this) return *this;
  Free();
  // Free left no live handles in the union, so they are constructed anew before push_back assigns
  // to them.
  for (Stop& stop : _inline) ::new (static_cast<void*>(&stop)) Stop();
  _size = 0;
  _capacity = kInlineCount;
  for (const Stop& stop : iOther) push_back(stop.Get());
  return *this;
}

void VyrPrtGradientStopList::Grow() {
  const std::uint32_t capacity = _capacity * 2;
  // Allocated before anything changes, so a throw here leaves the list intact.
  Stop* grown = new Stop[capacity];
  Stop* old = data();
  for (std::uint32_t i = 0; i < _size; ++i) grown[i] = std::move(old[i]);
  // Must come before the two assignments below: _heap overlays the inline handles, and Free picks
  // its branch by the old capacity.
  Free();
  _heap = grown;
  _capacity = capacity;
}

void VyrPrtGradientStopList::Free() {
  if (OnHeap()) {
    delete[] _heap;
  } else {
    // Union members are not destroyed automatically; both handles are live here, even unused ones.
    for (Stop& stop : _inline) stop.~Stop();
  }
}

bool VyrPrtLinearGradientElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseGradientElt::Assign(iOther)) return false;
  // Assigning through the base reference copies the two points and nothing else.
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
