#include "VyrPugiDOM.h"

#include <cstdint>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "../../core/VyrCheck.h"
#include "VyrPugiEntities.h"

namespace {

class VyrPugiDocumentHolder;
class VyrPugiElement;

// A pugixml handle is the pointer to its node, its only member, and every
// test on it (null, equal) is a call into the library. The walks test a
// handle on every step, so they read the pointer.
template <class THandle>
const void* ObjectOf(THandle iHandle) {
  static_assert(sizeof(THandle) == sizeof(void*) && std::is_trivially_copyable_v<THandle>);
  return std::bit_cast<const void*>(iHandle);
}
template <class THandle>
bool IsNull(THandle iHandle) {
  return !ObjectOf(iHandle);
}
template <class THandle>
bool Same(THandle iOne, THandle iOther) {
  return ObjectOf(iOne) == ObjectOf(iOther);
}

// pugixml's node and attribute records as the library lays them out when
// it is built without its compact option. The steps run for every element
// and attribute (the element walk, the key tables, tag names) read them
// directly rather than calling into the library for each field; a check on
// a small document when the program starts confirms the layout, and where
// it does not hold they call the library as the rest of this file does.
struct VyrPugiAttributeRecord {
  std::uintptr_t header;
  const char* name;
  const char* value;
  const VyrPugiAttributeRecord* previousCyclic;
  const VyrPugiAttributeRecord* next;
};
struct VyrPugiNodeRecord {
  std::uintptr_t header;  // the node type in its low four bits
  const char* name;
  const char* value;
  const VyrPugiNodeRecord* parent;
  const VyrPugiNodeRecord* firstChild;
  const VyrPugiNodeRecord* previousCyclic;
  const VyrPugiNodeRecord* nextSibling;
  const VyrPugiAttributeRecord* firstAttribute;
};
constexpr std::uintptr_t kRecordTypeMask = 15;

const VyrPugiNodeRecord* RecordOf(pugi::xml_node iNode) {
  return static_cast<const VyrPugiNodeRecord*>(ObjectOf(iNode));
}
const VyrPugiAttributeRecord* RecordOf(pugi::xml_attribute iAttr) {
  return static_cast<const VyrPugiAttributeRecord*>(ObjectOf(iAttr));
}
template <class THandle, class TRecord>
THandle HandleOf(const TRecord* ipRecord) {
  return std::bit_cast<THandle>(static_cast<const void*>(ipRecord));
}
// pugixml gives "" for a name or value it holds none for.
const char* TextOf(const char* ipText) { return ipText ? ipText : ""; }

// A record's text is the library's own (the same characters), or absent
// where the library gives "".
bool SameText(const char* ipRecord, const char* ipCall) { return ipRecord ? ipRecord == ipCall : *ipCall == '\0'; }

// True when every field the records give agrees with the library's calls,
// over every node and attribute of a small document.
bool RecordsMatchCalls() {
  pugi::xml_document document;
  if (!document.load_string("<a b=\"c\" d=\"e\"><f g=\"h\"/>text<!--c--><i/></a>",
                            pugi::parse_default | pugi::parse_comments))
    return false;
  int visited = 0;
  for (pugi::xml_node node = document.first_child(); node; ++visited) {
    const VyrPugiNodeRecord* pRecord = RecordOf(node);
    if (!pRecord || static_cast<int>(pRecord->header & kRecordTypeMask) != static_cast<int>(node.type()) ||
        !SameText(pRecord->name, node.name()) || !SameText(pRecord->value, node.value()) ||
        pRecord->parent != RecordOf(node.parent()) || pRecord->firstChild != RecordOf(node.first_child()) ||
        pRecord->nextSibling != RecordOf(node.next_sibling()) ||
        pRecord->firstAttribute != RecordOf(node.first_attribute()))
      return false;
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
      const VyrPugiAttributeRecord* pAttr = RecordOf(attr);
      if (!SameText(pAttr->name, attr.name()) || !SameText(pAttr->value, attr.value()) ||
          pAttr->next != RecordOf(attr.next_attribute()))
        return false;
    }
    // Pre-order: first child, else the next sibling of the nearest node
    // that has one.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    node = node ? node.next_sibling() : node;
  }
  return visited == 5;
}

// Decided when the program starts; false until then, so that a document
// read earlier still calls the library.
const bool gRecordsMatch = RecordsMatchCalls();
bool gReadsRecords = gRecordsMatch;
bool ReadsRecords() { return gReadsRecords; }

pugi::xml_node_type TypeOf(pugi::xml_node iNode) {
  if (!ReadsRecords()) return iNode.type();
  const VyrPugiNodeRecord* pRecord = RecordOf(iNode);
  return pRecord ? static_cast<pugi::xml_node_type>(pRecord->header & kRecordTypeMask) : pugi::node_null;
}
// These take a node or attribute that is not null, as every caller has.
pugi::xml_node NextSiblingOf(pugi::xml_node iNode) {
  return ReadsRecords() ? HandleOf<pugi::xml_node>(RecordOf(iNode)->nextSibling) : iNode.next_sibling();
}
pugi::xml_node ParentOf(pugi::xml_node iNode) {
  return ReadsRecords() ? HandleOf<pugi::xml_node>(RecordOf(iNode)->parent) : iNode.parent();
}
pugi::xml_node FirstChildOf(pugi::xml_node iNode) {
  return ReadsRecords() ? HandleOf<pugi::xml_node>(RecordOf(iNode)->firstChild) : iNode.first_child();
}
pugi::xml_attribute FirstAttributeOf(pugi::xml_node iNode) {
  return ReadsRecords() ? HandleOf<pugi::xml_attribute>(RecordOf(iNode)->firstAttribute) : iNode.first_attribute();
}
pugi::xml_attribute NextAttributeOf(pugi::xml_attribute iAttr) {
  return ReadsRecords() ? HandleOf<pugi::xml_attribute>(RecordOf(iAttr)->next) : iAttr.next_attribute();
}
const char* NameOf(pugi::xml_node iNode) { return ReadsRecords() ? TextOf(RecordOf(iNode)->name) : iNode.name(); }
const char* NameOf(pugi::xml_attribute iAttr) { return ReadsRecords() ? TextOf(RecordOf(iAttr)->name) : iAttr.name(); }
const char* ValueOf(pugi::xml_attribute iAttr) {
  return ReadsRecords() ? TextOf(RecordOf(iAttr)->value) : iAttr.value();
}

/// What every node handle of this implementation knows: its document and
/// its node. An attribute handle holds the attribute and its element.
struct VyrPugiNodeData {
  VyrPugiNodeData(VyrPugiDocumentHolder* ipHolder, pugi::xml_node iNode, pugi::xml_attribute iAttr)
      : _pHolder(ipHolder), _node(iNode), _attribute(iAttr) {}
  virtual ~VyrPugiNodeData() = default;

  VyrPugiDocumentHolder* _pHolder;
  pugi::xml_node _node;
  pugi::xml_attribute _attribute;
  VyrPugiNodeData* _pNextFree = nullptr;  // while waiting to be used again
};

