#pragma once
// Transformation sets a host hands to the interpreter before Interpret: a
// theme set rewrites the document's DOM (attributes, style properties and
// linear-gradient stop colours) before the print model is built.

#include <cstdint>
#include <new>

#include "core/VyrObject.h"
#include "core/VyrTypes.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"
#include "VyrSVGExport.h"

/// An ordered list of pointers to T, read by 1-based position. It owns
/// neither its entries nor anything they point to: each owner deletes (or
/// releases) them. Appending into a full list doubles its room.
template <class T>
class VyrPtrList {
public:
  VyrPtrList() = default;
  ~VyrPtrList() { delete[] _paItems; }
  VyrPtrList(const VyrPtrList&) = delete;
  VyrPtrList& operator=(const VyrPtrList&) = delete;

  int Count() const { return _count; }
  /// The entry at iPosition, 1 to Count(); null outside.
  T* Item(int iPosition) const { return iPosition >= 1 && iPosition <= _count ? _paItems[iPosition - 1] : nullptr; }
  bool Contains(const T* ipItem) const {
    for (int i = 0; i < _count; ++i)
      if (_paItems[i] == ipItem) return true;
    return false;
  }
  /// Appends ipItem; false, with the list unchanged, when memory ran out.
  bool Append(T* ipItem) {
    if (_count == _capacity && !Grow()) return false;
    _paItems[_count++] = ipItem;
    return true;
  }
  /// Appends ipItem unless it is already in the list (then true).
  bool AppendUnique(T* ipItem) { return Contains(ipItem) || Append(ipItem); }
  /// Forgets every entry (they are not deleted).
  void RemoveAll() { _count = 0; }

private:
  bool Grow() {
    const int capacity = _capacity ? 2 * _capacity : 4;
    T** paItems = new (std::nothrow) T*[static_cast<std::size_t>(capacity)];
    if (!paItems) return false;
    for (int i = 0; i < _count; ++i) paItems[i] = _paItems[i];
    delete[] _paItems;
    _paItems = paItems;
    _capacity = capacity;
    return true;
  }

  T** _paItems = nullptr;
  int _count = 0;
  int _capacity = 0;
};

// The customary name of the list, a global "list", clashes with std::list
// in code that says "using namespace std": it is declared only where
// VYR_SVG_LIST_NAME is defined (the module's own sources define it).
#ifdef VYR_SVG_LIST_NAME
template <class T>
using list = VyrPtrList<T>;
#endif

/// Selector kinds: which attribute of an element the selector value is
/// looked for in, or the tag name.
enum SVGSelectorType : int {
  SVGSelectorId = 0,     ///< "id" contains the value; the start element included
  SVGSelectorClass = 1,  ///< "class" contains the value; the start element included
  SVGSelectorTag = 2,    ///< tag name equals the value; descendants only
};

/// Simple modifier kinds: a name and a value text.
enum SVGModifierType : int {
  SVGModifierNone = 0,
  SVGModifierAttributeValue = 1,  ///< attribute `name` gets the value text
  SVGModifierStyleAttribute = 2,  ///< the whole "style" gets the value text
  SVGModifierStyleValue = 3,      ///< style property `name` gets the value text
  SVGModifierAttributeScale = 4,  ///< numeric attribute `name` times the value
  SVGModifierStyleScale = 5,      ///< numeric style property `name` times the value
};

/// Complex modifier kinds: a name and a number.
enum SVGModifierComplexType : int {
  SVGModifierComplexNone = 0,
  /// Hue shift of the linear gradient the element's style fill refers to;
  /// the number is the target hue on a 0..255 scale.
  SVGModifierComplexTheme = 6,
};

/// What kind of modifier an object is (VyrPrintSVGModifier::GetModifierType).
enum SVGTypeOfModifier : int {
  SVGSimpleModifier = 0,
  SVGComplexModifier = 1,
  SVGNoModifier = 2,
};

/// Picks elements of a document: by a substring of their "id" or "class"
/// attribute, or by tag name. The default selector is an empty class one.
class VYR_SVG_EXPORT VyrPrintSVGSelector {
public:
  VyrPrintSVGSelector() = default;
  VyrPrintSVGSelector(const VyrString& iValue, SVGSelectorType iType) : _value(iValue), _type(iType) {}
  VyrPrintSVGSelector(const VyrPrintSVGSelector& iOther) = default;
  VyrPrintSVGSelector& operator=(const VyrPrintSVGSelector& iOther) = default;
  virtual ~VyrPrintSVGSelector() = default;

