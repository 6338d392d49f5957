#include "VyrPugiDOM.h"

#include <cstdint>
#include <cstring>

#include <pugixml.hpp>

#include <vector>

#include "../../core/VyrCheck.h"
#include "VyrPugiEntities.h"

namespace {

/// Owns one pugixml document. Every node handle holds a reference to it, so
/// the document lives as long as any handle does. pugixml has no detached
/// nodes: nodes made by the document or removed from the tree are kept
/// under a hidden element (the orphanage) that no walk ever shows.
class VyrPugiDocumentHolder final : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPugiDocumentHolder)
public:
  pugi::xml_node Orphanage() {
    if (!_orphanage) _orphanage = _document.prepend_child(pugi::node_element);
    return _orphanage;
  }

  /// The text a document parsed in place was read from: its names and
  /// values point into it, so it goes last.
  std::string _text;
  pugi::xml_document _document;
  pugi::xml_node _orphanage;
  /// Counts attribute insertions and removals, so that element handles can
  /// tell when the attribute index they keep is out of date.
  std::uint64_t _attributeGeneration = 0;
};
VYR_DEFINE_CLASS(VyrPugiDocumentHolder, VyrBaseUnknown)

using VyrPugiHolder_var = VyrSmartPtr<VyrPugiDocumentHolder>;

/// What every node handle of this implementation knows: its document and
/// its node. An attribute handle holds the attribute and its element.
struct VyrPugiNodeData {
  VyrPugiHolder_var _sHolder;
  pugi::xml_node _node;
  pugi::xml_attribute _attribute;
};

// ---------------------------------------------------------------------------
// Tree shape as the DOM shows it: DOCTYPE, declarations, the orphanage and
// text directly under the document are not nodes of the tree.

bool IsHidden(const VyrPugiDocumentHolder& iHolder, pugi::xml_node iNode) {
  switch (iNode.type()) {
    case pugi::node_doctype:
    case pugi::node_declaration:
      return true;
    case pugi::node_pcdata:
    case pugi::node_cdata:
      return iNode.parent().type() == pugi::node_document;
    default:
      return iNode == iHolder._orphanage;
  }
}

pugi::xml_node VisibleForward(const VyrPugiDocumentHolder& iHolder, pugi::xml_node iNode) {
  while (iNode && IsHidden(iHolder, iNode)) iNode = iNode.next_sibling();
  return iNode;
}

pugi::xml_node VisibleBackward(const VyrPugiDocumentHolder& iHolder, pugi::xml_node iNode) {
  while (iNode && IsHidden(iHolder, iNode)) iNode = iNode.previous_sibling();
  return iNode;
}

// A node in the orphanage has neither parent nor siblings.
bool IsDetached(const VyrPugiDocumentHolder& iHolder, pugi::xml_node iNode) {
  return iHolder._orphanage && iNode.parent() == iHolder._orphanage;
}

pugi::xml_node DocumentElementOf(const VyrPugiDocumentHolder& iHolder) {
  for (pugi::xml_node child = iHolder._document.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && child != iHolder._orphanage) return child;
  return {};
}

// The attribute of a handle, or null once it was removed from its element
// (pugixml frees removed attributes, so a stale handle must not touch it).
pugi::xml_attribute LiveAttribute(const VyrPugiNodeData& iData) {
  for (pugi::xml_attribute attr = iData._node.first_attribute(); attr; attr = attr.next_attribute())
    if (attr == iData._attribute) return attr;
  return {};
}

// Compares a stored name with iName without measuring the stored one first:
// attribute lookups run for every property of every element.
bool NameEquals(const char* ipName, std::string_view iName) {
  return std::strncmp(ipName, iName.data(), iName.size()) == 0 && ipName[iName.size()] == '\0';
}

pugi::xml_attribute FindAttribute(pugi::xml_node iElement, std::string_view iName) {
  if (iName.find('\0') != std::string_view::npos) return {};
  for (pugi::xml_attribute attr = iElement.first_attribute(); attr; attr = attr.next_attribute())
    if (NameEquals(attr.name(), iName)) return attr;
  return {};
}

// ---------------------------------------------------------------------------
// Namespaces, resolved from the declarations in scope when asked for: the
// tree keeps every name as written, so it is written out unchanged.

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

std::string_view PrefixOf(std::string_view iName) {
  std::size_t colon = iName.find(':');
  return colon == std::string_view::npos ? std::string_view() : iName.substr(0, colon);
}

std::string_view LocalPartOf(std::string_view iName) {
  std::size_t colon = iName.find(':');
  return colon == std::string_view::npos ? iName : iName.substr(colon + 1);
}

