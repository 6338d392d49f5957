// The theme set's records: selectors and how modifications are grouped.

#include <new>
#include <string>
#include <unordered_map>

#include "theme/SVGModification.h"

VYR_DEFINE_CLASS(VyrPrintTransformation, VyrBaseUnknown)
VYR_DEFINE_CREATABLE_CLASS(VyrPrintSVGTransformation, VyrPrintTransformation)

void VyrPrintSVGSelector::GetSelectorInfo(VyrUnicodeString& oValue, VyrUnicodeString& oAttributeName) const {
  oValue = VyrUnicodeString(_value.Str());
  switch (_type) {
    case SVGSelectorId: oAttributeName = "id"; break;
    case SVGSelectorTag: oAttributeName = "tag"; break;
    // Every type other than id and tag is reported as a class.
    default: oAttributeName = "class"; break;
  }
}

namespace {

// Kind and value in one text, for the index of selectors.
std::string KeyOf(const VyrPrintSVGSelector& iSelector) {
  VyrString value;
  SVGSelectorType type = SVGSelectorClass;
  iSelector.GetSelectorInfo(value, type);
  // The type number in front keeps an id and a class of the same value apart, as two different
  // keys.
  return std::to_string(static_cast<int>(type)) + ':' + value.Str();
}

}  // namespace

// Pushing many selectors looks each one up here instead of in the list.
struct VyrPrintSVGTransformation::SelectorIndex {
  // The pointers are borrowed: the list owns the records, so an entry must go before its record is
  // deleted.
  std::unordered_map<std::string, SVGModification*> modifications;
};

// Either allocation may leave a null pointer, which the methods check; without both, pushing adds
// nothing.
VyrPrintSVGTransformation::VyrPrintSVGTransformation()
    : _pModifications(new (std::nothrow) list<SVGModification>()), _pIndex(new (std::nothrow) SelectorIndex()) {}

VyrPrintSVGTransformation::~VyrPrintSVGTransformation() {
  delete _pIndex;
  if (!_pModifications) return;
  // The list holds pointers and counts from 1. Deleting a record also deletes its modifiers.
  for (int i = 1; i <= _pModifications->Count(); ++i) delete _pModifications->Item(i);
  delete _pModifications;
}

// The record handed out still belongs to this object, and is null whenever the result is 0.
unsigned char VyrPrintSVGTransformation::GetSVGModificationLstForSelector(const VyrPrintSVGSelector& iSelector,
                                                                          SVGModification*& opModification) const {
  opModification = nullptr;
  if (!_pModifications) return 0;
  if (_pIndex) {
    const auto found = _pIndex->modifications.find(KeyOf(iSelector));
    opModification = found == _pIndex->modifications.end() ? nullptr : found->second;
    return opModification ? 1 : 0;
  }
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

// The first push for a selector creates its record, and later ones append to it, so modifiers keep
// their push order. The result is S_OK even when memory runs out and the modifier is dropped.
HRESULT VyrPrintSVGTransformation::PushTransformation(const VyrPrintSVGSelector& iSelector,
                                                      const VyrPrintSVGModifier& iModifier) {
  if (!_pModifications || !_pIndex) return S_OK;
  // The record gets its own copy, so the caller keeps ownership of iModifier.
  auto* pModifier = new (std::nothrow) VyrPrintSVGModifier(iModifier);
  if (!pModifier) return S_OK;
  SVGModification* pModification = nullptr;
  if (GetSVGModificationLstForSelector(iSelector, pModification)) {
    // A new copy is never in the list already.
    if (!pModification->modifiers.Append(pModifier)) delete pModifier;
    return S_OK;
  }
  pModification = new (std::nothrow) SVGModification(iSelector);
  // On either failure the record does not hold the modifier, so deleting both frees each once.
  if (!pModification || !pModification->modifiers.Append(pModifier)) {
    delete pModifier;
    delete pModification;
    return S_OK;
  }
  // Without memory for the index entry or the list entry nothing is added.
  std::unordered_map<std::string, SVGModification*>::iterator entry;
  try {
    entry = _pIndex->modifications.emplace(KeyOf(iSelector), pModification).first;
  } catch (const std::bad_alloc&) {
    // The record already holds the modifier here, so this one delete frees both. Building the key
    // sits inside the try because it allocates too.
    delete pModification;
    return S_OK;
  }
  if (!_pModifications->Append(pModification)) {
    // The index entry goes first, so that no later lookup can return the deleted record.
    _pIndex->modifications.erase(entry);
    delete pModification;
  }
  return S_OK;
}