  /// 1 when kind and value are equal, else 0.
  unsigned char operator==(const VyrPrintSVGSelector& iOther) const {
    return _type == iOther._type && _value == iOther._value ? 1 : 0;
  }
  void GetSelectorInfo(VyrString& oValue, SVGSelectorType& oType) const {
    oValue = _value;
    oType = _type;
  }
  /// The value, and the attribute name of the kind: "id", "class" or "tag"
  /// ("class" for a kind outside the enumeration).
  void GetSelectorInfo(VyrUnicodeString& oValue, VyrUnicodeString& oAttributeName) const;

private:
  VyrString _value;
  SVGSelectorType _type = SVGSelectorClass;
};

/// One change to make to a selected element: a simple modifier (name,
/// value text and SVGModifierType) or a complex one (name, number and
/// SVGModifierComplexType). The default modifier changes nothing.
class VYR_SVG_EXPORT VyrPrintSVGModifier {
public:
  VyrPrintSVGModifier() = default;
  VyrPrintSVGModifier(const VyrString& iName, const VyrString& iValue, SVGModifierType iType)
      : _name(iName), _value(iValue), _type(iType) {}
  VyrPrintSVGModifier(const VyrString& iName, const double& iNumber, SVGModifierComplexType iComplexType)
      : _name(iName), _number(iNumber), _complexType(iComplexType) {}
  VyrPrintSVGModifier(const double& iNumber, const SVGModifierComplexType& iComplexType)
      : _number(iNumber), _complexType(iComplexType) {}
  VyrPrintSVGModifier(const VyrPrintSVGModifier& iOther) = default;
  VyrPrintSVGModifier& operator=(const VyrPrintSVGModifier& iOther) = default;
  virtual ~VyrPrintSVGModifier() = default;

  /// Complex when the complex kind is set (tested first), simple when the
  /// simple kind is, none otherwise.
  SVGTypeOfModifier GetModifierType() const {
    if (_complexType != SVGModifierComplexNone) return SVGComplexModifier;
    return _type != SVGModifierNone ? SVGSimpleModifier : SVGNoModifier;
  }
  void GetSVGModifierInfo(VyrString& oName, VyrString& oValue, SVGModifierType& oType) const {
    oName = _name;
    oValue = _value;
    oType = _type;
  }
  void GetSVGModifierInfo(VyrString& oName, double& oNumber, SVGModifierComplexType& oComplexType) const {
    oName = _name;
    oNumber = _number;
    oComplexType = _complexType;
  }

private:
  VyrString _name;
  VyrString _value;
  double _number = 0.0;
  SVGModifierComplexType _complexType = SVGModifierComplexNone;
  SVGModifierType _type = SVGModifierNone;
};

/// Base of every transformation set the host can pass to an interpreter.
class VYR_SVG_EXPORT VyrPrintTransformation : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrintTransformation)
public:
  ~VyrPrintTransformation() override = default;
};

/// One selector with its modifiers, in push order (the module's record).
struct SVGModification;

/// A theme transformation set for SVG documents: pairs of a selector and
/// modifiers, grouped by selector in the order selectors were first pushed.
/// Transform rewrites a DOM in place; the set may be applied to several
/// documents, one at a time. When the environment variable ZEL_QPT_OUT
/// names a folder, each Transform writes the rewritten document to the file
/// "WyxMarkerModifiedTemplate.svg" there.
class VYR_SVG_EXPORT VyrPrintSVGTransformation : public VyrPrintTransformation {
  VYR_DECLARE_CLASS(VyrPrintSVGTransformation)
public:
  VyrPrintSVGTransformation();
  ~VyrPrintSVGTransformation() override;
  VyrPrintSVGTransformation(const VyrPrintSVGTransformation&) = delete;
  VyrPrintSVGTransformation& operator=(const VyrPrintSVGTransformation&) = delete;

  /// Adds a copy of iModifier to the modification of an equal selector, or
  /// a new modification for a copy of iSelector. Always S_OK; when memory
  /// runs out nothing is added.
  VyrHRESULT PushTransformation(const VyrPrintSVGSelector& iSelector, const VyrPrintSVGModifier& iModifier);

  /// The most work one Transform does by default: elements its selections
  /// visit plus bytes its modifiers write (2^25).
  static constexpr std::uint64_t kDefaultMaxWork = std::uint64_t{1} << 25;

  /// Applies every modification to the tree of ispRoot. S_OK, or E_FAIL for
  /// a null root or when a modification selected nothing or the modifiers
  /// of its last selected element did not all succeed (the changes made
  /// stay). Works within kDefaultMaxWork.
  virtual VyrHRESULT Transform(const VyrIDOMElement_var& ispRoot);
  /// The same within iMaxWork: past it the pass stops after the failed
  /// check "work <= maxWork" and answers E_BOUNDS; the changes made stay.
  VyrHRESULT Transform(const VyrIDOMElement_var& ispRoot, std::uint64_t iMaxWork);