// The namespace bound to iPrefix ("" for the default namespace) at
// iElement; "" when none is.
std::string_view ResolvePrefix(pugi::xml_node iElement, std::string_view iPrefix) {
  if (iPrefix == "xml") return kXmlNamespace;
  if (iPrefix == "xmlns") return kXmlnsNamespace;
  std::string declaration = iPrefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(iPrefix);
  for (pugi::xml_node node = iElement; node.type() == pugi::node_element; node = node.parent())
    if (pugi::xml_attribute attr = FindAttribute(node, declaration)) return attr.value();
  return {};
}

// An attribute written "x:href" with x bound to the XLink namespace, looked
// up as "xlink:href"; null for any other name.
pugi::xml_attribute FindXLinkAlias(pugi::xml_node iElement, std::string_view iName) {
  constexpr std::string_view kXLinkPrefix = "xlink:";
  if (!iName.starts_with(kXLinkPrefix)) return {};
  std::string_view local = iName.substr(kXLinkPrefix.size());
  for (pugi::xml_attribute attr = iElement.first_attribute(); attr; attr = attr.next_attribute()) {
    std::string_view name = attr.name();
    std::string_view prefix = PrefixOf(name);
    if (!prefix.empty() && prefix != "xlink" && LocalPartOf(name) == local &&
        ResolvePrefix(iElement, prefix) == kVyrXLinkNamespace)
      return attr;
  }
  return {};
}

pugi::xml_attribute FindAttributeOrAlias(pugi::xml_node iElement, std::string_view iName) {
  pugi::xml_attribute attr = FindAttribute(iElement, iName);
  return attr ? attr : FindXLinkAlias(iElement, iName);
}

// Rejects names that would make the written XML unreadable.
bool IsUsableName(std::string_view iName) {
  if (iName.empty()) return false;
  for (char c : iName)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '<' || c == '>' || c == '&' || c == '"' ||
        c == '\'' || c == '/' || c == '=' || c == '\0')
      return false;
  return true;
}

const VyrPugiNodeData* DataOf(const VyrIDOMNode* ipNode) { return dynamic_cast<const VyrPugiNodeData*>(ipNode); }

VyrIDOMNode_var Wrap(const VyrPugiHolder_var& isHolder, pugi::xml_node iNode);
VyrIDOMNode_var WrapAttribute(const VyrPugiHolder_var& isHolder, pugi::xml_node iElement, pugi::xml_attribute iAttr);

// Gives a navigation result: the wrapped node, or nothing.
VyrDOMStatus Deliver(const VyrPugiNodeData& iData, pugi::xml_node iFound, VyrIDOMNode_var& oNode) {
  oNode = iFound ? Wrap(iData._sHolder, iFound) : VyrIDOMNode_var();
  return oNode ? VYR_DOM_OK : VYR_DOM_NOTHING;
}

// ---------------------------------------------------------------------------
// Node operations, shared by every kind of handle.

VyrDOMStatus NodeName(const VyrPugiNodeData& iData, VyrUnicodeString& oName) {
  const char* name = "";
  if (iData._attribute) {
    name = LiveAttribute(iData).name();
  } else {
    switch (iData._node.type()) {
      case pugi::node_pcdata: name = "#text"; break;
      case pugi::node_cdata: name = "#cdata-section"; break;
      case pugi::node_comment: name = "#comment"; break;
      case pugi::node_document: name = "#document"; break;
      default: name = iData._node.name(); break;
    }
  }
  oName.Str().assign(name);
  return VYR_DOM_OK;
}

VyrDOMStatus NodeValue(const VyrPugiNodeData& iData, VyrUnicodeString& oValue) {
  if (iData._attribute)
    oValue.Str().assign(LiveAttribute(iData).value());
  else if (iData._node.type() == pugi::node_element || iData._node.type() == pugi::node_document)
    oValue.Clear();
  else
    oValue.Str().assign(iData._node.value());
  return VYR_DOM_OK;
}

VyrDOMStatus SetNodeValue(const VyrPugiNodeData& iData, std::string_view iValue) {
  bool set = true;
  if (iData._attribute) {
    pugi::xml_attribute attr = LiveAttribute(iData);
    set = attr && attr.set_value(iValue.data(), iValue.size());
  } else if (iData._node.type() != pugi::node_element && iData._node.type() != pugi::node_document) {
    set = pugi::xml_node(iData._node).set_value(iValue.data(), iValue.size());
  }
  return set ? VYR_DOM_OK : VYR_DOM_E_FAIL;
}

std::string_view NamespaceOf(const VyrPugiNodeData& iData) {
  if (iData._attribute) {
    std::string_view name = LiveAttribute(iData).name();
    if (name == "xmlns") return kXmlnsNamespace;
    std::string_view prefix = PrefixOf(name);
    return prefix.empty() ? std::string_view() : ResolvePrefix(iData._node, prefix);
  }
  if (iData._node.type() != pugi::node_element) return {};
  return ResolvePrefix(iData._node, PrefixOf(iData._node.name()));
}

