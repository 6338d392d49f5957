#pragma once
// The host XML DOM as abstract interfaces with W3C DOM Level 2 names. Every
// operation returns a status (negative = failure) and delivers its result
// through an out parameter, so a host can plug in a DOM of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "../core/VyrObject.h"
#include "../core/VyrUnicodeString.h"

/// Status of a DOM operation: 0 success, 1 success with nothing to give
/// (no such node or attribute), negative failure.
using VyrDOMStatus = std::int32_t;
constexpr VyrDOMStatus VYR_DOM_OK = 0;
constexpr VyrDOMStatus VYR_DOM_NOTHING = 1;                  ///< e.g. no next sibling
constexpr VyrDOMStatus VYR_DOM_E_FAIL = -1;                  ///< generic failure
constexpr VyrDOMStatus VYR_DOM_E_HIERARCHY = -3;             ///< insertion would break the tree
constexpr VyrDOMStatus VYR_DOM_E_NOT_FOUND = -8;             ///< reference child is not a child
constexpr VyrDOMStatus VYR_DOM_E_WRONG_DOCUMENT = -4;        ///< node of another document
constexpr VyrDOMStatus VYR_DOM_E_INDEX = -5;                 ///< index out of range

/// Why a text did not parse into a document, for a person to read.
struct VyrXMLParseError {
  /// What is wrong ("the text ends inside the element 'svg'"); empty when
  /// the text parsed.
  std::string message;
  /// Where, 1-based: the line, and the character on it. 0 when the fault
  /// has no place (no document element at all).
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

/// Node types, numbered as in W3C DOM.
enum VyrDOMNodeType : int {
  VYR_DOM_ELEMENT_NODE = 1,
  VYR_DOM_ATTRIBUTE_NODE = 2,
  VYR_DOM_TEXT_NODE = 3,
  VYR_DOM_CDATA_SECTION_NODE = 4,
  VYR_DOM_PROCESSING_INSTRUCTION_NODE = 7,
  VYR_DOM_COMMENT_NODE = 8,
  VYR_DOM_DOCUMENT_NODE = 9,
};

/// The hash attribute lookups compare before names (32-bit FNV-1a), and
/// its step for hashing a name one character at a time.
constexpr std::uint32_t kVyrDOMNameHashSeed = 2166136261u;
constexpr std::uint32_t VyrDOMNameHashStep(std::uint32_t iHash, char iChar) {
  return (iHash ^ static_cast<unsigned char>(iChar)) * 16777619u;
}
constexpr std::uint32_t VyrDOMNameHash(std::string_view iName) {
  std::uint32_t hash = kVyrDOMNameHashSeed;
  for (char c : iName) hash = VyrDOMNameHashStep(hash, c);
  return hash;
}

/// An attribute name with its hash. A string literal converts implicitly
/// and is hashed at compile time (`getAttributeView("fill", v)`); a name
/// made at run time converts from a string_view and is hashed then.
class VyrDOMName {
public:
  template <std::size_t N>
  consteval VyrDOMName(const char (&iLiteral)[N]) : _name(iLiteral, N - 1), _hash(VyrDOMNameHash(_name)) {}
  constexpr VyrDOMName(std::string_view iName) : _name(iName), _hash(VyrDOMNameHash(iName)) {}
  /// A C string held in a variable; a template, so that a literal still
  /// takes the compile-time form.
  template <class T>
    requires std::is_same_v<T, const char*> || std::is_same_v<T, char*>
  constexpr VyrDOMName(T ipName) : VyrDOMName(std::string_view(ipName)) {}

