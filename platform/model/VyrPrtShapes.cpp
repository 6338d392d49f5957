/*
 * Registers the basic shapes with the class system and copies their geometry. Each Assign lets the
 * base class copy first and stops with false if that fails, before any geometry is touched.
 * Polyline and polygon define no Assign here, as their points live in the shared point-based
 * class.
 */
#include "VyrPrtShapes.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtRectangleElt, VyrPrtBaseShapeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtCircleElt, VyrPrtBaseShapeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtEllipseElt, VyrPrtBaseShapeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtLineElt, VyrPrtBaseShapeElt)
VYR_DEFINE_CLASS(VyrPrtPointBasedElt, VyrPrtBaseShapeElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPolylineElt, VyrPrtPointBasedElt)
VYR_DEFINE_CREATABLE_CLASS(VyrPrtPolygonElt, VyrPrtPointBasedElt)

bool VyrPrtRectangleElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  // The cast is unchecked, so iOther must really be a rectangle by this point.
  const auto* pOther = static_cast<const VyrPrtRectangleElt*>(&iOther);
  _rx = pOther->_rx;
  _ry = pOther->_ry;
  _first = pOther->_first;
  _second = pOther->_second;
  return true;
}

bool VyrPrtCircleElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtCircleElt*>(&iOther);
  _center = pOther->_center;
  _radius = pOther->_radius;
  return true;
}

bool VyrPrtEllipseElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtEllipseElt*>(&iOther);
  _center = pOther->_center;
  _horzRadius = pOther->_horzRadius;
  _vertRadius = pOther->_vertRadius;
  return true;
}

bool VyrPrtLineElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  // Casting the target to its end-point base limits this assignment to the two points; the shape
  // part was handled above.
  static_cast<VyrPrtEndPoints&>(*this) = *static_cast<const VyrPrtLineElt*>(&iOther);
  return true;
}

bool VyrPrtPointBasedElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtBaseShapeElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtPointBasedElt*>(&iOther);
  _points = pOther->_points;
  return true;
}

int VyrPrtPointBasedElt::SetPoints(const VyrMathPoint2D* ipaPoints, int iCount) {
  // A null array passes only with a count of 0, which empties the list.
  if (!VYR_CHECK(iCount >= 0) || !VYR_CHECK(ipaPoints || iCount == 0)) return -1;
  if (iCount == 0) {
    _points.clear();
    return 0;
  }
  // With iCount 3 this copies elements 0 to 2. The array must not lie inside _points, which
  // vector::assign forbids.
  _points.assign(ipaPoints, ipaPoints + iCount);
  return 0;
}
