// The theme engine: selects the elements of each modification and rewrites
// their attributes, style properties and linear-gradient stop colours.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "VyrICCinSVGHelper.h"
#include "core/VyrCheck.h"
#include "parsing/MMParsingTools.h"
#include "theme/SVGModification.h"
#include "theme/SVGThemeStyleText.h"

namespace {

// The environment variable that names the folder for the diagnostic dump.
constexpr const char* kDumpFolderVariable = "ZEL_QPT_OUT";
constexpr const char* kDumpFileName = "WyxMarkerModifiedTemplate.svg";

// Holds the references of a selection and gives them back at the end.
class SelectionHold {
public:
  explicit SelectionHold(list<VyrIDOMElement>& ioElements) : _rElements(ioElements) {}
  ~SelectionHold() {
    // Gives back the one reference that AppendElement left with each entry.
    for (int i = 1; i <= _rElements.Count(); ++i) _rElements.Item(i)->Release();
    _rElements.RemoveAll();
  }
  // A copy would release the same references a second time.
  SelectionHold(const SelectionHold&) = delete;
  SelectionHold& operator=(const SelectionHold&) = delete;

private:
  // Held by reference, so the list must outlive this object.
  list<VyrIDOMElement>& _rElements;
};

// Appends the element with a reference of its own; without memory for the
// entry the reference is not taken.
void AppendElement(list<VyrIDOMElement>& ioElements, const VyrIDOMElement_var& isElement) {
  VyrIDOMElement_var held = isElement;
  // The list stores a bare pointer. Detach leaves held's reference with the list entry, for
  // SelectionHold to release; when Append fails, held gives it back itself.
  if (ioElements.Append(held.Get())) held.Detach();
}

// The element after ispCurrent in a pre-order walk of ispStart's tree, or
// null at its end. The walk keeps no stack, so any depth is walked.
VyrIDOMElement_var NextInPreOrder(const VyrIDOMElement_var& ispStart, VyrIDOMElement_var ispCurrent) {
  VyrIDOMElement_var next;
  if (ispCurrent->getFirstElementChild(next) >= 0 && next) return next;
  // Climbs until an element on the way up has a next sibling. The test against ispStart comes
  // before the sibling step, so the walk never leaves the start element's tree, and a start
  // element without children ends it at once.
  while (ispCurrent && !ispCurrent->IsSameNode(ispStart.Get())) {
    if (ispCurrent->getNextElementSibling(next) >= 0 && next) return next;
    VyrIDOMNode_var parent;
    if (ispCurrent->getParentNode(parent) < 0) return nullptr;
    // A null result from the cast, for a parent that is not an element, ends the loop.
    ispCurrent = VyrCastTo<VyrIDOMElement>(parent);
  }
  return nullptr;
}

// The elements of a node list, in list order.
template <class Visit>
void ForEachElementOf(const VyrIDOMNodeList_var& isNodes, Visit&& iVisit) {
  // The length is read once, before the first visit, so a visitor must not add or remove nodes of
  // the list. The visitors here collect elements or change attribute values.
  std::int32_t length = 0;
  if (!isNodes || isNodes->getLength(length) < 0) return;
  for (std::int32_t i = 0; i < length; ++i) {
    VyrIDOMNode_var node;
    int type = 0;
    // A node that cannot be read, or is not an element, is passed over and the rest are still
    // visited.
    if (isNodes->item(i, node) < 0 || !node || node->getNodeType(type) < 0 || type != VYR_DOM_ELEMENT_NODE) continue;
    if (VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(node)) iVisit(element);
  }
}

// The descendants of ispElement with that tag name, as a node list.
VyrIDOMNodeList_var ElementsByTagName(const VyrIDOMElement_var& ispElement, std::string_view iTagName) {
  VyrIDOMNodeList_var nodes;
  if (!ispElement || ispElement->getElementsByTagName(iTagName, nodes) < 0) return nullptr;
  return nodes;
}

// False for a null attribute as well as for a refused write, so callers can return the answer as
// their own.
bool WriteValue(const VyrIDOMAttr_var& isAttribute, const VyrUnicodeString& iValue) {
  return isAttribute && isAttribute->setValue(iValue.View()) >= 0;
}

// The product of the numbers the two texts start with (unreadable text
// counts as 0), as "%g" text followed by what followed the number (its
// unit: "2mm" times 1 stays "2mm", "50%" times 2 is "100%"); false when the
// product is not finite, so that no attribute ever receives "inf" or "nan".
bool ScaledText(const VyrUnicodeString& iNumber, const VyrUnicodeString& iFactor, VyrUnicodeString& oText) {
  double number = 0.0;
  double factor = 0.0;
  std::size_t end = 0;
  const bool read = iNumber.ScanDouble(number, end);
  if (!read) number = 0.0;
  if (!iFactor.ScanDouble(factor)) factor = 0.0;
  const double product = number * factor;
  if (!std::isfinite(product)) return false;
  oText = VyrUnicodeString::FormatDouble(product);
  if (read) oText = oText + iNumber.View().substr(end);
  return true;
}

// The style text with the range replaced.
VyrUnicodeString Replaced(const VyrUnicodeString& iStyle, const SVGStyleValueRange& iRange,
                          std::string_view iReplacement) {
  // Everything outside the range is kept as it was. In "fill:red;x:1" the range 5 to 8 replaced by
  // "blue" gives "fill:blue;x:1".
  return iStyle.SubString(0, iRange.first) + iReplacement + iStyle.SubString(iRange.last).View();
}

// Writes the rewritten document into the diagnostic folder when one is
// named. The path is the folder joined with the fixed file name; nothing
// of the variable's value is interpreted beyond that.
void WriteDiagnosticDump(const VyrIDOMElement_var& ispRoot) {
  const char* pFolder = std::getenv(kDumpFolderVariable);
  // With the variable unset or empty there is no dump. The failures further down also just return,
  // so the dump has no influence on the result of Transform.
  if (!pFolder || !*pFolder) return;
  VyrIXMLDOMDocumentBuilder_var builder;
  if (CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder) < 0 || !builder) return;
  VyrUnicodeString text;
  if (builder->Write(ispRoot, text) < 0) return;
  const std::string path = (std::filesystem::path(pFolder) / kDumpFileName).string();
  MMParsingTools::WriteXMLBufferToFile(text, VyrUnicodeString(path));
}

}  // namespace