// Compares a stored name with iName without measuring the stored one first:
// attribute lookups run for every property of every element.
// A name holding '\0' matches nothing, and the stored name is never read
// past its end.
bool NameEquals(const char* ipName, std::string_view iName) {
  for (std::size_t i = 0; i < iName.size(); ++i)
    if (ipName[i] != iName[i] || ipName[i] == '\0') return false;
  return ipName[iName.size()] == '\0';
}

// Loads iSize bytes (1, 2, 4 or 8) from ipText as one unsigned number.
template <class TWord>
TWord LoadWord(const char* ipText) {
  TWord word;
  std::memcpy(&word, ipText, sizeof(TWord));
  return word;
}

// True when the iSize bytes at ipOne and ipOther are the same, read a
// word at a time; both must hold iSize bytes. The last word may overlap
// the one before it.
bool SameBytes(const char* ipOne, const char* ipOther, std::size_t iSize) {
  if (iSize >= 8) {
    for (std::size_t i = 0; i + 8 < iSize; i += 8)
      if (LoadWord<std::uint64_t>(ipOne + i) != LoadWord<std::uint64_t>(ipOther + i)) return false;
    return LoadWord<std::uint64_t>(ipOne + iSize - 8) == LoadWord<std::uint64_t>(ipOther + iSize - 8);
  }
  if (iSize >= 4)
    return LoadWord<std::uint32_t>(ipOne) == LoadWord<std::uint32_t>(ipOther) &&
           LoadWord<std::uint32_t>(ipOne + iSize - 4) == LoadWord<std::uint32_t>(ipOther + iSize - 4);
  for (std::size_t i = 0; i < iSize; ++i)
    if (ipOne[i] != ipOther[i]) return false;
  return true;
}

/// One entry of an element's key table: an attribute's name and its
/// length, the hash lookups compare first and its value, measured when
/// first read (most attributes are read once or never). An alias entry
/// has the attribute's name and value under the hash of its "xlink:" name.
struct VyrPugiKey {
  static constexpr std::uint32_t kUnmeasured = 0xFFFFFFFFu;
  const char* name;
  const char* value;
  std::uint32_t hash;
  std::uint32_t valueSize;
  std::uint32_t nameSize;  // kUnmeasured for a name too long to hold

  std::string_view Value() {
    if (valueSize != kUnmeasured) return {value, valueSize};
    std::string_view measured(value);
    if (measured.size() < kUnmeasured) valueSize = static_cast<std::uint32_t>(measured.size());
    return measured;
  }
  // The stored name holds no '\0' within its length, so a name holding
  // one never matches.
  bool HasName(std::string_view iName) const {
    if (nameSize == kUnmeasured) return NameEquals(name, iName);
    return nameSize == iName.size() && SameBytes(name, iName.data(), iName.size());
  }
};

/// A growing array of keys in the document's arena.
struct VyrPugiKeyArray {
  VyrPugiKey* pKeys = nullptr;
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
};

/// The keys of one element, in document order, and the aliases, as the
/// handle that owns the table now built them.
struct VyrPugiKeyTable {
  const void* pOwner = nullptr;
  VyrPugiKeyArray attributes;
  VyrPugiKeyArray aliases;
};

/// The kinds of handles a document recycles, each with its own free list.
enum VyrPugiHandleKind : int { kVyrPugiElementKind, kVyrPugiCharacterKind, kVyrPugiDocumentKind, kVyrPugiKindCount };

/// Storage carved from large blocks and given back all at once with the
/// arena: the per-node handles and attribute tables of a document. A
/// first small block is part of the arena (the document's holder stays
/// under 1 KiB, which the allocator serves fastest), so that the first
/// handles cost no allocation of their own; blocks are not cleared.
class VyrPugiArena {
public:
  VyrPugiArena() = default;
  VyrPugiArena(const VyrPugiArena&) = delete;
  VyrPugiArena& operator=(const VyrPugiArena&) = delete;
  ~VyrPugiArena() {
    while (_pBlocks) {
      Block* pNext = _pBlocks->pNext;
      ::operator delete(_pBlocks);
      _pBlocks = pNext;
    }
  }

  void* Allocate(std::size_t iSize) {
    iSize = (iSize + kAlign - 1) & ~(kAlign - 1);
    if (iSize > _left) {
      // Blocks double, up to a limit, as the document proves larger.
      std::size_t nextSize = kFirstBlockSize << (_blockCount < kDoublings ? _blockCount : kDoublings);
      std::size_t blockSize = iSize > nextSize ? iSize : nextSize;
      auto* pBlock = static_cast<Block*>(::operator new(sizeof(Block) + blockSize));
      pBlock->pNext = _pBlocks;
      _pBlocks = pBlock;
      ++_blockCount;
      _pCursor = reinterpret_cast<std::byte*>(pBlock + 1);
      _left = blockSize;
    }
    void* pResult = _pCursor;
    _pCursor += iSize;
    _left -= iSize;
    return pResult;
  }

private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kInlineSize = 640;
  static constexpr std::size_t kFirstBlockSize = 4096;
  static constexpr std::size_t kDoublings = 3;  // up to 32 KiB
  struct alignas(kAlign) Block {
    Block* pNext;
  };
  alignas(kAlign) std::byte _inline[kInlineSize];
  Block* _pBlocks = nullptr;
  std::size_t _blockCount = 0;
  std::byte* _pCursor = _inline;
  std::size_t _left = kInlineSize;
};

/// Owns one pugixml document and the node handles handed out for it. A
/// handle whose last reference goes waits in a free list of the document to
/// stand for the next node asked for, so walking and re-reading allocate
/// nothing once the deepest branch was visited. A handle in use holds a
/// reference to the document. pugixml has no detached nodes: nodes made by
/// the document or removed from the tree are kept under a hidden element
/// (the orphanage) that no walk ever shows.
class VyrPugiDocumentHolder final : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPugiDocumentHolder)
public:
  VyrPugiDocumentHolder() = default;
  VyrPugiDocumentHolder(const VyrPugiDocumentHolder&) = delete;
  VyrPugiDocumentHolder& operator=(const VyrPugiDocumentHolder&) = delete;
  // The handles and key tables own nothing: the arena frees them whole.
  ~VyrPugiDocumentHolder() override = default;

  pugi::xml_node Orphanage() {
    if (!_orphanage) _orphanage = _document.prepend_child(pugi::node_element);
    return _orphanage;
  }

  /// The text a document parsed in place was read from: its names and
  /// values point into it, so it goes last.
  std::string _text;

  /// The handle of iNode, null for nodes the DOM does not show as nodes.
  VyrIDOMNode_var Handle(pugi::xml_node iNode);
  /// The handle of an element node.
  VyrIDOMElement_var ElementHandle(pugi::xml_node iElement);
  void* Allocate(std::size_t iSize) { return _arena.Allocate(iSize); }

  /// The key tables the element handles share. A handle builds its keys
  /// in the next table round the ring and builds them again if another
  /// handle took that table since: only the handles being read need a
  /// table, however many handles are kept (an index of identifiers keeps
  /// thousands).
  static constexpr std::uint32_t kKeyTableCount = 32;
  VyrPugiKeyTable& KeyTable(std::uint32_t iSlot) { return _pKeyTables[iSlot]; }
  bool OwnsKeyTable(const void* ipOwner, std::uint32_t iSlot) const {
    return _pKeyTables && _pKeyTables[iSlot].pOwner == ipOwner;
  }
  std::uint32_t NextKeyTable() {
    if (!_pKeyTables) {
      _pKeyTables = static_cast<VyrPugiKeyTable*>(Allocate(kKeyTableCount * sizeof(VyrPugiKeyTable)));
      std::uninitialized_default_construct_n(_pKeyTables, kKeyTableCount);
    }
    const std::uint32_t slot = _nextKeyTable;
    _nextKeyTable = (slot + 1) % kKeyTableCount;
    return slot;
  }
  /// Appends a key; a full array is doubled (at least 8) and the old one
  /// stays in the arena. Tables are few and keep their arrays, so this
  /// grows only while elements with more attributes come.
  void AppendKey(VyrPugiKeyArray& ioArray, const VyrPugiKey& iKey) {
    if (ioArray.count == ioArray.capacity) [[unlikely]]
      Grow(ioArray);
    ioArray.pKeys[ioArray.count++] = iKey;
  }

  /// Takes back a handle no one holds any more.
  void Recycle(VyrPugiNodeData* ipHandle, VyrPugiHandleKind iKind) {
    ipHandle->_pNextFree = _pFree[iKind];
    _pFree[iKind] = ipHandle;
  }

  pugi::xml_document _document;
  pugi::xml_node _orphanage;
  /// Counts attribute changes, so that element handles can tell when the
  /// attribute table they keep is out of date (0 is never current).
  std::uint64_t _attributeGeneration = 1;
  /// The element handles that published a name mask since the attributes
  /// last changed, linked through the handles.
  VyrPugiElement* _pMasked = nullptr;
  /// Before any attribute of the document changes: the key tables go out
  /// of date and every published mask is withdrawn, so that no mask
  /// answers for attributes as they were.
  void ChangeAttributes();

