/*
 * Implements the shared base of the model elements, with child ownership and copying of painted
 * shapes. Rarely set values sit in a side record that the first non-default value creates; until
 * then getters answer from shared defaults. Assign is the centre of copying: Reset assigns from a
 * fresh instance and Duplicate assigns into a new one, and since Assign is virtual both reach the
 * values of derived classes. Father links are plain pointers kept by the containers, so a
 * container must clear them before it lets its children go.
 */
#include "VyrPrtGraphicPrimitiveElt.h"

#include <utility>

#include "VyrPrtEltFactory.h"

VYR_DEFINE_CLASS(VyrPrtGraphicPrimitiveElt, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrPrtNodeTreeElt, VyrPrtGraphicPrimitiveElt)
VYR_DEFINE_CLASS(VyrPrtBaseShapeElt, VyrPrtGraphicPrimitiveElt)

void VyrPrtGraphicPrimitiveElt::Reset() {
  // A fresh instance of the same class carries every default value.
  VyrSmartPtr<VyrBaseUnknown> sFresh = VyrSmartPtr<VyrBaseUnknown>::Adopt(CreateItself());
  // If no instance can be made, the element returns here with its values untouched.
  const auto* pFresh = VyrDynamicCast<VyrPrtGraphicPrimitiveElt>(sFresh.Get());
  if (!VYR_CHECK(pFresh)) return;
  // The virtual Assign resets the values of derived classes too. It leaves the father alone, and a
  // source without a record makes this element give its own back.
  Assign(*pFresh);
}

namespace {

// Kept apart from the pool pointer so that the implicit assignment of this struct copies exactly
// what a copied element should receive. A field added here is copied without further code.
struct NoteValues {
  VyrUnicodeString id;
  VyrUnicodeString description;
  VyrUnicodeString title;
  VyrUnicodeString spaceHandling;
  VyrUnicodeString clipPathID;
  VyrUnicodeString maskID;
  VyrUnicodeString filterID;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sClipPath;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sMask;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sPattern;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sStrokePattern;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sFilter;
  VyrPrtAdobeAttributes adobe;
  bool hasAdobe = false;
  int streamVersion = 0;
};

}  // namespace

struct VyrPrtGraphicPrimitiveElt::Notes : NoteValues {
  VyrPrtEltPool* pool = nullptr;  // whose slot holds it; null when made with new

  Notes() = default;
  Notes(const Notes&) = delete;
  // Copies take the values only: where a record lives is its own.
  Notes& operator=(const Notes& iOther) {
    // Assigning through the base leaves pool as it was, so DropNotes still returns the record to
    // the place it came from.
    NoteValues::operator=(iOther);
    return *this;
  }
};

namespace {

// The text getters return references, so the empty default must be an object that outlives the
// call.
const VyrUnicodeString& NoText() {
  static const VyrUnicodeString empty;
  return empty;
}

}  // namespace

// Notes live in slots of a pool of the thread's factory, like elements:
// dropping a model whose elements carry identifiers frees no record one by
// one.
VyrPrtGraphicPrimitiveElt::Notes& VyrPrtGraphicPrimitiveElt::TakeNotes() {
  if (!_pNotes) {
    VyrPrtEltFactory& rFactory = VyrPrtEltFactory::Get();
    VyrPrtEltPool* pPool = rFactory.RecordPool<Notes>();
    void* pSlot = pPool ? pPool->TakeSlot(rFactory.GetBlockSize()) : nullptr;
    // Out of slots: an ordinary allocation, which fails as any other would.
    _pNotes = pSlot ? ::new (pSlot) Notes() : new Notes();
    // Records which way the memory was obtained; DropNotes chooses between giving back a slot and
    // delete by this pointer alone.
    _pNotes->pool = pSlot ? pPool : nullptr;
  }
  return *_pNotes;
}

void VyrPrtGraphicPrimitiveElt::DropNotes() {
  if (!_pNotes) return;
  // The pool pointer is read out before the destructor runs, because the record that holds it is
  // gone by the time the slot is given back.
  if (VyrPrtEltPool* pPool = _pNotes->pool) {
    _pNotes->~Notes();
    pPool->GiveBack(_pNotes);
  } else {
    delete _pNotes;
  }
  // Back to null, so that getters answer defaults again and a later TakeNotes makes a new record.
  _pNotes = nullptr;
}

// One body serves the text setters: each passes a captureless lambda that picks its field. iText
// may be a note of this same element, since TakeNotes does not move an existing record.
[[gnu::noinline]] void VyrPrtGraphicPrimitiveElt::SetNoteText(NoteTextField ipField, const VyrUnicodeString& iText) {
  ipField(TakeNotes()) = iText;
}