HRESULT VyrPrintSVGTransformation::Transform(const VyrIDOMElement_var& ispRoot) {
  return Transform(ispRoot, kDefaultMaxWork);
}

HRESULT VyrPrintSVGTransformation::Transform(const VyrIDOMElement_var& ispRoot, std::uint64_t iMaxWork) {
  if (!ispRoot) return E_FAIL;
  _documentRoot = ispRoot;
  _workLeft = iMaxWork;
  _workSpent = false;
  HRESULT result = S_OK;
  for (int i = 1; _pModifications && i <= _pModifications->Count() && !_workSpent; ++i) {
    SVGModification* pModification = _pModifications->Item(i);
    if (!pModification) break;
    if (!ApplyTransformationToSelectorNode(_documentRoot, pModification)) result = E_FAIL;
  }
  WriteDiagnosticDump(_documentRoot);
  return _workSpent ? E_BOUNDS : result;
}

bool VyrPrintSVGTransformation::ChargeWork(std::uint64_t iUnits) {
  if (_workSpent) return false;
  if (iUnits <= _workLeft) {
    _workLeft -= iUnits;
    return true;
  }
  _workSpent = true;
  VYR_REPORT("work <= maxWork");
  return false;
}

unsigned char VyrPrintSVGTransformation::ApplyTransformationToSelectorNode(const VyrIDOMElement_var& ispElement,
                                                                           SVGModification* ipModification) {
  if (!ipModification) return 0;
  VyrUnicodeString value;
  VyrUnicodeString attributeName;
  ipModification->selector.GetSelectorInfo(value, attributeName);
  list<VyrIDOMElement> selected;
  SelectionHold hold(selected);
  GetSelectorNodeLst(ispElement, attributeName, value, selected);
  // The last selected element's outcome is the modification's.
  unsigned char applied = 0;
  for (int i = 1; i <= selected.Count() && !_workSpent; ++i)
    applied = ApplyModifiers(VyrIDOMElement_var(selected.Item(i)), ipModification->modifiers);
  return applied;
}

unsigned char VyrPrintSVGTransformation::GetSelectorNodeLst(const VyrIDOMElement_var& ispElement,
                                                            const VyrUnicodeString& iAttributeName,
                                                            const VyrUnicodeString& iValue,
                                                            list<VyrIDOMElement>& oElements) {
  if (!ispElement) return 0;
  // Every element looked at is one unit of work.
  if (iAttributeName.View() == "tag") {
    ForEachElementOf(ElementsByTagName(ispElement, iValue.View()), [&](const VyrIDOMElement_var& iElement) {
      if (ChargeWork(1)) AppendElement(oElements, iElement);
    });
    return 1;
  }
  for (VyrIDOMElement_var current = ispElement; current && ChargeWork(1); current = NextInPreOrder(ispElement, current))
    if (CheckAttrValOfNode(current, iAttributeName, iValue)) AppendElement(oElements, current);
  return 1;
}

