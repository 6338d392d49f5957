#include "VyrPrtGraphicPrimitiveElt.h"

#include "VyrPrtEltFactory.h"

VYR_DEFINE_CLASS(VyrPrtGraphicPrimitiveElt, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrPrtNodeTreeElt, VyrPrtGraphicPrimitiveElt)
VYR_DEFINE_CLASS(VyrPrtBaseShapeElt, VyrPrtGraphicPrimitiveElt)

void VyrPrtGraphicPrimitiveElt::Reset() {
  // A fresh instance of the same class carries every default value.
  VyrSmartPtr<VyrBaseUnknown> sFresh = VyrSmartPtr<VyrBaseUnknown>::Adopt(CreateItself());
  const auto* pFresh = VyrDynamicCast<VyrPrtGraphicPrimitiveElt>(sFresh.Get());
  if (!VYR_CHECK(pFresh)) return;
  Assign(*pFresh);
}

bool VyrPrtGraphicPrimitiveElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (&iOther == this) return true;
  if (!VYR_CHECK(iOther.IsAKindOf(*GetMetaObject()))) return false;
  _id = iOther._id;
  _visibility = iOther._visibility;
  _description = iOther._description;
  _title = iOther._title;
  _spaceHandling = iOther._spaceHandling;
  _transform = iOther._transform;
  _adobe = iOther._adobe;
  _hasAdobe = iOther._hasAdobe;
  _clipPathID = iOther._clipPathID;
  _sClipPath = iOther._sClipPath;
  _maskID = iOther._maskID;
  _sMask = iOther._sMask;
  _sPattern = iOther._sPattern;
  _filterID = iOther._filterID;
  _sFilter = iOther._sFilter;
  _opacity = iOther._opacity;
  _streamVersion = iOther._streamVersion;
  return true;
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtGraphicPrimitiveElt::Duplicate() const {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = VyrPrtEltFactory::Get().CreateElement(ClassName());
  if (!VYR_CHECK(sCopy) || !sCopy->Assign(*this)) return nullptr;
  return sCopy;
}

void VyrPrtGraphicPrimitiveElt::SetAdobeAttributes(const VyrPrtAdobeAttributes& iAttributes) {
  _adobe = iAttributes;
  _hasAdobe = true;
}

HRESULT VyrPrtGraphicPrimitiveElt::Stream(std::vector<unsigned char>&) const { return E_NOTIMPL; }

HRESULT VyrPrtGraphicPrimitiveElt::Unstream(const unsigned char*, std::size_t) { return E_NOTIMPL; }


VyrPrtNodeTreeElt::~VyrPrtNodeTreeElt() { RemoveAllChildren(); }

int VyrPrtNodeTreeElt::AddChild(VyrPrtGraphicPrimitiveElt* ipChild) {
  if (!VYR_CHECK(ipChild) || !VYR_CHECK(ipChild != this)) return -1;
  _children.emplace_back(ipChild);
  ipChild->SetFather(this);
  return 0;
}

VyrPrtGraphicPrimitiveElt* VyrPrtNodeTreeElt::GetChild(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetChildCount()) return nullptr;
  return _children[static_cast<std::size_t>(iIndex)].Get();
}

void VyrPrtNodeTreeElt::RemoveAllChildren() {
  ChildArray children;
  children.swap(_children);
  for (const auto& sChild : children)
    if (sChild->GetFather() == this) sChild->SetFather(nullptr);
}

void VyrPrtNodeTreeElt::Reset() {
  RemoveAllChildren();
  VyrPrtGraphicPrimitiveElt::Reset();
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtNodeTreeElt::Duplicate() const {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = VyrPrtGraphicPrimitiveElt::Duplicate();
  auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(sCopy.Get());
  if (!pTree) return sCopy;
  for (const auto& sChild : _children) {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sChildCopy = sChild->Duplicate();
    if (sChildCopy) pTree->AddChild(sChildCopy.Get());
  }
  return sCopy;
}

bool VyrPrtBaseShapeElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  const auto* pOther = static_cast<const VyrPrtBaseShapeElt*>(&iOther);
  static_cast<VyrPrtPaintAttributes&>(*this) = *pOther;
  return true;
}