VyrDOMStatus NamespaceURI(const VyrPugiNodeData& iData, VyrUnicodeString& oURI) {
  oURI.Str().assign(NamespaceOf(iData));
  return oURI.IsEmpty() ? VYR_DOM_NOTHING : VYR_DOM_OK;
}

VyrDOMStatus LocalName(const VyrPugiNodeData& iData, VyrUnicodeString& oName) {
  oName.Clear();
  if (iData._attribute)
    oName.Str().assign(LocalPartOf(LiveAttribute(iData).name()));
  else if (iData._node.type() == pugi::node_element)
    oName.Str().assign(LocalPartOf(iData._node.name()));
  return VYR_DOM_OK;
}

int NodeType(const VyrPugiNodeData& iData) {
  if (iData._attribute) return VYR_DOM_ATTRIBUTE_NODE;
  switch (iData._node.type()) {
    case pugi::node_element: return VYR_DOM_ELEMENT_NODE;
    case pugi::node_pcdata: return VYR_DOM_TEXT_NODE;
    case pugi::node_cdata: return VYR_DOM_CDATA_SECTION_NODE;
    case pugi::node_pi: return VYR_DOM_PROCESSING_INSTRUCTION_NODE;
    case pugi::node_comment: return VYR_DOM_COMMENT_NODE;
    default: return VYR_DOM_DOCUMENT_NODE;
  }
}

VyrDOMStatus ParentNode(const VyrPugiNodeData& iData, VyrIDOMNode_var& oParent) {
  bool none = iData._attribute || IsDetached(*iData._sHolder, iData._node);
  return Deliver(iData, none ? pugi::xml_node() : iData._node.parent(), oParent);
}

VyrDOMStatus FirstChild(const VyrPugiNodeData& iData, VyrIDOMNode_var& oChild) {
  pugi::xml_node child = iData._attribute ? pugi::xml_node() : iData._node.first_child();
  return Deliver(iData, VisibleForward(*iData._sHolder, child), oChild);
}

VyrDOMStatus LastChild(const VyrPugiNodeData& iData, VyrIDOMNode_var& oChild) {
  pugi::xml_node child = iData._attribute ? pugi::xml_node() : iData._node.last_child();
  return Deliver(iData, VisibleBackward(*iData._sHolder, child), oChild);
}

VyrDOMStatus Sibling(const VyrPugiNodeData& iData, bool iForward, VyrIDOMNode_var& oSibling) {
  pugi::xml_node sibling;
  if (!iData._attribute && !IsDetached(*iData._sHolder, iData._node))
    sibling = iForward ? VisibleForward(*iData._sHolder, iData._node.next_sibling())
                       : VisibleBackward(*iData._sHolder, iData._node.previous_sibling());
  return Deliver(iData, sibling, oSibling);
}

VyrDOMStatus OwnerDocument(const VyrPugiNodeData& iData, VyrIDOMDocument_var& oDocument) {
  oDocument = nullptr;
  if (!iData._attribute && iData._node.type() == pugi::node_document) return VYR_DOM_NOTHING;
  oDocument = VyrCastTo<VyrIDOMDocument>(Wrap(iData._sHolder, iData._sHolder->_document));
  return VYR_DOM_OK;
}

bool CanHaveChildren(const VyrPugiNodeData& iData) {
  return !iData._attribute &&
         (iData._node.type() == pugi::node_element || iData._node.type() == pugi::node_document);
}

// The hierarchy rules of insertion, in the order the statuses are meant.
VyrDOMStatus CheckInsertion(const VyrPugiNodeData& iParent, const VyrPugiNodeData* ipNew,
                            const VyrPugiNodeData* ipRef, bool iHasRef) {
  if (!ipNew) return VYR_DOM_E_FAIL;
  if (ipNew->_sHolder != iParent._sHolder) return VYR_DOM_E_WRONG_DOCUMENT;
  if (!CanHaveChildren(iParent) || ipNew->_attribute || ipNew->_node.type() == pugi::node_document)
    return VYR_DOM_E_HIERARCHY;
  for (pugi::xml_node up = iParent._node; up; up = up.parent())
    if (up == ipNew->_node) return VYR_DOM_E_HIERARCHY;
  if (iParent._node.type() == pugi::node_document) {
    // A document holds no text and a single element.
    pugi::xml_node_type type = ipNew->_node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) return VYR_DOM_E_HIERARCHY;
    pugi::xml_node documentElement = DocumentElementOf(*iParent._sHolder);
    if (type == pugi::node_element && documentElement && documentElement != ipNew->_node)
      return VYR_DOM_E_HIERARCHY;
  }
  if (iHasRef && (!ipRef || ipRef->_sHolder != iParent._sHolder || ipRef->_attribute ||
                  ipRef->_node.parent() != iParent._node))
    return VYR_DOM_E_NOT_FOUND;
  return VYR_DOM_OK;
}