unsigned char VyrPrintSVGTransformation::CheckAttrValOfNode(const VyrIDOMElement_var& ispElement,
                                                            const VyrUnicodeString& iAttributeName,
                                                            const VyrUnicodeString& iValue) {
  VyrUnicodeString value;
  VyrIDOMAttr_var attribute;
  // Finding the value anywhere in the attribute's text is enough: "mark" selects the class "big
  // mark" and also "marker".
  return GetAttrValue(ispElement, iAttributeName, value, attribute) && value.Find(iValue.View()) != VyrUnicodeString::npos;
}

// Looks through the attribute map for an exact name. On success it gives both the text and the
// attribute node, so a caller can write the new value to that node without a second search;
// whenever it answers 0, osAttribute is null.
unsigned char VyrPrintSVGTransformation::GetAttrValue(const VyrIDOMElement_var& ispElement,
                                                      const VyrUnicodeString& iAttributeName,
                                                      VyrUnicodeString& oValue, VyrIDOMAttr_var& osAttribute) {
  osAttribute.Reset();
  VyrIDOMNamedNodeMap_var attributes;
  std::int32_t length = 0;
  if (!ispElement || ispElement->getAttributes(attributes) < 0 || !attributes || attributes->getLength(length) < 0)
    return 0;
  for (std::int32_t i = 0; i < length; ++i) {
    VyrIDOMNode_var node;
    int type = 0;
    if (attributes->item(i, node) < 0 || !node || node->getNodeType(type) < 0 || type != VYR_DOM_ATTRIBUTE_NODE)
      continue;
    VyrIDOMAttr_var attribute = VyrCastTo<VyrIDOMAttr>(node);
    VyrUnicodeString name;
    if (!attribute || attribute->getName(name) < 0 || !(name == iAttributeName)) continue;
    // The first attribute of that name decides: if its value cannot be read, the search does not
    // go on.
    if (attribute->getValue(oValue) < 0) return 0;
    osAttribute = attribute;
    return 1;
  }
  return 0;
}

// Runs the modifiers in push order on one element, each on the outcome of those before it. A
// failing one does not stop the rest, and the answer is 1 only when none failed, which includes an
// empty list.
unsigned char VyrPrintSVGTransformation::ApplyModifiers(const VyrIDOMElement_var& ispElement,
                                                        const list<VyrPrintSVGModifier>& iModifiers) {
  if (!ispElement) return 0;
  unsigned char result = 1;
  for (int i = 1; i <= iModifiers.Count(); ++i) {
    const VyrPrintSVGModifier* pModifier = iModifiers.Item(i);
    if (!pModifier) break;
    VyrString name;
    VyrString value;
    SVGModifierType type = SVGModifierNone;
    double number = 0.0;
    SVGModifierComplexType complexType = SVGModifierComplexNone;
    // Both forms are asked for whatever the kind of modifier; the branches below use value and
    // type for a simple one, number and complexType for a complex one.
    pModifier->GetSVGModifierInfo(name, value, type);
    pModifier->GetSVGModifierInfo(name, number, complexType);
    const VyrUnicodeString uName(name.Str());
    const VyrUnicodeString uValue(value.Str());
    // Stays 1 for a kind or type that no branch below handles, so such a modifier changes nothing
    // and does not count as a failure.
    unsigned char applied = 1;
    if (pModifier->GetModifierType() == SVGComplexModifier) {
      if (complexType == SVGModifierComplexTheme) applied = ApplyThemeTransformation(ispElement, number);
    } else if (pModifier->GetModifierType() == SVGSimpleModifier) {
      if (type == SVGModifierStyleAttribute || type == SVGModifierStyleValue || type == SVGModifierStyleScale)
        applied = ApplyStyleTransformation(ispElement, uName, uValue, type);
      else if (type == SVGModifierAttributeValue || type == SVGModifierAttributeScale)
        applied = ApplyAttributeTransformation(ispElement, uName, uValue, type);
    }
    result = result && applied;
  }
  return result;
}