  constexpr std::string_view Name() const { return _name; }
  constexpr std::uint32_t Hash() const { return _hash; }

private:
  std::string_view _name;
  std::uint32_t _hash;
};

/// The bit of a name hash in an element's mask of attribute names.
constexpr std::uint64_t VyrDOMNameMaskBit(std::uint32_t iHash) { return std::uint64_t{1} << (iHash & 63u); }

class VyrIDOMNode;
class VyrIDOMElement;
class VyrIDOMAttr;
class VyrIDOMNodeList;
class VyrIDOMNamedNodeMap;
class VyrIDOMDocument;

using VyrIDOMNode_var = VyrSmartPtr<VyrIDOMNode>;
using VyrIDOMElement_var = VyrSmartPtr<VyrIDOMElement>;
using VyrIDOMAttr_var = VyrSmartPtr<VyrIDOMAttr>;
using VyrIDOMNodeList_var = VyrSmartPtr<VyrIDOMNodeList>;
using VyrIDOMNamedNodeMap_var = VyrSmartPtr<VyrIDOMNamedNodeMap>;
using VyrIDOMDocument_var = VyrSmartPtr<VyrIDOMDocument>;

/// Any node of the tree. Navigation that finds nothing answers
/// VYR_DOM_NOTHING and a null handle.
class VyrIDOMNode : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrIDOMNode)
public:
  /// Tag name for elements, "#text", "#comment", "#cdata-section", the target
  /// of a processing instruction, "#document".
  virtual VyrDOMStatus getNodeName(VyrUnicodeString& oName) = 0;
  /// Character data of text, CDATA, comment and processing instruction
  /// nodes, the value of attributes, empty for the others.
  virtual VyrDOMStatus getNodeValue(VyrUnicodeString& oValue) = 0;
  virtual VyrDOMStatus setNodeValue(std::string_view iValue) = 0;
  virtual VyrDOMStatus getNodeType(int& oType) = 0;
  /// The namespace of an element or attribute, from the "xmlns" and
  /// "xmlns:prefix" declarations in scope (an attribute without prefix has
  /// none); VYR_DOM_NOTHING and "" when it has none or is another node.
  virtual VyrDOMStatus getNamespaceURI(VyrUnicodeString& oURI) = 0;
  /// The name of an element or attribute without its prefix ("rect" for
  /// "s:rect"); "" for other nodes.
  virtual VyrDOMStatus getLocalName(VyrUnicodeString& oName) = 0;
  virtual VyrDOMStatus getParentNode(VyrIDOMNode_var& oParent) = 0;
  virtual VyrDOMStatus getChildNodes(VyrIDOMNodeList_var& oChildren) = 0;
  virtual VyrDOMStatus getFirstChild(VyrIDOMNode_var& oChild) = 0;
  virtual VyrDOMStatus getLastChild(VyrIDOMNode_var& oChild) = 0;
  virtual VyrDOMStatus getPreviousSibling(VyrIDOMNode_var& oSibling) = 0;
  virtual VyrDOMStatus getNextSibling(VyrIDOMNode_var& oSibling) = 0;
  /// The attributes of an element; a null map for other nodes.
  virtual VyrDOMStatus getAttributes(VyrIDOMNamedNodeMap_var& oAttributes) = 0;
  virtual VyrDOMStatus getOwnerDocument(VyrIDOMDocument_var& oDocument) = 0;
  /// Inserts iNewChild before iRefChild (at the end when iRefChild is null);
  /// a node already in the tree is moved.
  virtual VyrDOMStatus insertBefore(const VyrIDOMNode_var& iNewChild, const VyrIDOMNode_var& iRefChild,
                                    VyrIDOMNode_var& oInserted) = 0;
  virtual VyrDOMStatus appendChild(const VyrIDOMNode_var& iNewChild, VyrIDOMNode_var& oAppended) = 0;
  virtual VyrDOMStatus removeChild(const VyrIDOMNode_var& iOldChild, VyrIDOMNode_var& oRemoved) = 0;
  virtual VyrDOMStatus hasChildNodes(bool& oHas) = 0;
  /// The first child that is an element, passing over text, comments and
  /// processing instructions; VYR_DOM_NOTHING and null when there is none.
  virtual VyrDOMStatus getFirstElementChild(VyrIDOMElement_var& oChild);
  /// The next sibling that is an element, as getFirstElementChild.
  virtual VyrDOMStatus getNextElementSibling(VyrIDOMElement_var& oSibling);
  /// True when both handles stand for the same node of the same document.
  virtual bool IsSameNode(const VyrIDOMNode* ipOther) const = 0;
};