VyrDOMStatus InsertBefore(const VyrPugiNodeData& iParent, const VyrIDOMNode_var& iNewChild,
                          const VyrIDOMNode_var& iRefChild, VyrIDOMNode_var& oInserted) {
  oInserted = nullptr;
  const VyrPugiNodeData* pNew = DataOf(iNewChild.Get());
  const VyrPugiNodeData* pRef = DataOf(iRefChild.Get());
  VyrDOMStatus status = CheckInsertion(iParent, pNew, pRef, static_cast<bool>(iRefChild));
  if (status != VYR_DOM_OK) return status;
  pugi::xml_node parent = iParent._node;
  if (!pRef || pRef->_node != pNew->_node) {
    pugi::xml_node moved = pRef ? parent.insert_move_before(pNew->_node, pRef->_node) : parent.append_move(pNew->_node);
    if (!moved) return VYR_DOM_E_FAIL;
  }
  oInserted = iNewChild;
  return VYR_DOM_OK;
}

VyrDOMStatus RemoveChild(const VyrPugiNodeData& iParent, const VyrIDOMNode_var& iOldChild, VyrIDOMNode_var& oRemoved) {
  oRemoved = nullptr;
  const VyrPugiNodeData* pOld = DataOf(iOldChild.Get());
  if (!pOld) return VYR_DOM_E_FAIL;
  if (pOld->_sHolder != iParent._sHolder || pOld->_attribute || iParent._attribute ||
      pOld->_node.parent() != iParent._node || IsHidden(*iParent._sHolder, pOld->_node))
    return VYR_DOM_E_NOT_FOUND;
  if (!iParent._sHolder->Orphanage().append_move(pOld->_node)) return VYR_DOM_E_FAIL;
  oRemoved = iOldChild;
  return VYR_DOM_OK;
}

bool SameNode(const VyrPugiNodeData& iData, const VyrIDOMNode* ipOther) {
  const VyrPugiNodeData* other = DataOf(ipOther);
  return other && other->_node == iData._node && other->_attribute == iData._attribute;
}

// ---------------------------------------------------------------------------
// Handles.

/// A snapshot of nodes of one document.
class VyrPugiNodeList final : public VyrIDOMNodeList {
  VYR_DECLARE_CLASS(VyrPugiNodeList)
public:
  VyrPugiNodeList(VyrPugiHolder_var isHolder, std::vector<pugi::xml_node> iNodes)
      : _sHolder(std::move(isHolder)), _nodes(std::move(iNodes)) {}

  VyrDOMStatus getLength(std::int32_t& oLength) override {
    oLength = static_cast<std::int32_t>(_nodes.size());
    return VYR_DOM_OK;
  }
  VyrDOMStatus item(std::int32_t iIndex, VyrIDOMNode_var& oNode) override {
    oNode = nullptr;
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= _nodes.size()) return VYR_DOM_E_INDEX;
    oNode = Wrap(_sHolder, _nodes[static_cast<std::size_t>(iIndex)]);
    return VYR_DOM_OK;
  }

private:
  VyrPugiHolder_var _sHolder;
  std::vector<pugi::xml_node> _nodes;
};
VYR_DEFINE_CLASS(VyrPugiNodeList, VyrIDOMNodeList)

/// The attributes of one element, read live.
class VyrPugiNamedNodeMap final : public VyrIDOMNamedNodeMap {
  VYR_DECLARE_CLASS(VyrPugiNamedNodeMap)
public:
  VyrPugiNamedNodeMap(VyrPugiHolder_var isHolder, pugi::xml_node iElement)
      : _sHolder(std::move(isHolder)), _element(iElement) {}

  VyrDOMStatus getLength(std::int32_t& oLength) override {
    oLength = 0;
    for (pugi::xml_attribute attr = _element.first_attribute(); attr; attr = attr.next_attribute()) ++oLength;
    return VYR_DOM_OK;
  }
  VyrDOMStatus item(std::int32_t iIndex, VyrIDOMNode_var& oNode) override {
    oNode = nullptr;
    if (iIndex < 0) return VYR_DOM_E_INDEX;
    pugi::xml_attribute attr = _element.first_attribute();
    for (std::int32_t i = 0; attr && i < iIndex; ++i) attr = attr.next_attribute();
    if (!attr) return VYR_DOM_E_INDEX;
    oNode = WrapAttribute(_sHolder, _element, attr);
    return VYR_DOM_OK;
  }
  VyrDOMStatus getNamedItem(std::string_view iName, VyrIDOMNode_var& oNode) override {
    pugi::xml_attribute attr = FindAttribute(_element, iName);
    oNode = attr ? WrapAttribute(_sHolder, _element, attr) : VyrIDOMNode_var();
    return attr ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }

private:
  VyrPugiHolder_var _sHolder;
  pugi::xml_node _element;
};
VYR_DEFINE_CLASS(VyrPugiNamedNodeMap, VyrIDOMNamedNodeMap)