// Each note is read from the record, or is the empty default when there is
// none; setting the default on an element without a record makes none.
#define VYR_NOTE_TEXT(Setter, Getter, field)                                                        \
  void VyrPrtGraphicPrimitiveElt::Setter(const VyrUnicodeString& iText) {                             \
    if (_pNotes || !iText.IsEmpty())                                                                  \
      SetNoteText([](Notes& ioNotes) -> VyrUnicodeString& { return ioNotes.field; }, iText);         \
  }                                                                                                   \
  const VyrUnicodeString& VyrPrtGraphicPrimitiveElt::Getter() const {                                 \
    return _pNotes ? _pNotes->field : NoText();                                                       \
  }
// Setting null on an element with a record clears the link and releases that reference, but the
// record itself stays.
#define VYR_NOTE_LINK(Setter, Getter, field)                                      \
  void VyrPrtGraphicPrimitiveElt::Setter(VyrPrtGraphicPrimitiveElt* ipElt) {        \
    if (_pNotes || ipElt) TakeNotes().field = VyrSmartPtr(ipElt);                   \
  }                                                                                 \
  VyrPrtGraphicPrimitiveElt* VyrPrtGraphicPrimitiveElt::Getter() const {            \
    return _pNotes ? _pNotes->field.Get() : nullptr;                                \
  }

VYR_NOTE_TEXT(SetID, GetID, id)
// The identifier text is taken over, not copied.
void VyrPrtGraphicPrimitiveElt::SetID(VyrUnicodeString&& iID) {
  if (_pNotes || !iID.IsEmpty()) TakeNotes().id = std::move(iID);
}
VYR_NOTE_TEXT(SetDescription, GetDescription, description)
VYR_NOTE_TEXT(SetTitle, GetTitle, title)
VYR_NOTE_TEXT(SetSpaceHandling, GetSpaceHandling, spaceHandling)
VYR_NOTE_TEXT(SetClipPathID, GetClipPathID, clipPathID)
VYR_NOTE_TEXT(SetMaskID, GetMaskID, maskID)
VYR_NOTE_TEXT(SetFilterID, GetFilterID, filterID)
VYR_NOTE_LINK(SetClipPath, GetClipPath, sClipPath)
VYR_NOTE_LINK(SetMask, GetMask, sMask)
VYR_NOTE_LINK(SetPattern, GetPattern, sPattern)
VYR_NOTE_LINK(SetStrokePattern, GetStrokePattern, sStrokePattern)
VYR_NOTE_LINK(SetFilter, GetFilter, sFilter)

#undef VYR_NOTE_TEXT
#undef VYR_NOTE_LINK

const VyrPrtAdobeAttributes& VyrPrtGraphicPrimitiveElt::GetAdobeAttributes() const {
  // A reference taken before any record exists refers to this shared object, and does not follow a
  // later SetAdobeAttributes.
  static const VyrPrtAdobeAttributes defaults;
  return _pNotes ? _pNotes->adobe : defaults;
}

// The flag is needed besides the record: an element given just an identifier has a record, yet no
// blending was set.
bool VyrPrtGraphicPrimitiveElt::HasAdobeAttributes() const { return _pNotes && _pNotes->hasAdobe; }

void VyrPrtGraphicPrimitiveElt::SetStreamVersion(int iVersion) {
  // Setting 0 without a record does nothing; setting 3 and then 0 keeps the record and stores 0 in
  // it.
  if (_pNotes || iVersion != 0) TakeNotes().streamVersion = iVersion;
}

int VyrPrtGraphicPrimitiveElt::GetStreamVersion() const { return _pNotes ? _pNotes->streamVersion : 0; }

// Unlike Assign, copy construction and operator= carry the father over too. _pNotes starts null
// here, so CopyValuesFrom makes a record of this element's own.
VyrPrtGraphicPrimitiveElt::VyrPrtGraphicPrimitiveElt(const VyrPrtGraphicPrimitiveElt& iOther)
    : VyrPrtPooledObject(iOther), _pFather(iOther._pFather) {
  CopyValuesFrom(iOther);
}

VyrPrtGraphicPrimitiveElt& VyrPrtGraphicPrimitiveElt::operator=(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (&iOther != this) {
    CopyValuesFrom(iOther);
    _pFather = iOther._pFather;
  }
  return *this;
}

