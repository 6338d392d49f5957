// The theme set's records: selectors and how modifications are grouped.

#include <new>

#include "theme/SVGModification.h"

VYR_DEFINE_CLASS(VyrPrintTransformation, VyrBaseUnknown)
VYR_DEFINE_CREATABLE_CLASS(VyrPrintSVGTransformation, VyrPrintTransformation)

void VyrPrintSVGSelector::GetSelectorInfo(VyrUnicodeString& oValue, VyrUnicodeString& oAttributeName) const {
  oValue = VyrUnicodeString(_value.Str());
  switch (_type) {
    case SVGSelectorId: oAttributeName = "id"; break;
    case SVGSelectorTag: oAttributeName = "tag"; break;
    default: oAttributeName = "class"; break;
  }
}

// The list stays null when memory runs out, so the methods that use it test it first.
VyrPrintSVGTransformation::VyrPrintSVGTransformation()
    : _pModifications(new (std::nothrow) list<SVGModification>()) {}

VyrPrintSVGTransformation::~VyrPrintSVGTransformation() {
  if (!_pModifications) return;
  // The set owns its records, and each record deletes its own modifiers. Items are numbered from
  // 1.
  for (int i = 1; i <= _pModifications->Count(); ++i) delete _pModifications->Item(i);
  delete _pModifications;
}

unsigned char VyrPrintSVGTransformation::GetSVGModificationLstForSelector(const VyrPrintSVGSelector& iSelector,
                                                                          SVGModification*& opModification) const {
  opModification = nullptr;
  if (!_pModifications) return 0;
  for (int i = 1; i <= _pModifications->Count(); ++i) {
    SVGModification* pModification = _pModifications->Item(i);
    if (!pModification) break;
    if (pModification->selector == iSelector) {
      opModification = pModification;
      return 1;
    }
  }
  return 0;
}

// Stores a copy of the modifier in the selector's record, which is made at the first push for that
// selector. When memory runs out the modifier is dropped and the answer is still S_OK.
HRESULT VyrPrintSVGTransformation::PushTransformation(const VyrPrintSVGSelector& iSelector,
                                                      const VyrPrintSVGModifier& iModifier) {
  if (!_pModifications) return S_OK;
  auto* pModifier = new (std::nothrow) VyrPrintSVGModifier(iModifier);
  if (!pModifier) return S_OK;
  SVGModification* pModification = nullptr;
  if (GetSVGModificationLstForSelector(iSelector, pModification)) {
    // A copy the list does not take has no owner and must be deleted here.
    if (!pModification->modifiers.AppendUnique(pModifier)) delete pModifier;
    return S_OK;
  }
  pModification = new (std::nothrow) SVGModification(iSelector);
  // On failure the modifier is not in the record, so the record's destructor cannot free it and
  // the two are deleted separately.
  if (!pModification || !pModification->modifiers.Append(pModifier)) {
    delete pModifier;
    delete pModification;
    return S_OK;
  }
  // The record owns the modifier by now, so deleting the record frees both.
  if (!_pModifications->AppendUnique(pModification)) delete pModification;
  return S_OK;
}
