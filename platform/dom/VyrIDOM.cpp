/*
 * Registers the DOM interface classes and supplies default behaviour built on their virtual calls.
 * SVG tag names are given without their prefix when the element is in the SVG namespace, as a view
 * where the element offers one and otherwise as a copy. Element navigation steps through sibling
 * nodes until it meets an element.
 */
#include "VyrIDOM.h"

// These definitions pass no creation function, so CreateItself answers null for the classes
// themselves.
VYR_DEFINE_CLASS(VyrIDOMNode, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMElement, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMAttr, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMDocument, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMNodeList, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMNamedNodeMap, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIXMLDOMDocumentBuilder, VyrBaseUnknown)

VyrDOMStatus VyrGetSVGTagName(const VyrIDOMElement_var& ispElement, VyrUnicodeString& oName) {
  oName.Clear();
  if (!ispElement) return VYR_DOM_E_FAIL;
  VyrDOMStatus status = ispElement->getTagName(oName);
  // The namespace is asked for only when a prefix exists. In the SVG namespace "svg:rect" becomes
  // "rect"; in another one the full name stays.
  if (status < 0 || oName.Find(":") == VyrUnicodeString::npos) return status;
  VyrUnicodeString uri;
  if (ispElement->getNamespaceURI(uri) < 0 || uri != kVyrSVGNamespace) return status;
  return ispElement->getLocalName(oName);
}

// Tries the view first and copies into ioStorage only when that fails. In that case oName points
// into ioStorage, which must then outlive it unchanged.
VyrDOMStatus VyrGetSVGTagName(const VyrIDOMElement_var& ispElement, VyrUnicodeString& ioStorage, std::string_view& oName) {
  oName = {};
  if (!ispElement || ispElement->getSVGTagNameView(oName) < 0) {
    const VyrDOMStatus status = VyrGetSVGTagName(ispElement, ioStorage);
    oName = ioStorage.Str();
    return status;
  }
  return VYR_DOM_OK;
}

VyrDOMStatus VyrIDOMElement::getSVGTagNameView(std::string_view& oName) {
  std::string_view tag;
  if (getTagNameView(tag) < 0) {
    oName = {};
    return VYR_DOM_E_FAIL;
  }
  oName = tag;
  const std::size_t colon = tag.find(':');
  if (colon == std::string_view::npos) return VYR_DOM_OK;
  // The local name of a prefixed name is what follows its first colon.
  VyrUnicodeString uri;
  if (getNamespaceURI(uri) >= 0 && uri == kVyrSVGNamespace) oName = tag.substr(colon + 1);
  return VYR_DOM_OK;
}

// The default failure sends callers to the copying form; an override makes the view path work.
VyrDOMStatus VyrIDOMElement::getTagNameView(std::string_view& oName) {
  oName = {};
  return VYR_DOM_E_FAIL;
}

namespace {

// The first element from iNode on along its siblings (iNode included);
// iStep is the status of the navigation that gave iNode.
VyrDOMStatus ElementFrom(VyrDOMStatus iStep, VyrIDOMNode_var iNode, VyrIDOMElement_var& oElement) {
  oElement = nullptr;
  if (iStep < 0) return VYR_DOM_E_FAIL;
  while (iNode) {
    int type = 0;
    if (iNode->getNodeType(type) < 0) return VYR_DOM_E_FAIL;
    if (type == VYR_DOM_ELEMENT_NODE) {
      oElement = VyrCastTo<VyrIDOMElement>(iNode);
      // A node of element type that cannot be cast is a failure and is not skipped.
      return oElement ? VYR_DOM_OK : VYR_DOM_E_FAIL;
    }
    VyrIDOMNode_var next;
    if (iNode->getNextSibling(next) < 0) return VYR_DOM_E_FAIL;
    iNode = std::move(next);
  }
  // The siblings ran out without an error, which callers can tell from a failed navigation;
  // oElement is null in both cases.
  return VYR_DOM_NOTHING;
}

}  // namespace

// Generic forms over the node navigation; an implementation may do better.
VyrDOMStatus VyrIDOMNode::getFirstElementChild(VyrIDOMElement_var& oChild) {
  VyrIDOMNode_var child;
  VyrDOMStatus status = getFirstChild(child);
  return ElementFrom(status, std::move(child), oChild);
}

VyrDOMStatus VyrIDOMNode::getNextElementSibling(VyrIDOMElement_var& oSibling) {
  VyrIDOMNode_var sibling;
  VyrDOMStatus status = getNextSibling(sibling);
  return ElementFrom(status, std::move(sibling), oSibling);
}

VyrDOMStatus VyrIDOMElement::getAttributeCount(std::int32_t& oCount) {
  oCount = 0;
  VyrIDOMNamedNodeMap_var attributes;
  const VyrDOMStatus status = getAttributes(attributes);
  // A failure keeps its own status, while success without a map answers VYR_DOM_NOTHING; the count
  // stays 0 either way.
  if (status < 0 || !attributes) return status < 0 ? status : VYR_DOM_NOTHING;
  return attributes->getLength(oCount);
}