  /// The plain mean of the hues (0..1) of six-digit colour texts; 0 for an
  /// empty list.
  static float GetAvgHForGradient(const VyrListValVyrUnicodeString& iColours);
  /// Moves the hue of every colour text by iHue / 255 - iAverageHue,
  /// keeping saturation and value.
  static void ModifyColorList(VyrListValVyrUnicodeString& ioColours, double iAverageHue, double iHue);

  /// The number of modifications (distinct selectors).
  int GetModificationCount() const { return _pModifications ? _pModifications->Count() : 0; }

protected:
  /// The modification of a selector equal to iSelector: 1 and opModification
  /// set, or 0 and null.
  unsigned char GetSVGModificationLstForSelector(const VyrPrintSVGSelector& iSelector,
                                                 SVGModification*& opModification) const;
  /// Selects the elements of ipModification's selector from ispElement and
  /// applies its modifiers: 1 when the last selected element took them all.
  unsigned char ApplyTransformationToSelectorNode(const VyrIDOMElement_var& ispElement,
                                                  SVGModification* ipModification);
  /// Appends to oElements (each with a reference the caller releases) the
  /// elements the selector picks: for iAttributeName "tag" the descendants
  /// of that tag name, else ispElement and its descendants, in pre-order,
  /// whose attribute contains iValue. 0 only for a null element.
  unsigned char GetSelectorNodeLst(const VyrIDOMElement_var& ispElement, const VyrUnicodeString& iAttributeName,
                                   const VyrUnicodeString& iValue, VyrPtrList<VyrIDOMElement>& oElements);
  /// 1 when the attribute exists and its value contains iValue.
  unsigned char CheckAttrValOfNode(const VyrIDOMElement_var& ispElement, const VyrUnicodeString& iAttributeName,
                                   const VyrUnicodeString& iValue);
  /// The value and the node of the first attribute named exactly so; 0 when
  /// there is none.
  unsigned char GetAttrValue(const VyrIDOMElement_var& ispElement, const VyrUnicodeString& iAttributeName,
                             VyrUnicodeString& oValue, VyrIDOMAttr_var& osAttribute);
  /// Applies every modifier; the AND of their results.
  unsigned char ApplyModifiers(const VyrIDOMElement_var& ispElement, const VyrPtrList<VyrPrintSVGModifier>& iModifiers);
  /// Kinds 1 and 4 on an existing attribute; 1 when it was rewritten.
  unsigned char ApplyAttributeTransformation(const VyrIDOMElement_var& ispElement, const VyrUnicodeString& iName,
                                             const VyrUnicodeString& iValue, SVGModifierType iType);
  /// Kinds 2, 3 and 5 on an existing "style"; 1 when it was rewritten.
  unsigned char ApplyStyleTransformation(const VyrIDOMElement_var& ispElement, const VyrUnicodeString& iName,
                                         const VyrUnicodeString& iValue, const SVGModifierType& iType);
  /// Shifts the linear gradient of the element's style fill to iHue
  /// (0..255); 1 when its stops were rewritten.
  unsigned char ApplyThemeTransformation(const VyrIDOMElement_var& ispElement, double iHue);
  /// Shifts the stop colours of a gradient; 1 when they were rewritten.
  unsigned char ApplyThemeModifiaction(const VyrIDOMElement_var& ispGradient, double iHue);
  /// The identifier in the element's style "fill:url(#...)"; 0 when none.
  unsigned char GetLinearGradientValue(const VyrIDOMElement_var& ispElement, VyrUnicodeString& oReference);
  /// The linear gradient of that identifier under the document root.
  unsigned char GetLinearGradientNode(const VyrUnicodeString& iReference, VyrIDOMElement_var& osGradient);
  /// The six-digit stop colours of the gradient, in stop order; 0 only
  /// when no document root is held.
  unsigned char GetGradientColorList(const VyrIDOMElement_var& ispGradient, VyrListValVyrUnicodeString& oColours);
  /// Writes the colours into the gradient's stops, one per stop; 1 when
  /// every stop was rewritten, 0 (nothing written) when the counts differ.
  unsigned char SetGradientColorList(const VyrIDOMElement_var& ispGradient,
                                     const VyrListValVyrUnicodeString& iColours);

private:
  struct SelectorIndex;
  /// Charges iUnits of work; false once past the limit of this Transform.
  bool ChargeWork(std::uint64_t iUnits);

  VyrPtrList<SVGModification>* _pModifications = nullptr;
  SelectorIndex* _pIndex = nullptr;  ///< the modification of each selector, for pushes
  VyrIDOMElement_var _documentRoot;
  std::uint64_t _workLeft = kDefaultMaxWork;
  bool _workSpent = false;
};