/// An element node.
class VyrIDOMElement : public VyrIDOMNode {
  VYR_DECLARE_CLASS(VyrIDOMElement)
public:
  virtual VyrDOMStatus getTagName(VyrUnicodeString& oName) = 0;
  /// The tag name without a copy, valid while the document lives; an
  /// implementation that cannot give one answers VYR_DOM_E_FAIL and an
  /// empty view (getTagName still answers).
  virtual VyrDOMStatus getTagNameView(std::string_view& oName);
  /// The name VyrGetSVGTagName gives, as a view valid while the document
  /// lives. The generic form reads getTagNameView and, for a prefixed
  /// name, the namespace; VYR_DOM_E_FAIL when the tag gives no view.
  virtual VyrDOMStatus getSVGTagNameView(std::string_view& oName);
  /// The attribute's value; an absent attribute gives VYR_DOM_NOTHING and "".
  /// A name with the prefix "xlink" also finds the attribute of that local
  /// name written with another prefix bound to the XLink namespace (as do
  /// hasAttribute and getAttributeNode).
  virtual VyrDOMStatus getAttribute(std::string_view iName, VyrUnicodeString& oValue) = 0;
  /// The attribute's value without a copy, found as getAttribute finds it.
  /// The view stays valid until the element's attributes are changed or the
  /// document goes; keep a copy (getAttribute) to hold the value longer.
  /// A name whose hash is not in the element's published mask is answered
  /// here, without a call into the implementation.
  VyrDOMStatus getAttributeView(const VyrDOMName& iName, std::string_view& oValue) {
    if (!(_nameMask & VyrDOMNameMaskBit(iName.Hash()))) {
      oValue = {};
      return VYR_DOM_NOTHING;
    }
    return findAttributeView(iName, oValue);
  }
  virtual VyrDOMStatus setAttribute(std::string_view iName, std::string_view iValue) = 0;
  virtual VyrDOMStatus removeAttribute(std::string_view iName) = 0;
  virtual VyrDOMStatus hasAttribute(std::string_view iName, bool& oHas) = 0;
  /// The attribute node; an absent attribute gives VYR_DOM_NOTHING and null.
  virtual VyrDOMStatus getAttributeNode(std::string_view iName, VyrIDOMAttr_var& oAttr) = 0;
  /// The number of the element's attributes, as getAttributes' map counts
  /// them; implementations answer it without making the map.
  virtual VyrDOMStatus getAttributeCount(std::int32_t& oCount);
  /// Descendant elements with that tag name ("*" for all), document order.
  virtual VyrDOMStatus getElementsByTagName(std::string_view iName, VyrIDOMNodeList_var& oList) = 0;

protected:
  /// The lookup of getAttributeView when the mask does not answer.
  virtual VyrDOMStatus findAttributeView(const VyrDOMName& iName, std::string_view& oValue) = 0;
  /// Publishes the mask of VyrDOMNameMaskBit of every name the element
  /// answers for. The implementation withdraws it before a change to the
  /// element's attributes can be read (all bits set: no name is answered
  /// here).
  void PublishNameMask(std::uint64_t iMask) { _nameMask = iMask; }
  void WithdrawNameMask() { _nameMask = kNoMask; }
  /// The mask last published (all bits set when none is).
  std::uint64_t PublishedNameMask() const { return _nameMask; }

private:
  static constexpr std::uint64_t kNoMask = ~std::uint64_t{0};
  std::uint64_t _nameMask = kNoMask;
};

