#pragma once
// The read the property steps share: an attribute that is there with a
// value.

#include <string_view>

#include "dom/VyrIDOM.h"

/// True and the value when the element has the attribute and its value is
/// not empty; false for an absent (VYR_DOM_NOTHING), empty or unreadable
/// one. Every property step ignores an empty value, so it is not read.
inline bool SVGReadGivenAttribute(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName,
                                  std::string_view& oValue) {
  return ispXMLElement->getAttributeView(iName, oValue) >= 0 && !oValue.empty();
}