unsigned char VyrPrintSVGTransformation::ApplyAttributeTransformation(const VyrIDOMElement_var& ispElement,
                                                                      const VyrUnicodeString& iName,
                                                                      const VyrUnicodeString& iValue,
                                                                      SVGModifierType iType) {
  VyrUnicodeString current;
  VyrIDOMAttr_var attribute;
  if (!GetAttrValue(ispElement, iName, current, attribute)) return 0;
  VyrUnicodeString rewritten;
  if (iType == SVGModifierAttributeValue) rewritten = iValue;
  else if (iType != SVGModifierAttributeScale || !ScaledText(current, iValue, rewritten)) return 0;
  return ChargeWork(rewritten.GetLength()) && WriteValue(attribute, rewritten);
}

unsigned char VyrPrintSVGTransformation::ApplyStyleTransformation(const VyrIDOMElement_var& ispElement,
                                                                  const VyrUnicodeString& iName,
                                                                  const VyrUnicodeString& iValue,
                                                                  const SVGModifierType& iType) {
  VyrUnicodeString style;
  VyrIDOMAttr_var attribute;
  if (!GetAttrValue(ispElement, "style", style, attribute)) return 0;
  if (iType == SVGModifierStyleAttribute) return ChargeWork(iValue.GetLength()) && WriteValue(attribute, iValue);
  if (iType != SVGModifierStyleValue && iType != SVGModifierStyleScale) return 0;
  SVGStyleValueRange range;
  if (!SVGFindStyleValue(style.View(), iName.View(), range)) return 0;
  VyrUnicodeString replacement = iValue;
  if (iType == SVGModifierStyleScale && !ScaledText(style.SubString(range.first, range.Length()), iValue, replacement))
    return 0;
  const VyrUnicodeString rewritten = Replaced(style, range, replacement.View());
  return ChargeWork(rewritten.GetLength()) && WriteValue(attribute, rewritten);
}

// Goes from the element's fill to the gradient it refers to and shifts the colours there. The
// element itself is not changed, and other elements that use the same gradient change with it.
unsigned char VyrPrintSVGTransformation::ApplyThemeTransformation(const VyrIDOMElement_var& ispElement,
                                                                  double iHue) {
  VyrUnicodeString reference;
  VyrIDOMElement_var gradient;
  if (!ispElement || !GetLinearGradientValue(ispElement, reference) || !GetLinearGradientNode(reference, gradient))
    return 0;
  return ApplyThemeModifiaction(gradient, iHue);
}

unsigned char VyrPrintSVGTransformation::ApplyThemeModifiaction(const VyrIDOMElement_var& ispGradient,
                                                                double iHue) {
  VyrListValVyrUnicodeString colours;
  // Without a readable stop colour there is nothing to average or write, and the answer is 0.
  if (!GetGradientColorList(ispGradient, colours) || colours.Size() == 0) return 0;
  // The mean is computed from the old colours before ModifyColorList replaces them, and the list
  // keeps its order and length, which SetGradientColorList needs.
  ModifyColorList(colours, GetAvgHForGradient(colours), iHue);
  return SetGradientColorList(ispGradient, colours);
}

// Takes the identifier between '#' and the next ')' from the "fill" property of the style:
// "fill:url(#g1)" gives "g1". A plain colour such as "fill:#ff0000" has no ')' and gives 0. A
// "fill" attribute outside the style is not looked at.
unsigned char VyrPrintSVGTransformation::GetLinearGradientValue(const VyrIDOMElement_var& ispElement,
                                                                VyrUnicodeString& oReference) {
  oReference.Clear();
  VyrUnicodeString style;
  VyrIDOMAttr_var attribute;
  SVGStyleValueRange range;
  if (!GetAttrValue(ispElement, "style", style, attribute) || !SVGFindStyleValue(style.View(), "fill", range))
    return 0;
  // A view into style, valid only while style is unchanged; oReference receives a text of its own.
  const std::string_view fill = style.View().substr(range.first, range.Length());
  const std::size_t hash = fill.find('#');
  // A missing '#' is passed on as npos, so the next line covers a missing '#' and a missing ')'
  // with one test. Its second test refuses the empty reference "url(#)".
  const std::size_t close = hash == std::string_view::npos ? hash : fill.find(')', hash);
  if (close == std::string_view::npos || close == hash + 1) return 0;
  oReference = VyrUnicodeString(fill.substr(hash + 1, close - hash - 1));
  return 1;
}