private:
  template <class TInterface, class T>
  VyrSmartPtr<TInterface> Take(pugi::xml_node iNode);
  [[gnu::noinline]] void Grow(VyrPugiKeyArray& ioArray) {
    const std::uint32_t capacity = ioArray.capacity ? 2 * ioArray.capacity : 8;
    auto* pKeys = static_cast<VyrPugiKey*>(Allocate(capacity * sizeof(VyrPugiKey)));
    std::uninitialized_copy_n(ioArray.pKeys, ioArray.count, pKeys);
    ioArray.pKeys = pKeys;
    ioArray.capacity = capacity;
  }

  VyrPugiArena _arena;
  VyrPugiNodeData* _pFree[kVyrPugiKindCount] = {};
  VyrPugiKeyTable* _pKeyTables = nullptr;  // in the arena, made on the first read
  std::uint32_t _nextKeyTable = 0;
};
VYR_DEFINE_CLASS(VyrPugiDocumentHolder, VyrBaseUnknown)

using VyrPugiHolder_var = VyrSmartPtr<VyrPugiDocumentHolder>;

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
  return !IsNull(iHolder._orphanage) && Same(iNode.parent(), iHolder._orphanage);
}

pugi::xml_node DocumentElementOf(const VyrPugiDocumentHolder& iHolder) {
  for (pugi::xml_node child = iHolder._document.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && child != iHolder._orphanage) return child;
  return {};
}

// The attribute of a handle, or null once it was removed from its element
// (pugixml frees removed attributes, so a stale handle must not touch it).
pugi::xml_attribute LiveAttribute(const VyrPugiNodeData& iData) {
  for (pugi::xml_attribute attr = FirstAttributeOf(iData._node); !IsNull(attr); attr = NextAttributeOf(attr))
    if (Same(attr, iData._attribute)) return attr;
  return {};
}

pugi::xml_attribute FindAttribute(pugi::xml_node iElement, std::string_view iName) {
  if (iName.find('\0') != std::string_view::npos) return {};
  for (pugi::xml_attribute attr = FirstAttributeOf(iElement); !IsNull(attr); attr = NextAttributeOf(attr))
    if (NameEquals(NameOf(attr), iName)) return attr;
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
  for (pugi::xml_node node = iElement; TypeOf(node) == pugi::node_element; node = ParentOf(node))
    if (pugi::xml_attribute attr = FindAttribute(node, declaration)) return attr.value();
  return {};
}

// The characters a name's hash stops at: its end and the colon after a
// prefix (one test a character).
constexpr auto kEndsNamePart = [] {
  std::array<bool, 256> ends{};
  ends['\0'] = ends[':'] = true;
  return ends;
}();

constexpr std::string_view kXLinkPrefix = "xlink:";
constexpr std::uint32_t kXLinkPrefixHash = VyrDOMNameHash(kXLinkPrefix);

// Only an attribute with such a prefix can be an alias of an "xlink:" name.
bool MayBindXLink(std::string_view iPrefix) {
  return !iPrefix.empty() && iPrefix != "xlink" && iPrefix != "xml" && iPrefix != "xmlns";
}

// Where the local part of a prefixed name begins (past its first colon).
std::size_t LocalStartOf(const char* ipName) { return static_cast<std::size_t>(std::strchr(ipName, ':') - ipName) + 1; }

// True when the attribute name ipName of iElement, whose local part begins
// at iLocalStart (past the first colon), stands for iName ("xlink:href"):
// same local part, a prefix bound to the XLink namespace.
bool IsXLinkAlias(pugi::xml_node iElement, const char* ipName, std::size_t iLocalStart, std::string_view iName) {
  if (!iName.starts_with(kXLinkPrefix) || !NameEquals(ipName + iLocalStart, iName.substr(kXLinkPrefix.size())))
    return false;
  return ResolvePrefix(iElement, std::string_view(ipName, iLocalStart - 1)) == kVyrXLinkNamespace;
}

