/*
 * Copies an element subtree into another document by rebuilding it from nodes that the target
 * document creates. SVGIccInsertFirst asks the parent for its document, then CopyNode works from
 * the top down, calling CopyAttributes for an element and itself for its children. A failure at
 * any depth comes back as false or null and drops the partial copy. The parent is touched only by
 * the final insertion, once the copy is complete.
 */
#include "icc/SVGIccImport.h"

#include "core/VyrCheck.h"

namespace {

bool CopyAttributes(const VyrIDOMElement_var& ispFrom, const VyrIDOMElement_var& ispTo) {
  VyrIDOMNamedNodeMap_var attributes;
  std::int32_t count = 0;
  if (ispFrom->getAttributes(attributes) < 0 || !attributes || attributes->getLength(count) < 0) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    VyrIDOMNode_var node;
    VyrIDOMAttr_var attribute;
    VyrUnicodeString name, value;
    if (attributes->item(i, node) < 0 || !(attribute = VyrCastTo<VyrIDOMAttr>(node)) ||
        attribute->getName(name) < 0 || attribute->getValue(value) < 0 ||
        ispTo->setAttribute(name.View(), value.View()) < 0)
      return false;
  }
  return true;
}

// The copy of ispFrom made by iDocument. The fragments copied are the
// pass's own few nodes, so the recursion stays shallow.
VyrIDOMNode_var CopyNode(const VyrIDOMDocument_var& isDocument, const VyrIDOMNode_var& ispFrom) {
  // Text nodes and elements are the kinds copied. Another kind, a comment for instance, fails the
  // cast to an element and makes the whole copy fail.
  int type = 0;
  if (ispFrom->getNodeType(type) < 0) return nullptr;
  VyrIDOMNode_var copy;
  if (type == VYR_DOM_TEXT_NODE) {
    VyrUnicodeString data;
    if (ispFrom->getNodeValue(data) < 0 || isDocument->createTextNode(data.View(), copy) < 0) return nullptr;
    return copy;
  }
  const VyrIDOMElement_var from = VyrCastTo<VyrIDOMElement>(ispFrom);
  VyrUnicodeString tag;
  VyrIDOMElement_var element;
  if (!from || from->getTagName(tag) < 0 || isDocument->createElement(tag.View(), element) < 0 || !element ||
      !CopyAttributes(from, element))
    return nullptr;
  VyrIDOMNode_var child;
  for (from->getFirstChild(child); child;) {
    VyrIDOMNode_var childCopy = CopyNode(isDocument, child), appended, next;
    if (!childCopy || element->appendChild(childCopy, appended) < 0) return nullptr;
    child->getNextSibling(next);
    child = next;
  }
  return element;
}

}  // namespace

bool SVGIccInsertFirst(const VyrIDOMElement_var& ispParent, const VyrIDOMElement_var& ispFragment) {
  VyrIDOMDocument_var document;
  if (!VYR_CHECK(ispParent && ispFragment) || !VYR_CHECK(ispParent->getOwnerDocument(document) >= 0 && document))
    return false;
  const VyrIDOMNode_var copy = CopyNode(document, ispFragment);
  if (!VYR_CHECK(copy)) return false;
  // For a parent without children first stays null, and by the DOM's rule insertBefore then
  // appends.
  VyrIDOMNode_var first, inserted;
  ispParent->getFirstChild(first);
  return VYR_CHECK(ispParent->insertBefore(copy, first, inserted) >= 0);
}