// The identifier must be the gradient's whole "id": url(#g1) never means g10.
unsigned char VyrPrintSVGTransformation::GetLinearGradientNode(const VyrUnicodeString& iReference,
                                                               VyrIDOMElement_var& osGradient) {
  osGradient.Reset();
  ForEachElementOf(ElementsByTagName(_documentRoot, "linearGradient"), [&](const VyrIDOMElement_var& iGradient) {
    VyrUnicodeString id;
    VyrIDOMAttr_var attribute;
    if (!osGradient && ChargeWork(1) && GetAttrValue(iGradient, "id", id, attribute) && id == iReference)
      osGradient = iGradient;
  });
  return osGradient ? 1 : 0;
}

namespace {

// The stops of the gradient.
std::int32_t CountStops(const VyrIDOMElement_var& ispGradient) {
  // Counts the stops with or without a usable colour, so that SetGradientColorList can tell when
  // some were passed over.
  const VyrIDOMNodeList_var stops = ElementsByTagName(ispGradient, "stop");
  std::int32_t count = 0;
  return stops && stops->getLength(count) >= 0 ? count : 0;
}

// One stop colour the theme reads and writes.
struct StopColour {
  VyrIDOMAttr_var attribute;
  VyrUnicodeString style;
  SVGStyleValueRange value;  ///< the whole stop-color value
  SVGStyleValueRange digits;
  std::string profile;  ///< the profile of its ICC colour, empty without one
};

// Calls iVisit(stop colour) for each stop of the gradient, in order, whose
// style holds "stop-color:#" and six hexadecimal digits, alone or with the
// ICC colour the ICC pass appends.
template <class Visit>
void ForEachStopColour(const VyrIDOMElement_var& ispGradient, Visit&& iVisit) {
  ForEachElementOf(ElementsByTagName(ispGradient, "stop"), [&](const VyrIDOMElement_var& iStop) {
    StopColour colour;
    SVGStopColour form;
    if (iStop->getAttributeNode("style", colour.attribute) < 0 || !colour.attribute ||
        colour.attribute->getValue(colour.style) < 0 ||
        !SVGFindStyleValue(colour.style.View(), "stop-color", colour.value) ||
        !SVGReadStopColour(colour.style.View().substr(colour.value.first, colour.value.Length()), form))
      return;
    colour.digits = {colour.value.first + form.digits, colour.value.first + form.digits + 6};
    colour.profile = std::string(form.profile);
    iVisit(colour);
  });
}

// The new stop-colour value: the six digits, and, when the stop had an ICC
// colour, that colour's components rewritten from the new digits as the
// ICC pass writes them, so that both forms keep naming one colour.
VyrUnicodeString NewStopValue(const StopColour& iColour, const VyrUnicodeString& iDigits) {
  if (iColour.profile.empty()) return iDigits;
  VyrUnicodeString value;
  VyrICCinSVGHelper helper;
  if (helper.GetNewColorValue(VyrUnicodeString("#") + iDigits.View(), VyrUnicodeString(iColour.profile), value) < 0)
    return VyrUnicodeString("#") + iDigits.View();
  return value;
}

}  // namespace

unsigned char VyrPrintSVGTransformation::GetGradientColorList(const VyrIDOMElement_var& ispGradient,
                                                              VyrListValVyrUnicodeString& oColours) {
  oColours.RemoveAll();
  if (!_documentRoot) return 0;
  ForEachStopColour(ispGradient, [&oColours](const StopColour& iColour) {
    oColours.Append(iColour.style.SubString(iColour.digits.first, iColour.digits.Length()));
  });
  return 1;
}

// Every stop must carry a colour of that form: a gradient with a stop of
// another colour form is left as it is rather than half rewritten.
unsigned char VyrPrintSVGTransformation::SetGradientColorList(const VyrIDOMElement_var& ispGradient,
                                                              const VyrListValVyrUnicodeString& iColours) {
  VyrListValVyrUnicodeString current;
  const std::int32_t stopCount = CountStops(ispGradient);
  if (stopCount == 0 || stopCount != iColours.Size() || !GetGradientColorList(ispGradient, current) ||
      current.Size() != stopCount)
    return 0;
  int index = 0;
  unsigned char written = 1;
  ForEachStopColour(ispGradient, [&](const StopColour& iColour) {
    const VyrUnicodeString& digits = iColours[index++];
    const VyrUnicodeString rewritten = iColour.profile.empty()
                                           ? Replaced(iColour.style, iColour.digits, digits.View())
                                           : Replaced(iColour.style, iColour.value, NewStopValue(iColour, digits).View());
    if (!ChargeWork(rewritten.GetLength()) || !WriteValue(iColour.attribute, rewritten)) written = 0;
  });
  return written;
}