/// The node operations of every handle, over the shared steps above; TBase
/// is the DOM interface the handle gives.
template <class TBase>
class VyrPugiNodeImpl : public TBase, public VyrPugiNodeData {
public:
  VyrPugiNodeImpl(VyrPugiHolder_var isHolder, pugi::xml_node iNode, pugi::xml_attribute iAttr)
      : VyrPugiNodeData{std::move(isHolder), iNode, iAttr} {}

  VyrDOMStatus getNodeName(VyrUnicodeString& oName) override { return NodeName(*this, oName); }
  VyrDOMStatus getNodeValue(VyrUnicodeString& oValue) override { return NodeValue(*this, oValue); }
  VyrDOMStatus setNodeValue(std::string_view iValue) override { return SetNodeValue(*this, iValue); }
  VyrDOMStatus getNodeType(int& oType) override {
    oType = NodeType(*this);
    return VYR_DOM_OK;
  }
  VyrDOMStatus getNamespaceURI(VyrUnicodeString& oURI) override { return NamespaceURI(*this, oURI); }
  VyrDOMStatus getLocalName(VyrUnicodeString& oName) override { return LocalName(*this, oName); }
  VyrDOMStatus getParentNode(VyrIDOMNode_var& oParent) override { return ParentNode(*this, oParent); }
  VyrDOMStatus getChildNodes(VyrIDOMNodeList_var& oChildren) override {
    std::vector<pugi::xml_node> children;
    if (CanHaveChildren(*this))
      for (pugi::xml_node child = this->_node.first_child(); child; child = child.next_sibling())
        if (!IsHidden(*this->_sHolder, child)) children.push_back(child);
    oChildren = VyrIDOMNodeList_var::Adopt(new VyrPugiNodeList(this->_sHolder, std::move(children)));
    return VYR_DOM_OK;
  }
  VyrDOMStatus getFirstChild(VyrIDOMNode_var& oChild) override { return FirstChild(*this, oChild); }
  VyrDOMStatus getLastChild(VyrIDOMNode_var& oChild) override { return LastChild(*this, oChild); }
  VyrDOMStatus getPreviousSibling(VyrIDOMNode_var& oSibling) override { return Sibling(*this, false, oSibling); }
  VyrDOMStatus getNextSibling(VyrIDOMNode_var& oSibling) override { return Sibling(*this, true, oSibling); }
  VyrDOMStatus getAttributes(VyrIDOMNamedNodeMap_var& oAttributes) override {
    bool isElement = !this->_attribute && this->_node.type() == pugi::node_element;
    oAttributes = isElement ? VyrIDOMNamedNodeMap_var::Adopt(new VyrPugiNamedNodeMap(this->_sHolder, this->_node))
                            : VyrIDOMNamedNodeMap_var();
    return isElement ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }
  VyrDOMStatus getOwnerDocument(VyrIDOMDocument_var& oDocument) override { return OwnerDocument(*this, oDocument); }
  VyrDOMStatus insertBefore(const VyrIDOMNode_var& iNewChild, const VyrIDOMNode_var& iRefChild,
                            VyrIDOMNode_var& oInserted) override {
    return InsertBefore(*this, iNewChild, iRefChild, oInserted);
  }
  VyrDOMStatus appendChild(const VyrIDOMNode_var& iNewChild, VyrIDOMNode_var& oAppended) override {
    return InsertBefore(*this, iNewChild, nullptr, oAppended);
  }
  VyrDOMStatus removeChild(const VyrIDOMNode_var& iOldChild, VyrIDOMNode_var& oRemoved) override {
    return RemoveChild(*this, iOldChild, oRemoved);
  }
  VyrDOMStatus hasChildNodes(bool& oHas) override {
    oHas = CanHaveChildren(*this) && VisibleForward(*this->_sHolder, this->_node.first_child());
    return VYR_DOM_OK;
  }
  bool IsSameNode(const VyrIDOMNode* ipOther) const override { return SameNode(*this, ipOther); }
};

