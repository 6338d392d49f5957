// Template part of SVGCommonAttributes.h.

#include "parsing/MMParsingTools.h"

template <class Visit>
void SVGForEachChildElement(const VyrIDOMElement_var& ispXMLElement, Visit&& iVisit) {
  if (!ispXMLElement) return;
  VyrIDOMNode_var child;
  VyrDOMStatus status = ispXMLElement->getFirstChild(child);
  VyrUnicodeString name;
  while (status >= 0 && child) {
    int type = 0;
    if (child->getNodeType(type) >= 0 && type == VYR_DOM_ELEMENT_NODE) {
      VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(child);
      VyrUnicodeString tag;
      if (element && VyrGetSVGTagName(element, tag) >= 0 && !iVisit(element, tag)) return;
    }
    VyrIDOMNode_var next;
    status = MMParsingTools::GetNextNode(child, next, name);
    child = std::move(next);
  }
}