// An attribute written "x:href" with x bound to the XLink namespace, looked
// up as "xlink:href"; null for any other name.
pugi::xml_attribute FindXLinkAlias(pugi::xml_node iElement, std::string_view iName) {
  if (!iName.starts_with(kXLinkPrefix)) return {};
  for (pugi::xml_attribute attr = FirstAttributeOf(iElement); !IsNull(attr); attr = NextAttributeOf(attr)) {
    std::string_view name = NameOf(attr);
    std::size_t colon = name.find(':');
    if (colon != std::string_view::npos && MayBindXLink(name.substr(0, colon)) &&
        IsXLinkAlias(iElement, name.data(), colon + 1, iName))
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

VyrIDOMNode_var WrapAttribute(VyrPugiDocumentHolder* ipHolder, pugi::xml_node iElement, pugi::xml_attribute iAttr);

// Gives a navigation result: the wrapped node, or nothing.
VyrDOMStatus Deliver(const VyrPugiNodeData& iData, pugi::xml_node iFound, VyrIDOMNode_var& oNode) {
  oNode = iFound ? iData._pHolder->Handle(iFound) : VyrIDOMNode_var();
  return oNode ? VYR_DOM_OK : VYR_DOM_NOTHING;
}

// The first element from iNode on along its siblings; the orphanage is
// never one. A null node's type is node_null, so a step asks one thing.
// This and DeliverElement are the element walk's every step: inlined.
[[gnu::always_inline]] inline pugi::xml_node ElementForward(const VyrPugiDocumentHolder& iHolder,
                                                            pugi::xml_node iNode) {
  for (;; iNode = NextSiblingOf(iNode)) {
    const pugi::xml_node_type type = TypeOf(iNode);
    if (type == pugi::node_null || (type == pugi::node_element && !Same(iNode, iHolder._orphanage))) return iNode;
  }
}

[[gnu::always_inline]] inline VyrDOMStatus DeliverElement(const VyrPugiNodeData& iData, pugi::xml_node iFound,
                                                          VyrIDOMElement_var& oElement) {
  oElement = IsNull(iFound) ? VyrIDOMElement_var() : iData._pHolder->ElementHandle(iFound);
  return oElement ? VYR_DOM_OK : VYR_DOM_NOTHING;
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

// pugixml answers false when its allocation fails and for nothing else on
// a live node of a kind that holds a value; the failure goes on as the
// standard one, so that no caller takes a lost change for a made one.
void RefuseWithoutMemory(bool iDone) {
  if (!iDone) throw std::bad_alloc();
}

VyrDOMStatus SetNodeValue(const VyrPugiNodeData& iData, std::string_view iValue) {
  bool set = true;
  if (iData._attribute) {
    pugi::xml_attribute attr = LiveAttribute(iData);
    iData._pHolder->ChangeAttributes();  // the value may move
    set = attr && attr.set_value(iValue.data(), iValue.size());
    RefuseWithoutMemory(!attr || set);
  } else if (iData._node.type() != pugi::node_element && iData._node.type() != pugi::node_document) {
    const pugi::xml_node_type type = iData._node.type();
    set = pugi::xml_node(iData._node).set_value(iValue.data(), iValue.size());
    RefuseWithoutMemory(set || !(type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_comment ||
                                 type == pugi::node_pi || type == pugi::node_doctype));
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
  bool none = iData._attribute || IsDetached(*iData._pHolder, iData._node);
  return Deliver(iData, none ? pugi::xml_node() : iData._node.parent(), oParent);
}

VyrDOMStatus FirstChild(const VyrPugiNodeData& iData, VyrIDOMNode_var& oChild) {
  pugi::xml_node child = iData._attribute ? pugi::xml_node() : iData._node.first_child();
  return Deliver(iData, VisibleForward(*iData._pHolder, child), oChild);
}

VyrDOMStatus LastChild(const VyrPugiNodeData& iData, VyrIDOMNode_var& oChild) {
  pugi::xml_node child = iData._attribute ? pugi::xml_node() : iData._node.last_child();
  return Deliver(iData, VisibleBackward(*iData._pHolder, child), oChild);
}

VyrDOMStatus Sibling(const VyrPugiNodeData& iData, bool iForward, VyrIDOMNode_var& oSibling) {
  pugi::xml_node sibling;
  if (!iData._attribute && !IsDetached(*iData._pHolder, iData._node))
    sibling = iForward ? VisibleForward(*iData._pHolder, iData._node.next_sibling())
                       : VisibleBackward(*iData._pHolder, iData._node.previous_sibling());
  return Deliver(iData, sibling, oSibling);
}

VyrDOMStatus OwnerDocument(const VyrPugiNodeData& iData, VyrIDOMDocument_var& oDocument) {
  oDocument = nullptr;
  if (!iData._attribute && iData._node.type() == pugi::node_document) return VYR_DOM_NOTHING;
  oDocument = VyrCastTo<VyrIDOMDocument>(iData._pHolder->Handle(iData._pHolder->_document));
  return VYR_DOM_OK;
}

bool CanHaveChildren(const VyrPugiNodeData& iData) {
  return IsNull(iData._attribute) &&
         (TypeOf(iData._node) == pugi::node_element || TypeOf(iData._node) == pugi::node_document);
}

// The hierarchy rules of insertion, in the order the statuses are meant.
VyrDOMStatus CheckInsertion(const VyrPugiNodeData& iParent, const VyrPugiNodeData* ipNew,
                            const VyrPugiNodeData* ipRef, bool iHasRef) {
  if (!ipNew) return VYR_DOM_E_FAIL;
  if (ipNew->_pHolder != iParent._pHolder) return VYR_DOM_E_WRONG_DOCUMENT;
  if (!CanHaveChildren(iParent) || ipNew->_attribute || ipNew->_node.type() == pugi::node_document)
    return VYR_DOM_E_HIERARCHY;
  for (pugi::xml_node up = iParent._node; up; up = up.parent())
    if (up == ipNew->_node) return VYR_DOM_E_HIERARCHY;
  if (iParent._node.type() == pugi::node_document) {
    // A document holds no text and a single element.
    pugi::xml_node_type type = ipNew->_node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) return VYR_DOM_E_HIERARCHY;
    pugi::xml_node documentElement = DocumentElementOf(*iParent._pHolder);
    if (type == pugi::node_element && documentElement && documentElement != ipNew->_node)
      return VYR_DOM_E_HIERARCHY;
  }
  if (iHasRef && (!ipRef || ipRef->_pHolder != iParent._pHolder || ipRef->_attribute ||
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
  if (pOld->_pHolder != iParent._pHolder || pOld->_attribute || iParent._attribute ||
      pOld->_node.parent() != iParent._node || IsHidden(*iParent._pHolder, pOld->_node))
    return VYR_DOM_E_NOT_FOUND;
  if (!iParent._pHolder->Orphanage().append_move(pOld->_node)) return VYR_DOM_E_FAIL;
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
    oNode = _sHolder->Handle(_nodes[static_cast<std::size_t>(iIndex)]);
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
    oNode = WrapAttribute(_sHolder.Get(), _element, attr);
    return VYR_DOM_OK;
  }
  VyrDOMStatus getNamedItem(std::string_view iName, VyrIDOMNode_var& oNode) override {
    pugi::xml_attribute attr = FindAttribute(_element, iName);
    oNode = attr ? WrapAttribute(_sHolder.Get(), _element, attr) : VyrIDOMNode_var();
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
  using VyrPugiNodeData::VyrPugiNodeData;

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
        if (!IsHidden(*this->_pHolder, child)) children.push_back(child);
    oChildren = VyrIDOMNodeList_var::Adopt(new VyrPugiNodeList(VyrPugiHolder_var(this->_pHolder), std::move(children)));
    return VYR_DOM_OK;
  }
  VyrDOMStatus getFirstChild(VyrIDOMNode_var& oChild) override { return FirstChild(*this, oChild); }
  VyrDOMStatus getLastChild(VyrIDOMNode_var& oChild) override { return LastChild(*this, oChild); }
  VyrDOMStatus getPreviousSibling(VyrIDOMNode_var& oSibling) override { return Sibling(*this, false, oSibling); }
  VyrDOMStatus getNextSibling(VyrIDOMNode_var& oSibling) override { return Sibling(*this, true, oSibling); }
  VyrDOMStatus getAttributes(VyrIDOMNamedNodeMap_var& oAttributes) override {
    bool isElement = !this->_attribute && this->_node.type() == pugi::node_element;
    oAttributes = isElement ? VyrIDOMNamedNodeMap_var::Adopt(new VyrPugiNamedNodeMap(VyrPugiHolder_var(this->_pHolder), this->_node))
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
    oHas = CanHaveChildren(*this) && VisibleForward(*this->_pHolder, this->_node.first_child());
    return VYR_DOM_OK;
  }
  VyrDOMStatus getFirstElementChild(VyrIDOMElement_var& oChild) override {
    pugi::xml_node child = CanHaveChildren(*this) ? FirstChildOf(this->_node) : pugi::xml_node();
    return DeliverElement(*this, ElementForward(*this->_pHolder, child), oChild);
  }
  VyrDOMStatus getNextElementSibling(VyrIDOMElement_var& oSibling) override {
    const bool hasSiblings = IsNull(this->_attribute) && !IsDetached(*this->_pHolder, this->_node);
    return DeliverElement(
        *this, hasSiblings ? ElementForward(*this->_pHolder, NextSiblingOf(this->_node)) : pugi::xml_node(), oSibling);
  }
  bool IsSameNode(const VyrIDOMNode* ipOther) const override { return SameNode(*this, ipOther); }

  /// Makes a recycled handle stand for another node (recycled handles
  /// never stand for attributes, so that part stays null).
  void Reuse(pugi::xml_node iNode) { this->_node = iNode; }
  static constexpr VyrPugiHandleKind KindOfHandle() {
    if constexpr (std::is_same_v<TBase, VyrIDOMElement>) return kVyrPugiElementKind;
    else if constexpr (std::is_same_v<TBase, VyrIDOMDocument>) return kVyrPugiDocumentKind;
    else return kVyrPugiCharacterKind;
  }

protected:
  // At count zero a handle goes back to its document's free list and gives
  // back its reference to the document (which may free it: nothing after).
  void Destroy() const override {
    VyrPugiDocumentHolder* pHolder = this->_pHolder;
    pHolder->Recycle(const_cast<VyrPugiNodeImpl*>(this), KindOfHandle());
    pHolder->Release();
  }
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
  // pugixml keeps an element's name until the document goes: nothing here
  // renames an element.
  VyrDOMStatus getTagNameView(std::string_view& oName) override {
    oName = NameOf(_node);
    return VYR_DOM_OK;
  }
  // One pass over the name finds its end and its first colon.
  VyrDOMStatus getSVGTagNameView(std::string_view& oName) override {
    const char* const pName = NameOf(_node);
    const char* p = pName;
    while (!kEndsNamePart[static_cast<unsigned char>(*p)]) ++p;
    if (!*p) {
      oName = std::string_view(pName, static_cast<std::size_t>(p - pName));
      return VYR_DOM_OK;
    }
    oName = NamespaceOf(*this) == kVyrSVGNamespace ? std::string_view(p + 1) : std::string_view(pName);
    return VYR_DOM_OK;
  }
  VyrDOMStatus getAttribute(std::string_view iName, VyrUnicodeString& oValue) override {
    std::string_view value;
    VyrDOMStatus status = getAttributeView(VyrDOMName(iName), value);
    oValue.Str().assign(value);
    return status;
  }
  // Counted when the keys are built; a table taken by another handle since
  // leaves the count as it was.
  VyrDOMStatus getAttributeCount(std::int32_t& oCount) override {
    if (_keyGeneration != _pHolder->_attributeGeneration) BuildKeys();
    oCount = static_cast<std::int32_t>(_attributeCount);
    return VYR_DOM_OK;
  }
  // A handle whose table is current was published its mask, which the
  // inline test of getAttributeView has already passed.
  VyrDOMStatus findAttributeView(const VyrDOMName& iName, std::string_view& oValue) override {
    const VyrPugiKeyTable* pTable = CurrentKeys();
    return pTable ? LookUp(*pTable, iName, oValue) : FindWithoutCurrentKeys(iName, oValue);
  }
  VyrDOMStatus setAttribute(std::string_view iName, std::string_view iValue) override {
    pugi::xml_attribute attr = FindAttribute(_node, iName);
    if (!attr && !IsUsableName(iName)) return VYR_DOM_E_FAIL;
    _pHolder->ChangeAttributes();  // a new attribute, or a value that may move
    if (!attr) attr = _node.append_attribute(std::string(iName).c_str());
    RefuseWithoutMemory(attr && attr.set_value(iValue.data(), iValue.size()));
    return VYR_DOM_OK;
  }
  VyrDOMStatus removeAttribute(std::string_view iName) override {
    pugi::xml_attribute attr = FindAttribute(_node, iName);
    if (!attr) return VYR_DOM_NOTHING;
    _pHolder->ChangeAttributes();
    return _node.remove_attribute(attr) ? VYR_DOM_OK : VYR_DOM_E_FAIL;
  }
  VyrDOMStatus hasAttribute(std::string_view iName, bool& oHas) override {
    oHas = static_cast<bool>(FindAttributeOrAlias(_node, iName));
    return VYR_DOM_OK;
  }
  VyrDOMStatus getAttributeNode(std::string_view iName, VyrIDOMAttr_var& oAttr) override {
    pugi::xml_attribute attr = FindAttributeOrAlias(_node, iName);
    oAttr = attr ? VyrCastTo<VyrIDOMAttr>(WrapAttribute(_pHolder, _node, attr)) : VyrIDOMAttr_var();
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
    oList = VyrIDOMNodeList_var::Adopt(new VyrPugiNodeList(VyrPugiHolder_var(_pHolder), std::move(found)));
    return VYR_DOM_OK;
  }

private:
  // Handlers read some twenty attributes of every element, most of them
  // absent. When the element is counted or read a second time its
  // attributes are put in a key table (name hash, name and value), so that
  // a read calls nothing in the parser, and the handle publishes the 64-bit
  // mask of the hashes, which
  // answers most absent names before any call. An attribute with a prefix
  // that may be bound to the XLink namespace ("x:href") also has an alias
  // entry, kept apart from the attributes and hashed as "xlink:href", so
  // that the mask stays exact for such elements too.
  // The table built for the element's current attributes, null when there
  // is none or another handle took it.
  VyrPugiKeyTable* CurrentKeys() {
    if (_keyGeneration != _pHolder->_attributeGeneration) return nullptr;
    VyrPugiKeyTable& table = _pHolder->KeyTable(_keyTable);
    return table.pOwner == this ? &table : nullptr;
  }

  // The attribute's value found as the table would find it: the name, else
  // an alias of it.
  [[gnu::noinline]] VyrDOMStatus ReadWithoutKeys(std::string_view iName, std::string_view& oValue) {
    _scanGeneration = _pHolder->_attributeGeneration;
    const pugi::xml_attribute attr = FindAttributeOrAlias(_node, iName);
    oValue = IsNull(attr) ? std::string_view() : std::string_view(ValueOf(attr));
    return IsNull(attr) ? VYR_DOM_NOTHING : VYR_DOM_OK;
  }

  // The first read of an element never counted is answered from the
  // attributes themselves: a walk that reads one attribute of each element
  // (the identifier index) builds no tables. Any other read builds them.
  [[gnu::noinline]] VyrDOMStatus FindWithoutCurrentKeys(const VyrDOMName& iName, std::string_view& oValue) {
    if (_keyGeneration != _pHolder->_attributeGeneration && _scanGeneration != _pHolder->_attributeGeneration)
      return ReadWithoutKeys(iName.Name(), oValue);
    const VyrPugiKeyTable& table = BuildKeys();
    if (PublishedNameMask() & VyrDOMNameMaskBit(iName.Hash())) return LookUp(table, iName, oValue);
    oValue = {};
    return VYR_DOM_NOTHING;
  }

  VyrDOMStatus LookUp(const VyrPugiKeyTable& iTable, const VyrDOMName& iName, std::string_view& oValue) {
    const std::uint32_t hash = iName.Hash();
    VyrPugiKey* const pEnd = iTable.attributes.pKeys + iTable.attributes.count;
    for (VyrPugiKey* pKey = iTable.attributes.pKeys; pKey != pEnd; ++pKey)
      if (pKey->hash == hash && pKey->HasName(iName.Name())) {
        oValue = pKey->Value();
        return VYR_DOM_OK;
      }
    if (iTable.aliases.count) return LookUpAlias(iTable.aliases, iName, oValue);
    oValue = {};
    return VYR_DOM_NOTHING;
  }

  // The aliases, in document order: only a name written as that alias has
  // their hash, and the binding is looked up when one matches.
  [[gnu::noinline]] VyrDOMStatus LookUpAlias(const VyrPugiKeyArray& iAliases, const VyrDOMName& iName,
                                             std::string_view& oValue) {
    for (std::uint32_t i = 0; i < iAliases.count; ++i) {
      VyrPugiKey& alias = iAliases.pKeys[i];
      if (alias.hash == iName.Hash() && IsXLinkAlias(_node, alias.name, LocalStartOf(alias.name), iName.Name())) {
        oValue = alias.Value();
        return VYR_DOM_OK;
      }
    }
    oValue = {};
    return VYR_DOM_NOTHING;
  }

  // Adds one attribute to the table being built: one pass over the name
  // gives its length, its hash and, for a prefix that may be bound to
  // XLink, the hash of its "xlink:" name, which goes in as an alias.
  // Gives the mask bits of both.
  [[gnu::always_inline]] std::uint64_t AddKey(VyrPugiKeyTable& ioTable, const char* ipName, const char* ipValue) {
    const char* p = ipName;
    std::uint32_t hash = kVyrDOMNameHashSeed;
    for (char c = *p; !kEndsNamePart[static_cast<unsigned char>(c)]; c = *++p) hash = VyrDOMNameHashStep(hash, c);
    std::uint64_t mask = 0;
    if (*p) [[unlikely]] {
      const bool aliased = p != ipName && MayBindXLink(std::string_view(ipName, p - ipName));
      hash = VyrDOMNameHashStep(hash, ':');
      std::uint32_t aliasHash = kXLinkPrefixHash;
      for (++p; *p; ++p) {
        hash = VyrDOMNameHashStep(hash, *p);
        aliasHash = VyrDOMNameHashStep(aliasHash, *p);
      }
      if (aliased) {
        _pHolder->AppendKey(ioTable.aliases, {ipName, ipValue, aliasHash, VyrPugiKey::kUnmeasured, SizeOf(ipName, p)});
        mask = VyrDOMNameMaskBit(aliasHash);
      }
    }
    _pHolder->AppendKey(ioTable.attributes, {ipName, ipValue, hash, VyrPugiKey::kUnmeasured, SizeOf(ipName, p)});
    return mask | VyrDOMNameMaskBit(hash);
  }
  static std::uint32_t SizeOf(const char* ipName, const char* ipEnd) {
    const auto size = static_cast<std::size_t>(ipEnd - ipName);
    return size < VyrPugiKey::kUnmeasured ? static_cast<std::uint32_t>(size) : VyrPugiKey::kUnmeasured;
  }

  [[gnu::noinline]] VyrPugiKeyTable& BuildKeys() {
    // A table still ours (the attributes changed) is built again in place.
    if (!_pHolder->OwnsKeyTable(this, _keyTable)) _keyTable = _pHolder->NextKeyTable();
    VyrPugiKeyTable& table = _pHolder->KeyTable(_keyTable);
    table.pOwner = this;
    table.attributes.count = 0;
    table.aliases.count = 0;
    std::uint64_t mask = 0;
    // The walk asks whether it reads the records once, not at every step.
    if (ReadsRecords()) {
      for (const VyrPugiAttributeRecord* pAttr = RecordOf(_node)->firstAttribute; pAttr; pAttr = pAttr->next)
        mask |= AddKey(table, TextOf(pAttr->name), TextOf(pAttr->value));
    } else {
      for (pugi::xml_attribute attr = _node.first_attribute(); attr; attr = attr.next_attribute())
        mask |= AddKey(table, attr.name(), attr.value());
    }
    _attributeCount = table.attributes.count;
    _keyGeneration = _pHolder->_attributeGeneration;
    PublishNameMask(mask);
    if (!_masked) {
      _masked = true;
      _pNextMasked = _pHolder->_pMasked;
      _pHolder->_pMasked = this;
    }
    return table;
  }

public:
  void Reuse(pugi::xml_node iNode) {
    VyrPugiNodeImpl::Reuse(iNode);
    _keyGeneration = 0;  // a table it still owns is built again in place
    _scanGeneration = 0;
    WithdrawNameMask();  // it may stay in the document's list
  }
  /// Withdraws the mask and gives the next handle of the document's list,
  /// which this one leaves.
  VyrPugiElement* LeaveMaskedList() {
    WithdrawNameMask();
    _masked = false;
    return _pNextMasked;
  }

private:
  std::uint64_t _keyGeneration = 0;   // 0 until built
  std::uint64_t _scanGeneration = 0;  // of the one read answered without a table
  std::uint32_t _keyTable = 0;       // of the holder's, valid while it owns it
  std::uint32_t _attributeCount = 0;
  bool _masked = false;  // in the document's list of handles with a mask
  VyrPugiElement* _pNextMasked = nullptr;
};
VYR_DEFINE_CLASS(VyrPugiElement, VyrIDOMElement)

void VyrPugiDocumentHolder::ChangeAttributes() {
  ++_attributeGeneration;
  for (VyrPugiElement* pElement = _pMasked; pElement;) pElement = pElement->LeaveMaskedList();
  _pMasked = nullptr;
}

/// An attribute node; it has no parent, siblings or children.
class VyrPugiAttr final : public VyrPugiNodeImpl<VyrIDOMAttr> {
  VYR_DECLARE_CLASS(VyrPugiAttr)
public:

  VyrDOMStatus getName(VyrUnicodeString& oName) override { return NodeName(*this, oName); }
  VyrDOMStatus getValue(VyrUnicodeString& oValue) override { return NodeValue(*this, oValue); }
  VyrDOMStatus setValue(std::string_view iValue) override { return SetNodeValue(*this, iValue); }

  /// Attribute handles are made per request and keep their document alive.
  VyrPugiAttr(VyrPugiDocumentHolder* ipHolder, pugi::xml_node iElement, pugi::xml_attribute iAttr)
      : VyrPugiNodeImpl(ipHolder, iElement, iAttr), _sKeep(ipHolder) {}

protected:
  void Destroy() const override { delete this; }

private:
  VyrPugiHolder_var _sKeep;
};
VYR_DEFINE_CLASS(VyrPugiAttr, VyrIDOMAttr)

/// The document node: the factory of new nodes.
class VyrPugiDocument final : public VyrPugiNodeImpl<VyrIDOMDocument> {
  VYR_DECLARE_CLASS(VyrPugiDocument)
public:
  using VyrPugiNodeImpl::VyrPugiNodeImpl;

  VyrDOMStatus getDocumentElement(VyrIDOMElement_var& oElement) override {
    pugi::xml_node element = DocumentElementOf(*_pHolder);
    oElement = element ? _pHolder->ElementHandle(element) : VyrIDOMElement_var();
    return element ? VYR_DOM_OK : VYR_DOM_NOTHING;
  }
  VyrDOMStatus createElement(std::string_view iTagName, VyrIDOMElement_var& oElement) override {
    oElement = nullptr;
    if (!IsUsableName(iTagName)) return VYR_DOM_E_FAIL;
    pugi::xml_node element = _pHolder->Orphanage().append_child(std::string(iTagName).c_str());
    if (!element) return VYR_DOM_E_FAIL;
    oElement = _pHolder->ElementHandle(element);
    return VYR_DOM_OK;
  }
  VyrDOMStatus createTextNode(std::string_view iData, VyrIDOMNode_var& oNode) override {
    oNode = nullptr;
    pugi::xml_node text = _pHolder->Orphanage().append_child(pugi::node_pcdata);
    if (!text || !text.set_value(iData.data(), iData.size())) return VYR_DOM_E_FAIL;
    oNode = _pHolder->Handle(text);
    return VYR_DOM_OK;
  }
};
VYR_DEFINE_CLASS(VyrPugiDocument, VyrIDOMDocument)

// A handle for iNode: a recycled one when there is one, else a new one in
// the arena. Either way the caller gets the one reference and the handle
// takes one to the document.
template <class TInterface, class T>
VyrSmartPtr<TInterface> VyrPugiDocumentHolder::Take(pugi::xml_node iNode) {
  VyrPugiNodeData*& pFree = _pFree[T::KindOfHandle()];
  T* pHandle = nullptr;
  if (pFree) {
    pHandle = static_cast<T*>(pFree);
    pFree = pFree->_pNextFree;
    pHandle->Reuse(iNode);
    pHandle->AddRef();  // from zero
  } else {
    pHandle = new (_arena.Allocate(sizeof(T))) T(this, iNode, pugi::xml_attribute());
  }
  AddRef();
  return VyrSmartPtr<TInterface>::Adopt(pHandle);
}

VyrIDOMElement_var VyrPugiDocumentHolder::ElementHandle(pugi::xml_node iElement) {
  return Take<VyrIDOMElement, VyrPugiElement>(iElement);
}

VyrIDOMNode_var VyrPugiDocumentHolder::Handle(pugi::xml_node iNode) {
  switch (iNode.type()) {
    case pugi::node_element:
      return ElementHandle(iNode);
    case pugi::node_document:
      return Take<VyrIDOMNode, VyrPugiDocument>(iNode);
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return Take<VyrIDOMNode, VyrPugiCharacterNode>(iNode);
    default:
      return nullptr;
  }
}

VyrIDOMNode_var WrapAttribute(VyrPugiDocumentHolder* ipHolder, pugi::xml_node iElement, pugi::xml_attribute iAttr) {
  return VyrIDOMNode_var::Adopt(new VyrPugiAttr(ipHolder, iElement, iAttr));
}

// ---------------------------------------------------------------------------
// Parsing and writing.

constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                   pugi::parse_pi | pugi::parse_comments | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata | pugi::parse_escapes;

pugi::xml_parse_result Load(pugi::xml_document& ioDocument, std::string_view iText) {
  return ioDocument.load_buffer(iText.data(), iText.size(), kParseOptions, pugi::encoding_utf8);
}

// The fault of a parse in words, from pugixml's status.
const char* FaultText(pugi::xml_parse_status iStatus) {
  switch (iStatus) {
    case pugi::status_out_of_memory: return "memory ran out while parsing";
    case pugi::status_unrecognized_tag: return "a tag that is not XML";
    case pugi::status_bad_pi: return "a malformed processing instruction or XML declaration";
    case pugi::status_bad_comment: return "a malformed comment";
    case pugi::status_bad_cdata: return "a malformed CDATA section";
    case pugi::status_bad_doctype: return "a malformed DOCTYPE";
    case pugi::status_bad_pcdata: return "malformed text";
    case pugi::status_bad_start_element: return "a malformed start tag";
    case pugi::status_bad_attribute: return "a malformed attribute";
    case pugi::status_bad_end_element: return "a malformed end tag";
    case pugi::status_end_element_mismatch: return "an end tag that does not match the open element";
    case pugi::status_no_document_element: return "no document element: the text is empty or holds no element";
    default: return "the text is not XML";
  }
}

// The innermost element still open when a parse stopped: the last element
// on the path of last children. Empty when there is none. An in-place
// parse took the text's last byte as its terminator: a name that runs to
// ipParsedEnd lost that byte, iLastByte.
std::string OpenElementName(const pugi::xml_document& iDocument, const char* ipParsedEnd, char iLastByte) {
  std::string name;
  for (pugi::xml_node node = iDocument.last_child(); node; node = node.last_child()) {
    while (node && node.type() != pugi::node_element) node = node.previous_sibling();
    if (!node) break;
    name = node.name();
    if (ipParsedEnd && node.name() + name.size() == ipParsedEnd) name += iLastByte;
  }
  return name;
}

// The place of byte iOffset of iText: its line, and its character on that
// line counted in UTF-8 characters (continuation bytes are not counted).
// iLinesBefore, when given, counts the line breaks before an offset, which
// then need not be read from text the parser may have rewritten.
using LinesBefore = std::function<std::int64_t(std::size_t iOffset)>;
void PlaceOf(std::string_view iText, std::size_t iOffset, const LinesBefore& iLinesBefore, VyrXMLParseError& oError) {
  iOffset = std::min(iOffset, iText.size());
  const std::string_view before = iText.substr(0, iOffset);
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const std::int64_t lines =
      iLinesBefore ? iLinesBefore(iOffset) : static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n'));
  std::uint32_t column = 1;
  for (std::size_t i = lineStart; i < iOffset; ++i) column += (static_cast<unsigned char>(iText[i]) & 0xC0) != 0x80;
  oError.line = static_cast<std::uint32_t>(std::min<std::int64_t>(lines + 1, UINT32_MAX));
  oError.column = column;
}

// Fills opError, when given, for a parse that failed. iParsedSize is the
// size the parser saw: an in-place parse takes the last byte of the text,
// iLastByte, as its terminator. iLinesBefore as for PlaceOf.
void DescribeFault(const pugi::xml_document& iDocument, const pugi::xml_parse_result& iResult, std::string_view iText,
                   std::size_t iParsedSize, char iLastByte, const LinesBefore& iLinesBefore,
                   VyrXMLParseError* opError) {
  if (!opError) return;
  *opError = VyrXMLParseError();
  std::size_t offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(iResult.offset, 0));
  const bool inPlace = iParsedSize < iText.size();
  const std::string open = OpenElementName(iDocument, inPlace ? iText.data() + iParsedSize : nullptr,
                                           inPlace ? iLastByte : '\0');
  // The parser stops on the last character of a text cut short; the place
  // given is that of the text's last character.
  if (offset + 1 >= iParsedSize && !open.empty() && iResult.status != pugi::status_no_document_element) {
    opError->message = "the text ends inside the element '" + open + "'";
    offset = iText.empty() ? 0 : iText.size() - 1;
  } else {
    opError->message = FaultText(iResult.status);
  }
  if (iResult.status != pugi::status_no_document_element) PlaceOf(iText, offset, iLinesBefore, *opError);
}

// The document element of a parsed document, which must have exactly one.
VyrDOMStatus GiveDocumentElement(const VyrPugiHolder_var& isHolder, VyrIDOMElement_var& oRoot,
                                 VyrXMLParseError* opError) {
  int elementCount = 0;
  for (pugi::xml_node child = isHolder->_document.first_child(); child; child = child.next_sibling())
    elementCount += child.type() == pugi::node_element;
  if (!VYR_CHECK(elementCount == 1)) {
    if (opError) {
      *opError = VyrXMLParseError();
      opError->message = elementCount == 0 ? "no document element: the text is empty or holds no element"
                                           : "more than one document element";
    }
    return VYR_DOM_E_FAIL;
  }
  oRoot = isHolder->ElementHandle(DocumentElementOf(*isHolder));
  return VYR_DOM_OK;
}

struct VyrPugiStringWriter final : pugi::xml_writer {
  explicit VyrPugiStringWriter(std::string& ioText) : _rText(ioText) {}
  void write(const void* ipData, std::size_t iSize) override { _rText.append(static_cast<const char*>(ipData), iSize); }
  std::string& _rText;
};

}  // namespace

namespace {

// Reads the entities the DOCTYPE of a parsed document declares; false when
// it declares none (or has no DOCTYPE).
bool ReadDeclaredEntities(const pugi::xml_document& iDocument, VyrPugiEntityTable& oEntities) {
  pugi::xml_node doctype = iDocument.first_child();
  while (doctype && doctype.type() != pugi::node_doctype && doctype.type() != pugi::node_element)
    doctype = doctype.next_sibling();
  return doctype.type() == pugi::node_doctype && oEntities.Read(doctype.value());
}

}  // namespace

VyrDOMStatus VyrPugiParseDocument(std::string_view iText, VyrIDOMElement_var& oRoot, VyrXMLParseError* opError) {
  oRoot = nullptr;
  auto sHolder = VyrPugiHolder_var::Adopt(new VyrPugiDocumentHolder());
  pugi::xml_document& document = sHolder->_document;
  pugi::xml_parse_result parseResult = Load(document, iText);
  if (!VYR_CHECK(parseResult)) {
    DescribeFault(document, parseResult, iText, iText.size(), 0, nullptr, opError);
    return VYR_DOM_E_FAIL;
  }

  // Declared entities: expand their references in the text and read the
  // expanded text, so that markup they hold becomes part of the tree.
  VyrPugiEntityTable entities;
  if (ReadDeclaredEntities(document, entities)) {
    std::string expanded;
    if (!VYR_CHECK(entities.Expand(iText, expanded))) {
      if (opError) *opError = VyrXMLParseError{"an entity that cannot be expanded", 0, 0};
      return VYR_DOM_E_FAIL;
    }
    parseResult = Load(document, expanded);
    if (!VYR_CHECK(parseResult)) {
      DescribeFault(document, parseResult, expanded, expanded.size(), 0, nullptr, opError);
      return VYR_DOM_E_FAIL;
    }
  }
  return GiveDocumentElement(sHolder, oRoot, opError);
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

VyrDOMStatus VyrPugiParseDocumentInPlace(std::string&& ioText, std::size_t iFirst, VyrIDOMElement_var& oRoot,
                                         VyrXMLParseError* opError) {
  oRoot = nullptr;
  std::string text = std::move(ioText);
  iFirst = iFirst < text.size() ? iFirst : text.size();
  auto sHolder = VyrPugiHolder_var::Adopt(new VyrPugiDocumentHolder());
  // Entity expansion reads the text as written, which an in-place parse
  // overwrites: a document that may declare entities is parsed from a copy
  // first. Each copy goes as soon as it is no longer read, so that at most
  // two texts and one tree are held at a time.
  if (!DeclaresNoEntities(std::string_view(text).substr(iFirst))) {
    const std::string_view written = std::string_view(text).substr(iFirst);
    pugi::xml_parse_result parseResult = Load(sHolder->_document, written);
    if (!VYR_CHECK(parseResult)) {
      DescribeFault(sHolder->_document, parseResult, written, written.size(), 0, nullptr, opError);
      return VYR_DOM_E_FAIL;
    }
    VyrPugiEntityTable entities;
    if (!ReadDeclaredEntities(sHolder->_document, entities)) {
      std::string().swap(text);  // the tree holds a copy of its own
      return GiveDocumentElement(sHolder, oRoot, opError);
    }
    // The table keeps its own replacement texts: the first tree can go.
    sHolder->_document.reset();
    std::string expanded;
    if (!VYR_CHECK(entities.Expand(written, expanded))) {
      if (opError) *opError = VyrXMLParseError{"an entity that cannot be expanded", 0, 0};
      return VYR_DOM_E_FAIL;
    }
    text = std::move(expanded);
    iFirst = 0;
  }
  sHolder->_text = std::move(text);
  std::string& rText = sHolder->_text;
  const std::string_view document = std::string_view(rText).substr(iFirst);
  // The parse rewrites the text before a fault; the line breaks are counted
  // first, so that the line of a fault comes from the untouched text after it.
  const std::int64_t lineBreaks = opError ? std::count(document.begin(), document.end(), '\n') : 0;
  const char lastByte = document.empty() ? '\0' : document.back();
  const bool endsWithBreak = lastByte == '\n';
  pugi::xml_parse_result parseResult = sHolder->_document.load_buffer_inplace(
      rText.data() + iFirst, rText.size() - iFirst, kParseOptions, pugi::encoding_utf8);
  if (!VYR_CHECK(parseResult)) {
    // The parser wrote its terminator over the last byte; the bytes from
    // the fault up to it are as they were.
    const std::size_t parsedSize = document.empty() ? 0 : document.size() - 1;
    auto linesBefore = [&](std::size_t iOffset) {
      iOffset = std::min(iOffset, parsedSize);
      const auto tail = std::count(document.begin() + static_cast<std::ptrdiff_t>(iOffset),
                                   document.begin() + static_cast<std::ptrdiff_t>(parsedSize), '\n');
      return lineBreaks - tail - (endsWithBreak ? 1 : 0);
    };
    DescribeFault(sHolder->_document, parseResult, document, parsedSize, lastByte, linesBefore, opError);
    return VYR_DOM_E_FAIL;
  }
  return GiveDocumentElement(sHolder, oRoot, opError);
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
    if (child.type() == pugi::node_doctype || !IsHidden(*pData->_pHolder, child)) child.print(writer, "", kFormat);
  return VYR_DOM_OK;
}

bool VyrPugiReadsRecords() { return ReadsRecords(); }

void VyrPugiSetReadsRecords(bool iOn) { gReadsRecords = iOn && gRecordsMatch; }
