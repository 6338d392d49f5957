#pragma once
// The root of every print-model element, the container base and the base of
// painted shapes.

#include <cstddef>
#include <vector>

#include "../core/VyrCheck.h"
#include "../core/VyrObject.h"
#include "../core/VyrTypes.h"
#include "../core/VyrUnicodeString.h"
#include "VyrPrtAttributes.h"
#include "VyrPrtChildArray.h"
#include "VyrPrtPooledObject.h"
#include "VyrPrtSharedBundle.h"

extern template class VyrPrtSharedBundle<VyrPrtStrokeAttributes>;
extern template class VyrPrtSharedBundle<VyrPrtFillAttributes>;


/// A graphic primitive of the print model: identity, description, placement,
/// blending and the links to its clip path, mask, filter and pattern.
/// Elements come from VyrPrtEltFactory; linked elements are held by
/// reference, the father is not.
class VyrPrtGraphicPrimitiveElt : public VyrPrtPooledObject {
  VYR_DECLARE_CLASS(VyrPrtGraphicPrimitiveElt)
public:
  /// Puts every value back to its default; containers also drop their
  /// children. The father is kept.
  virtual void Reset();
  /// Copies the values of iOther, which must be a kind of this element's
  /// class: everything but the father and the children. Linked elements
  /// are shared, not copied. False (after a failed check) otherwise.
  /// Each class that adds values overrides it, base part first; after the
  /// base's success iOther may be cast to the overriding class.
  virtual bool Assign(const VyrPrtGraphicPrimitiveElt& iOther);
  /// A deep copy made through the factory: the values and copies of the
  /// children. Null when the class cannot be made.
  virtual VyrSmartPtr<VyrPrtGraphicPrimitiveElt> Duplicate() const;

  virtual void SetID(const VyrUnicodeString& iID);
  /// The same, taking over iID's text.
  void SetID(VyrUnicodeString&& iID);
  virtual const VyrUnicodeString& GetID() const;
  /// 0 hides the element; default 1.
  virtual void SetVisibility(unsigned char iVisibility) { _visibility = iVisibility; }
  virtual unsigned char GetVisibility() const { return _visibility; }
  virtual void SetDescription(const VyrUnicodeString& iText);
  virtual const VyrUnicodeString& GetDescription() const;
  virtual void SetTitle(const VyrUnicodeString& iText);
  virtual const VyrUnicodeString& GetTitle() const;
  /// The "xml:space" value; empty by default.
  virtual void SetSpaceHandling(const VyrUnicodeString& iMode);
  virtual const VyrUnicodeString& GetSpaceHandling() const;
  virtual void SetTransformAttributes(const VyrPrtTransformAttributes& iTransform) { _transform = iTransform; }
  virtual const VyrPrtTransformAttributes& GetTransformAttributes() const { return _transform; }
  virtual void SetAdobeAttributes(const VyrPrtAdobeAttributes& iAttributes);
  /// The blending attributes; default ones until SetAdobeAttributes.
  virtual const VyrPrtAdobeAttributes& GetAdobeAttributes() const;
  virtual void SetClipPathID(const VyrUnicodeString& iID);
  virtual const VyrUnicodeString& GetClipPathID() const;
  virtual void SetClipPath(VyrPrtGraphicPrimitiveElt* ipClipPath);
  virtual VyrPrtGraphicPrimitiveElt* GetClipPath() const;
  virtual void SetMaskID(const VyrUnicodeString& iID);
  virtual const VyrUnicodeString& GetMaskID() const;
  virtual void SetMask(VyrPrtGraphicPrimitiveElt* ipMask);
  virtual VyrPrtGraphicPrimitiveElt* GetMask() const;
  /// The pattern element that paints this one, if any.
  virtual void SetPattern(VyrPrtGraphicPrimitiveElt* ipPattern);
  virtual VyrPrtGraphicPrimitiveElt* GetPattern() const;
  /// The pattern element that paints this one's stroke, if any.
  virtual void SetStrokePattern(VyrPrtGraphicPrimitiveElt* ipPattern);
  virtual VyrPrtGraphicPrimitiveElt* GetStrokePattern() const;
  virtual void SetFilterID(const VyrUnicodeString& iID);
  virtual const VyrUnicodeString& GetFilterID() const;
  virtual void SetFilter(VyrPrtGraphicPrimitiveElt* ipFilter);
  virtual VyrPrtGraphicPrimitiveElt* GetFilter() const;
  /// The container this element was last added to; not held. Final, since
  /// containers set the field directly when they take a child.
  virtual void SetFather(VyrPrtGraphicPrimitiveElt* ipFather) final { _pFather = ipFather; }
  virtual VyrPrtGraphicPrimitiveElt* GetFather() const { return _pFather; }
  /// 255 opaque (default).
  virtual void SetOpacity(unsigned char iOpacity) { _opacity = iOpacity; }
  virtual unsigned char GetOpacity() const { return _opacity; }
  virtual void SetStreamVersion(int iVersion);
  virtual int GetStreamVersion() const;
  /// 0: the model has no stream format yet.
  virtual int GetStreamType() const { return 0; }
  /// Streaming is not supported: both answer E_NOTIMPL and change nothing.
  virtual VyrHRESULT Stream(std::vector<unsigned char>& ioBytes) const;
  virtual VyrHRESULT Unstream(const unsigned char* ipBytes, std::size_t iByteCount);