/// An attribute node.
class VyrIDOMAttr : public VyrIDOMNode {
  VYR_DECLARE_CLASS(VyrIDOMAttr)
public:
  virtual VyrDOMStatus getName(VyrUnicodeString& oName) = 0;
  virtual VyrDOMStatus getValue(VyrUnicodeString& oValue) = 0;
  virtual VyrDOMStatus setValue(std::string_view iValue) = 0;
};

/// An ordered list of nodes (a snapshot taken when the list was asked for).
class VyrIDOMNodeList : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrIDOMNodeList)
public:
  virtual VyrDOMStatus getLength(std::int32_t& oLength) = 0;
  /// Index past the end gives VYR_DOM_E_INDEX and null.
  virtual VyrDOMStatus item(std::int32_t iIndex, VyrIDOMNode_var& oNode) = 0;
};

/// The attributes of an element, in document order.
class VyrIDOMNamedNodeMap : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrIDOMNamedNodeMap)
public:
  virtual VyrDOMStatus getLength(std::int32_t& oLength) = 0;
  virtual VyrDOMStatus item(std::int32_t iIndex, VyrIDOMNode_var& oNode) = 0;
  virtual VyrDOMStatus getNamedItem(std::string_view iName, VyrIDOMNode_var& oNode) = 0;
};

/// A whole document: makes new nodes and gives the document element.
class VyrIDOMDocument : public VyrIDOMNode {
  VYR_DECLARE_CLASS(VyrIDOMDocument)
public:
  virtual VyrDOMStatus getDocumentElement(VyrIDOMElement_var& oElement) = 0;
  /// A new element, not yet in the tree.
  virtual VyrDOMStatus createElement(std::string_view iTagName, VyrIDOMElement_var& oElement) = 0;
  virtual VyrDOMStatus createTextNode(std::string_view iData, VyrIDOMNode_var& oNode) = 0;
};

constexpr std::string_view kVyrSVGNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kVyrXLinkNamespace = "http://www.w3.org/1999/xlink";

/// The tag name the interpreter compares: the local name of an element in
/// the SVG namespace whatever its prefix ("s:rect" gives "rect"), the tag
/// name as written for any other element (an unprefixed name is never
/// looked up). A failed DOM status is passed on.
VyrDOMStatus VyrGetSVGTagName(const VyrIDOMElement_var& ispElement, VyrUnicodeString& oName);
/// The same name as a view, for callers that only compare it: into the
/// element's own name where it gives a view (getTagNameView), else into
/// ioStorage, which then holds the name. Valid while both live.
VyrDOMStatus VyrGetSVGTagName(const VyrIDOMElement_var& ispElement, VyrUnicodeString& ioStorage, std::string_view& oName);

/// Casts a handle to another DOM interface by query: null when the node
/// lacks it.
template <class T, class U>
VyrSmartPtr<T> VyrCastTo(const VyrSmartPtr<U>& iHandle) {
  return VyrDynamicCast<T>(iHandle);
}

/// Serialises an element and its subtree to XML text; the diagnostic dump
/// uses it.
class VyrIXMLDOMDocumentBuilder : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrIXMLDOMDocumentBuilder)
public:
  virtual VyrDOMStatus Write(const VyrIDOMNode_var& iNode, VyrUnicodeString& oText) = 0;
};
using VyrIXMLDOMDocumentBuilder_var = VyrSmartPtr<VyrIXMLDOMDocumentBuilder>;

/// Identifies the built-in document builder implementation.
constexpr const char* CLSID_XML4C_DOM = "VyrPugiDOMDocumentBuilder";

/// Makes a document builder for the class id; VYR_DOM_E_FAIL for an unknown id.
VyrDOMStatus CreateVyrIXMLDOMDocumentBuilder(const char* iClassId, VyrIXMLDOMDocumentBuilder_var& oBuilder);
