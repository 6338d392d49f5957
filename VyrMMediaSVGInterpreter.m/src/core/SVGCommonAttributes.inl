// Template part of SVGCommonAttributes.h.

#include "parsing/MMParsingTools.h"

template <class Visit>
void SVGForEachChildElement(const VyrIDOMElement_var& ispXMLElement, Visit&& iVisit) {
  if (!ispXMLElement) return;
  VyrIDOMElement_var element;
  VyrDOMStatus status = ispXMLElement->getFirstElementChild(element);
  VyrUnicodeString tag;
  while (status >= 0 && element) {
    if (VyrGetSVGTagName(element, tag) >= 0 && !iVisit(element, tag)) return;
    VyrIDOMElement_var next;
    status = element->getNextElementSibling(next);
    element = std::move(next);
  }
}