/// Text, CDATA, comment and processing-instruction nodes.
class VyrPugiCharacterNode final : public VyrPugiNodeImpl<VyrIDOMNode> {
  VYR_DECLARE_CLASS(VyrPugiCharacterNode)
public:
  using VyrPugiNodeImpl::VyrPugiNodeImpl;
};
VYR_DEFINE_CLASS(VyrPugiCharacterNode, VyrIDOMNode)

/// An element node.
class VyrPugiElement final : public VyrPugiNodeImpl<VyrIDOMElement> {
  VYR_DECLARE_CLASS(VyrPugiElement)
public:
  using VyrPugiNodeImpl::VyrPugiNodeImpl;

  VyrDOMStatus getTagName(VyrUnicodeString& oName) override {
    oName.Str().assign(_node.name());
    return VYR_DOM_OK;
  }
  VyrDOMStatus getAttribute(std::string_view iName, VyrUnicodeString& oValue) override {
    pugi::xml_attribute attr = IndexedAttribute(iName);
    if (!attr) attr = FindXLinkAlias(_node, iName);
    oValue.Str().assign(attr.value());  // "" for a null attribute
    return attr ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }
  VyrDOMStatus setAttribute(std::string_view iName, std::string_view iValue) override {
    pugi::xml_attribute attr = FindAttribute(_node, iName);
    if (!attr) {
      if (!IsUsableName(iName)) return VYR_DOM_E_FAIL;
      attr = _node.append_attribute(std::string(iName).c_str());
      ++_sHolder->_attributeGeneration;
    }
    return attr && attr.set_value(iValue.data(), iValue.size()) ? VYR_DOM_OK : VYR_DOM_E_FAIL;
  }
  VyrDOMStatus removeAttribute(std::string_view iName) override {
    pugi::xml_attribute attr = FindAttribute(_node, iName);
    if (!attr) return VYR_DOM_NOTHING;
    ++_sHolder->_attributeGeneration;
    return _node.remove_attribute(attr) ? VYR_DOM_OK : VYR_DOM_E_FAIL;
  }
  VyrDOMStatus hasAttribute(std::string_view iName, bool& oHas) override {
    oHas = static_cast<bool>(FindAttributeOrAlias(_node, iName));
    return VYR_DOM_OK;
  }
  VyrDOMStatus getAttributeNode(std::string_view iName, VyrIDOMAttr_var& oAttr) override {
    pugi::xml_attribute attr = FindAttributeOrAlias(_node, iName);
    oAttr = attr ? VyrCastTo<VyrIDOMAttr>(WrapAttribute(_sHolder, _node, attr)) : VyrIDOMAttr_var();
    return attr ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }
  VyrDOMStatus getElementsByTagName(std::string_view iName, VyrIDOMNodeList_var& oList) override {
    bool all = iName == "*";
    std::vector<pugi::xml_node> found;
    // Pre-order walk of the descendants without recursion.
    pugi::xml_node current = _node.first_child();
    while (current) {
      if (current.type() == pugi::node_element && (all || iName == current.name())) found.push_back(current);
      if (current.first_child()) {
        current = current.first_child();
        continue;
      }
      while (current != _node && !current.next_sibling()) current = current.parent();
      if (current == _node) break;
      current = current.next_sibling();
    }
    oList = VyrIDOMNodeList_var::Adopt(new VyrPugiNodeList(_sHolder, std::move(found)));
    return VYR_DOM_OK;
  }

private:
  // Handlers read some thirty attributes of every element, most of them
  // absent; one pass over the attributes builds an index that each later
  // read searches without calling into the parser's accessors.
  static constexpr int kIndexCapacity = 16;
  struct IndexEntry {
    std::string_view name;
    pugi::xml_attribute attr;
  };

  pugi::xml_attribute IndexedAttribute(std::string_view iName) {
    if (_indexGeneration != _sHolder->_attributeGeneration || _indexCount < 0) BuildIndex();
    if (_indexCount > kIndexCapacity) return FindAttribute(_node, iName);
    for (int i = 0; i < _indexCount; ++i)
      if (_index[i].name == iName) return _index[i].attr;
    return {};
  }

  void BuildIndex() {
    _indexGeneration = _sHolder->_attributeGeneration;
    _indexCount = 0;
    for (pugi::xml_attribute attr = _node.first_attribute(); attr; attr = attr.next_attribute()) {
      if (_indexCount == kIndexCapacity) {
        _indexCount = kIndexCapacity + 1;  // too many: plain search
        return;
      }
      _index[_indexCount++] = {attr.name(), attr};
    }
  }

  IndexEntry _index[kIndexCapacity];
  int _indexCount = -1;  // -1 until built
  std::uint64_t _indexGeneration = 0;
};
VYR_DEFINE_CLASS(VyrPugiElement, VyrIDOMElement)