void VyrPrtGraphicPrimitiveElt::CopyValuesFrom(const VyrPrtGraphicPrimitiveElt& iOther) {
  // An existing record is reused and overwritten. When the source has none, dropping this one puts
  // all the notes back to their defaults at once.
  if (iOther._pNotes)
    TakeNotes() = *iOther._pNotes;
  else
    DropNotes();
  _visibility = iOther._visibility;
  _transform = iOther._transform;
  _opacity = iOther._opacity;
}

bool VyrPrtGraphicPrimitiveElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (&iOther == this) return true;
  // The test runs one way: a source of a derived class passes, one of a base or sibling class
  // fails. Overrides rely on it for their static_cast.
  if (!VYR_CHECK(iOther.IsAKindOf(*GetMetaObject()))) return false;
  CopyValuesFrom(iOther);
  return true;
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtGraphicPrimitiveElt::Duplicate() const {
  // Created from the run-time class, so a derived element is duplicated as its own class. The copy
  // has no father until a container takes it.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = VyrPrtEltFactory::Get().CreateElement(*GetMetaObject());
  // A refusal by any override of Assign also gives null, and the half-filled copy is released.
  if (!VYR_CHECK(sCopy) || !sCopy->Assign(*this)) return nullptr;
  return sCopy;
}

void VyrPrtGraphicPrimitiveElt::SetAdobeAttributes(const VyrPrtAdobeAttributes& iAttributes) {
  // Makes a record even for default attributes, because the call itself has to be remembered in
  // hasAdobe.
  Notes& rNotes = TakeNotes();
  rNotes.adobe = iAttributes;
  rNotes.hasAdobe = true;
}

HRESULT VyrPrtGraphicPrimitiveElt::Stream(std::vector<unsigned char>&) const { return E_NOTIMPL; }

HRESULT VyrPrtGraphicPrimitiveElt::Unstream(const unsigned char*, std::size_t) { return E_NOTIMPL; }


// Children may outlive the container through other references; this keeps them from pointing at a
// destroyed father.
VyrPrtNodeTreeElt::~VyrPrtNodeTreeElt() { RemoveAllChildren(); }

int VyrPrtNodeTreeElt::AddChild(VyrPrtGraphicPrimitiveElt* ipChild) {
  if (!VYR_CHECK(ipChild) || !VYR_CHECK(ipChild != this)) return -1;
  // The father is set after the append has succeeded, so a failed one leaves the child unchanged.
  // Nothing looks for duplicates: a child added twice is listed twice.
  if (!_children.emplace_back(ipChild)) return -1;
  // SetFather is final: the field is set without a virtual call.
  ipChild->_pFather = this;
  return 0;
}

VyrPrtGraphicPrimitiveElt* VyrPrtNodeTreeElt::GetChild(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetChildCount()) return nullptr;
  return _children[static_cast<std::size_t>(iIndex)].Get();
}

void VyrPrtNodeTreeElt::RemoveAllChildren() {
  // Taken out first: a child's teardown may reach back to this element.
  // One pass: each child loses this father just before its release.
  ChildArray children;
  children.swap(_children);
  children.clear([this](VyrPrtGraphicPrimitiveElt* ipChild) {
    // A child added to this container and later to another has the other as father, and must keep
    // it.
    if (ipChild->_pFather == this) ipChild->_pFather = nullptr;
  });
}

void VyrPrtNodeTreeElt::Reset() {
  // The base part works through Assign, which does not touch children, so they have to be dropped
  // here.
  RemoveAllChildren();
  VyrPrtGraphicPrimitiveElt::Reset();
}

VyrSmartPtr<VyrPrtGraphicPrimitiveElt> VyrPrtNodeTreeElt::Duplicate() const {
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = VyrPrtGraphicPrimitiveElt::Duplicate();
  auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(sCopy.Get());
  // Also taken when the base could not make a copy; the null is passed on.
  if (!pTree) return sCopy;
  for (const auto& sChild : _children) {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sChildCopy = sChild->Duplicate();
    // AddChild takes its own reference and sets the new father, so the copy survives sChildCopy. A
    // child that cannot be duplicated is left out, and the result then has fewer children.
    if (sChildCopy) pTree->AddChild(sChildCopy.Get());
  }
  return sCopy;
}

bool VyrPrtBaseShapeElt::Assign(const VyrPrtGraphicPrimitiveElt& iOther) {
  if (!VyrPrtGraphicPrimitiveElt::Assign(iOther)) return false;
  // Valid only after the base's success, which proved that iOther is at least of this element's
  // class.
  const auto* pOther = static_cast<const VyrPrtBaseShapeElt*>(&iOther);
  // The cast limits the assignment to the draw style and the two bundles; assigning the whole
  // element would overwrite the father as well.
  static_cast<VyrPrtPaintAttributes&>(*this) = *pOther;
  return true;
}
