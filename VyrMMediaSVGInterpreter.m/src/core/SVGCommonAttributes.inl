// Template part of SVGCommonAttributes.h.

#include "parsing/MMParsingTools.h"

// The tag is read as a view into the DOM's name where the DOM gives one. A
// visitor taking a std::string_view compares it in place; one taking a
// VyrUnicodeString gets its own copy, as it always did.
template <class Visit>
void SVGForEachChildElement(const VyrIDOMElement_var& ispXMLElement, Visit&& iVisit) {
  if (!ispXMLElement) return;
  VyrIDOMElement_var element;
  VyrDOMStatus status = ispXMLElement->getFirstElementChild(element);
  VyrUnicodeString storage;
  std::string_view tag;
  while (status >= 0 && element) {
    if (VyrGetSVGTagName(element, storage, tag) >= 0 && !iVisit(element, tag)) return;
    VyrIDOMElement_var next;
    status = element->getNextElementSibling(next);
    element = std::move(next);
  }
}