  /// True once SetAdobeAttributes was called.
  bool HasAdobeAttributes() const;

protected:
  VyrPrtGraphicPrimitiveElt() = default;
  // A copy takes a record of notes of its own: sharing one would free it
  // twice.
  VyrPrtGraphicPrimitiveElt(const VyrPrtGraphicPrimitiveElt& iOther);
  VyrPrtGraphicPrimitiveElt& operator=(const VyrPrtGraphicPrimitiveElt& iOther);
  // Inline: most elements carry no notes, and their teardown calls nothing.
  ~VyrPrtGraphicPrimitiveElt() override {
    if (_pNotes) DropNotes();
  }

private:
  // Containers let their children go without a virtual call per child.
  friend class VyrPrtNodeTreeElt;

  // The texts, links and blending most elements never carry, kept out of
  // line and made on the first non-empty value, so that a plain shape
  // allocates nothing for them and frees nothing when it goes.
  struct Notes;
  Notes& TakeNotes();
  void DropNotes();
  // The slow road of the note text setters, kept out of them so that an
  // empty text set on an element without notes costs two tests.
  using NoteTextField = VyrUnicodeString& (*)(Notes&);
  void SetNoteText(NoteTextField ipField, const VyrUnicodeString& iText);
  // The values Assign copies at this level: notes, visibility, transform
  // and opacity.
  void CopyValuesFrom(const VyrPrtGraphicPrimitiveElt& iOther);

  // First, so that they sit in the padding after the base's fields.
  unsigned char _visibility = 1;
  unsigned char _opacity = 255;
  VyrPrtGraphicPrimitiveElt* _pFather = nullptr;
  Notes* _pNotes = nullptr;
  VyrPrtTransformAttributes _transform;
};

/// An element that holds child elements, in order, each by reference.
class VyrPrtNodeTreeElt : public VyrPrtGraphicPrimitiveElt {
  VYR_DECLARE_CLASS(VyrPrtNodeTreeElt)
public:
  using ChildArray = VyrPrtChildArray;

  /// Appends the child (taking a reference) and makes this its father.
  /// -1 after a failed check for a null child or the element itself.
  virtual int AddChild(VyrPrtGraphicPrimitiveElt* ipChild);
  const ChildArray& GetChildArray() const { return _children; }
  int GetChildCount() const { return static_cast<int>(_children.size()); }
  /// The child at iIndex, or null out of range.
  VyrPrtGraphicPrimitiveElt* GetChild(int iIndex) const;
  /// Drops every child; those whose father is this element lose it.
  void RemoveAllChildren();

  void Reset() override;
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> Duplicate() const override;

protected:
  VyrPrtNodeTreeElt() = default;
  ~VyrPrtNodeTreeElt() override;

private:
  ChildArray _children;
};

/// The draw style and the stroke and fill bundles of a painted element,
/// shared by shapes, groups and definition containers. The draw style is a
/// bit set: 2 stroke not stated, 4 fill not stated, 8 stroke stated with a
/// paint, 16 fill stated with a paint; default 6.
class VyrPrtPaintAttributes {
public:
  static constexpr int kDefaultDrawStyle = 6;

  void SetDrawStyle(int iDrawStyle) { _drawStyle = iDrawStyle; }
  int GetDrawStyle() const { return _drawStyle; }
  /// The bundles are shared with other elements holding equal ones; a
  /// reference got from a getter stays valid until the next set.
  void SetStrokeAttributes(const VyrPrtStrokeAttributes& iStroke) { _stroke.Set(iStroke); }
  const VyrPrtStrokeAttributes& GetStrokeAttributes() const { return _stroke.Get(); }
  void SetFillAttributes(const VyrPrtFillAttributes& iFill) { _fill.Set(iFill); }
  const VyrPrtFillAttributes& GetFillAttributes() const { return _fill.Get(); }

private:
  VyrPrtSharedBundle<VyrPrtStrokeAttributes> _stroke;
  VyrPrtSharedBundle<VyrPrtFillAttributes> _fill;
  int _drawStyle = kDefaultDrawStyle;
};

/// The base of drawn shapes: a primitive with paint.
class VyrPrtBaseShapeElt : public VyrPrtGraphicPrimitiveElt, public VyrPrtPaintAttributes {
  VYR_DECLARE_CLASS(VyrPrtBaseShapeElt)
public:
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

protected:
  VyrPrtBaseShapeElt() = default;
};