/// An attribute node; it has no parent, siblings or children.
class VyrPugiAttr final : public VyrPugiNodeImpl<VyrIDOMAttr> {
  VYR_DECLARE_CLASS(VyrPugiAttr)
public:
  using VyrPugiNodeImpl::VyrPugiNodeImpl;

  VyrDOMStatus getName(VyrUnicodeString& oName) override { return NodeName(*this, oName); }
  VyrDOMStatus getValue(VyrUnicodeString& oValue) override { return NodeValue(*this, oValue); }
  VyrDOMStatus setValue(std::string_view iValue) override { return SetNodeValue(*this, iValue); }
};
VYR_DEFINE_CLASS(VyrPugiAttr, VyrIDOMAttr)

/// The document node: the factory of new nodes.
class VyrPugiDocument final : public VyrPugiNodeImpl<VyrIDOMDocument> {
  VYR_DECLARE_CLASS(VyrPugiDocument)
public:
  using VyrPugiNodeImpl::VyrPugiNodeImpl;

  VyrDOMStatus getDocumentElement(VyrIDOMElement_var& oElement) override {
    pugi::xml_node element = DocumentElementOf(*_sHolder);
    oElement = element ? VyrCastTo<VyrIDOMElement>(Wrap(_sHolder, element)) : VyrIDOMElement_var();
    return element ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }
  VyrDOMStatus createElement(std::string_view iTagName, VyrIDOMElement_var& oElement) override {
    oElement = nullptr;
    if (!IsUsableName(iTagName)) return VYR_DOM_E_FAIL;
    pugi::xml_node element = _sHolder->Orphanage().append_child(std::string(iTagName).c_str());
    if (!element) return VYR_DOM_E_FAIL;
    oElement = VyrCastTo<VyrIDOMElement>(Wrap(_sHolder, element));
    return VYR_DOM_OK;
  }
  VyrDOMStatus createTextNode(std::string_view iData, VyrIDOMNode_var& oNode) override {
    oNode = nullptr;
    pugi::xml_node text = _sHolder->Orphanage().append_child(pugi::node_pcdata);
    if (!text || !text.set_value(iData.data(), iData.size())) return VYR_DOM_E_FAIL;
    oNode = Wrap(_sHolder, text);
    return VYR_DOM_OK;
  }
};
VYR_DEFINE_CLASS(VyrPugiDocument, VyrIDOMDocument)

VyrIDOMNode_var Wrap(const VyrPugiHolder_var& isHolder, pugi::xml_node iNode) {
  switch (iNode.type()) {
    case pugi::node_element:
      return VyrIDOMNode_var::Adopt(new VyrPugiElement(isHolder, iNode, {}));
    case pugi::node_document:
      return VyrIDOMNode_var::Adopt(new VyrPugiDocument(isHolder, iNode, {}));
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return VyrIDOMNode_var::Adopt(new VyrPugiCharacterNode(isHolder, iNode, {}));
    default:
      return nullptr;
  }
}

VyrIDOMNode_var WrapAttribute(const VyrPugiHolder_var& isHolder, pugi::xml_node iElement, pugi::xml_attribute iAttr) {
  return VyrIDOMNode_var::Adopt(new VyrPugiAttr(isHolder, iElement, iAttr));
}

// ---------------------------------------------------------------------------
// Parsing and writing.

constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                   pugi::parse_pi | pugi::parse_comments | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata | pugi::parse_escapes;

pugi::xml_parse_result Load(pugi::xml_document& ioDocument, std::string_view iText) {
  return ioDocument.load_buffer(iText.data(), iText.size(), kParseOptions, pugi::encoding_utf8);
}

// The document element of a parsed document, which must have exactly one.
VyrDOMStatus GiveDocumentElement(const VyrPugiHolder_var& isHolder, VyrIDOMElement_var& oRoot) {
  int elementCount = 0;
  for (pugi::xml_node child = isHolder->_document.first_child(); child; child = child.next_sibling())
    elementCount += child.type() == pugi::node_element;
  if (!VYR_CHECK(elementCount == 1)) return VYR_DOM_E_FAIL;
  oRoot = VyrCastTo<VyrIDOMElement>(Wrap(isHolder, DocumentElementOf(*isHolder)));
  return VYR_DOM_OK;
}

struct VyrPugiStringWriter final : pugi::xml_writer {
  explicit VyrPugiStringWriter(std::string& ioText) : _rText(ioText) {}
  void write(const void* ipData, std::size_t iSize) override { _rText.append(static_cast<const char*>(ipData), iSize); }
  std::string& _rText;
};

}  // namespace

