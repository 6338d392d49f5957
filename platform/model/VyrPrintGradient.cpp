/*
 * Implements the value side of shared gradient records: copying, comparing, cloning, and the
 * holder that decides when a record is replaced. Several holders may point at one record, so a
 * writer goes through the holder's edit call, which clones a shared record first. Assignment and
 * comparison run the common part in the base and then add the radial radius.
 */
#include "VyrPrintGradient.h"

#include "VyrPrtAttributes.h"

VYR_DEFINE_CLASS(VyrPrintGradient, VyrBaseUnknown)
VYR_DEFINE_CREATABLE_CLASS(VyrPrintGradientLinear, VyrPrintGradient)
VYR_DEFINE_CREATABLE_CLASS(VyrPrintGradientRadial, VyrPrintGradient)

bool VyrPrintGradient::Assign(const VyrPrintGradient& iOther) {
  if (&iOther == this) return false;
  spread = iOther.spread;
  stops = iOther.stops;
  matrix = iOther.matrix;
  first = iOther.first;
  second = iOther.second;
  boundingBoxUnits = iOther.boundingBoxUnits;
  return true;
}

bool VyrPrintGradient::Equals(const VyrPrintGradient& iOther) const {
  // The kind is compared first; the radial override relies on this for its static cast.
  return GetMetaObject() == iOther.GetMetaObject() && spread == iOther.spread && stops == iOther.stops &&
         matrix == iOther.matrix && first == iOther.first && second == iOther.second &&
         boundingBoxUnits == iOther.boundingBoxUnits;
}

int VyrPrintGradient::NormalisedSpread(int iSpread) {
  return iSpread == kSpreadReflect || iSpread == kSpreadRepeat ? iSpread : kSpreadPad;
}

VyrSmartPtr<VyrPrintGradient> VyrPrintGradientLinear::Clone() const {
  return VyrSmartPtr<VyrPrintGradient>::Adopt(new VyrPrintGradientLinear(*this));
}

bool VyrPrintGradientRadial::Assign(const VyrPrintGradient& iOther) {
  if (!VyrPrintGradient::Assign(iOther)) return false;
  // A source of another kind leaves the radius as it was.
  if (const auto* pRadial = VyrDynamicCast<VyrPrintGradientRadial>(&iOther)) radius = pRadial->radius;
  return true;
}

VyrSmartPtr<VyrPrintGradient> VyrPrintGradientRadial::Clone() const {
  return VyrSmartPtr<VyrPrintGradient>::Adopt(new VyrPrintGradientRadial(*this));
}

bool VyrPrintGradientRadial::Equals(const VyrPrintGradient& iOther) const {
  return VyrPrintGradient::Equals(iOther) && radius == static_cast<const VyrPrintGradientRadial&>(iOther).radius;
}

VyrPrintGradient* VyrPrtGradientRecord::Edit() {
  // With a count of 1 the record is edited in place.
  if (_sGradient && _sGradient->GetRefCount() > 1) _sGradient = _sGradient->Clone();
  return _sGradient.Get();
}

void VyrPrtGradientRecord::MatchType(int iType) {
  constexpr int kLinear = 1, kRadial = 2;
  // A record already of the wanted kind is kept with its values; a mismatch starts from defaults,
  // losing stops and matrix.
  if (iType == kLinear && !VyrDynamicCast<VyrPrintGradientLinear>(_sGradient.Get()))
    _sGradient = VyrSmartPtr<VyrPrintGradient>::Adopt(new VyrPrintGradientLinear());
  else if (iType == kRadial && !VyrDynamicCast<VyrPrintGradientRadial>(_sGradient.Get()))
    _sGradient = VyrSmartPtr<VyrPrintGradient>::Adopt(new VyrPrintGradientRadial());
  else if (iType != kLinear && iType != kRadial)
    _sGradient.Reset();
}

bool VyrPrtGradientRecord::operator==(const VyrPrtGradientRecord& iOther) const {
  // Also covers two empty holders.
  if (_sGradient == iOther._sGradient) return true;
  return _sGradient && iOther._sGradient && _sGradient->Equals(*iOther._sGradient);
}