VyrDOMStatus VyrPugiParseDocument(std::string_view iText, VyrIDOMElement_var& oRoot) {
  oRoot = nullptr;
  auto sHolder = VyrPugiHolder_var::Adopt(new VyrPugiDocumentHolder());
  pugi::xml_document& document = sHolder->_document;
  pugi::xml_parse_result parseResult = Load(document, iText);
  if (!VYR_CHECK(parseResult)) return VYR_DOM_E_FAIL;

  // Declared entities: expand their references in the text and read the
  // expanded text, so that markup they hold becomes part of the tree.
  pugi::xml_node doctype = document.first_child();
  while (doctype && doctype.type() != pugi::node_doctype && doctype.type() != pugi::node_element)
    doctype = doctype.next_sibling();
  VyrPugiEntityTable entities;
  if (doctype.type() == pugi::node_doctype && entities.Read(doctype.value())) {
    std::string expanded;
    if (!VYR_CHECK(entities.Expand(iText, expanded))) return VYR_DOM_E_FAIL;
    parseResult = Load(document, expanded);
    if (!VYR_CHECK(parseResult)) return VYR_DOM_E_FAIL;
  }
  return GiveDocumentElement(sHolder, oRoot);
}

namespace {

// True when the prolog (what comes before the document element) holds no
// DOCTYPE with an internal subset, the only place entities are declared.
// Only the prolog is read, so the test costs nothing on a large document;
// anything it does not know answers false.
bool DeclaresNoEntities(std::string_view iText) {
  constexpr std::string_view kSpaces = " \t\r\n";
  std::size_t pos = 0;
  auto skipPast = [&](std::string_view iClose, std::size_t iFrom) {
    std::size_t at = iText.find(iClose, iFrom);
    pos = at == std::string_view::npos ? at : at + iClose.size();
    return pos != std::string_view::npos;
  };
  while ((pos = iText.find_first_not_of(kSpaces, pos)) != std::string_view::npos) {
    std::string_view rest = iText.substr(pos);
    if (rest.starts_with("<?")) {
      if (!skipPast("?>", pos + 2)) return false;
    } else if (rest.starts_with("<!--")) {
      if (!skipPast("-->", pos + 4)) return false;
    } else if (rest.starts_with("<!DOCTYPE")) {
      // Its literals may hold '[' and '>'; a '[' outside them opens the subset.
      std::size_t at = pos + 9;
      while (at < iText.size() && iText[at] != '>') {
        if (iText[at] == '[') return false;
        if (iText[at] == '"' || iText[at] == '\'') {
          at = iText.find(iText[at], at + 1);
          if (at == std::string_view::npos) return false;
        }
        ++at;
      }
      if (at >= iText.size()) return false;
      pos = at + 1;
    } else {
      // The document element, or text the parser will judge.
      return rest.size() > 1 && rest[0] == '<' && rest[1] != '!' && rest[1] != '?';
    }
  }
  return true;
}

}  // namespace

VyrDOMStatus VyrPugiParseDocumentInPlace(std::string&& ioText, std::size_t iFirst, VyrIDOMElement_var& oRoot) {
  oRoot = nullptr;
  std::string text = std::move(ioText);
  iFirst = iFirst < text.size() ? iFirst : text.size();
  // Entity expansion reads the text as written, which an in-place parse
  // overwrites: a document that may declare entities is parsed from a copy.
  if (!DeclaresNoEntities(std::string_view(text).substr(iFirst)))
    return VyrPugiParseDocument(std::string_view(text).substr(iFirst), oRoot);
  auto sHolder = VyrPugiHolder_var::Adopt(new VyrPugiDocumentHolder());
  sHolder->_text = std::move(text);
  std::string& rText = sHolder->_text;
  pugi::xml_parse_result parseResult = sHolder->_document.load_buffer_inplace(
      rText.data() + iFirst, rText.size() - iFirst, kParseOptions, pugi::encoding_utf8);
  if (!VYR_CHECK(parseResult)) return VYR_DOM_E_FAIL;
  return GiveDocumentElement(sHolder, oRoot);
}

VyrDOMStatus VyrPugiWriteNode(const VyrIDOMNode* ipNode, std::string& oText) {
  oText.clear();
  const VyrPugiNodeData* pData = DataOf(ipNode);
  if (!pData || pData->_attribute) return VYR_DOM_E_FAIL;
  VyrPugiStringWriter writer(oText);
  constexpr unsigned kFormat = pugi::format_raw;
  if (pData->_node.type() != pugi::node_document) {
    pData->_node.print(writer, "", kFormat);
    return VYR_DOM_OK;
  }
  for (pugi::xml_node child = pData->_node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_doctype || !IsHidden(*pData->_sHolder, child)) child.print(writer, "", kFormat);
  return VYR_DOM_OK;
}
