#pragma once
// The definition containers made so far and their identified children,
// indexed so that a reference finds its definition without walking every
// container; the document's elements by identifier, for the targets of
// uses; and the flat identifier table both stand on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/VyrObject.h"
#include "dom/VyrIDOM.h"
#include "model/VyrPrtContainers.h"

/// Identifiers numbered 0, 1, 2, ... in the order they were first added,
/// found through an open-addressed table. Their text is copied once into
/// blocks that never move, so a lookup builds no string and the table is
/// freed in a few blocks.
class SVGIdentifierTable {
public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  /// The identifier's number, or kNone.
  std::uint32_t Find(std::string_view iId) const;
  /// The identifier's number; a new identifier gets the number Size().
  std::uint32_t FindOrAdd(std::string_view iId);
  std::size_t Size() const { return _identifiers.size(); }
  void Clear();

private:
  struct Identifier {
    std::string_view id;  // the text is held by _textBlocks
    std::size_t hash;
  };

  std::uint32_t FindHashed(std::string_view iId, std::size_t iHash) const;
  std::string_view CopyText(std::string_view iText);

  std::vector<Identifier> _identifiers;
  // A power of two in size (or empty), never more than half full: indices
  // into _identifiers, kNone for a free slot.
  std::vector<std::uint32_t> _table;
  std::vector<std::unique_ptr<char[]>> _textBlocks;
  char* _textAt = nullptr;
  std::size_t _textLeft = 0;
  std::size_t _textBlockSize = 256;  // of the last block; the next is twice as large
};

/// The document's elements by identifier: the first element given an
/// identifier keeps it.
class SVGDocumentIdentifiers {
public:
  /// Keeps the element under the identifier unless one has it already.
  void Add(std::string_view iId, const VyrIDOMElement_var& ispElement);
  /// The element kept under the identifier, or null.
  VyrIDOMElement_var Find(std::string_view iId) const;

private:
  SVGIdentifierTable _identifiers;
  std::vector<VyrIDOMElement_var> _elements;  // by identifier number
};

/// The document's elements by identifier, indexed in document order only
/// as far as the lookups have needed: toIndex holds where the walk goes on
/// (it started once started is set). One record serves every `svg` root of
/// a document, so that each root's lookups go on where the last one's
/// stopped instead of walking the document again.
struct SVGDocumentElements {
  SVGDocumentIdentifiers byId;
  std::vector<VyrIDOMElement_var> toIndex;
  bool started = false;
};

/// The context's definition containers in creation order, with an index
/// from identifier to the containers holding a child of that identifier.
/// A lookup answers what a walk over the containers would: in each
/// container the first child with the identifier, and of those the one of
/// the container made last.
///
/// The index is flat: open-addressed tables of identifiers and of
/// containers, and one array of matches chained per identifier and per
/// container, so that indexing a child allocates nothing in the common case
/// and the whole index is freed in a few blocks.
class SVGDefinitionIndex {
public:
  /// One container's first child with a given identifier.
  struct Match {
    VyrPrtDefsElt* container = nullptr;
    VyrPrtGraphicPrimitiveElt* child = nullptr;
  };

  /// Appends a new container (it is held for the length of the parse) and
  /// indexes the identified children it already has. A container is added
  /// once: the one made last is recognised without its table entry.
  void AddContainer(const VyrSmartPtr<VyrPrtDefsElt>& isContainer);
  /// Records that ipChild, a child of one of the containers, now carries
  /// the identifier iId; children of other elements are ignored.
  void AddIdentifiedChild(VyrPrtGraphicPrimitiveElt* ipChild, std::string_view iId);
  /// The match of the container made last that holds a child with exactly
  /// this identifier, or nullptr. The answer stays valid until the next
  /// change to the index.
  const Match* FindLast(std::string_view iId) const;

  /// The containers, in creation order.
  const std::vector<VyrSmartPtr<VyrPrtDefsElt>>& Containers() const { return _containers; }
  std::size_t Size() const { return _containers.size(); }
  bool Empty() const { return _containers.empty(); }
  /// Forgets the containers from position iFirst on, and their children.
  void ReleaseFrom(std::size_t iFirst);
  void Clear();

private:
  static constexpr std::uint32_t kNone = SVGIdentifierTable::kNone;

  struct Entry {
    std::uint32_t position;             // of the container in _containers
    std::uint32_t identifier;           // its number in _identifiers
    std::uint32_t older;                // next entry of the identifier, in a container made earlier
    std::uint32_t previousInContainer;  // entry indexed before it in the same container
    Match match;
  };
  struct ContainerSlot {
    const VyrPrtDefsElt* container = nullptr;  // null for a free slot
    std::uint32_t position = 0;                // valid only while that position holds it
  };

  std::uint32_t PositionOf(const VyrPrtGraphicPrimitiveElt* ipContainer);
  // Makes room in _positions for iCount containers.
  void GrowPositions(std::size_t iCount);
  void RecordPosition(const VyrPrtDefsElt* ipContainer, std::uint32_t iPosition);

  std::vector<VyrSmartPtr<VyrPrtDefsElt>> _containers;
  std::vector<std::uint32_t> _lastEntry;  // per container, its newest entry
  std::vector<Entry> _entries;
  SVGIdentifierTable _identifiers;
  // Per identifier number, its entry of the container made last, or kNone.
  std::vector<std::uint32_t> _newest;
  // Open-addressed, a power of two in size (or empty); never more than
  // half full.
  std::vector<ContainerSlot> _positions;
  std::size_t _positionCount = 0;
  // The containers before this position are in _positions; the rest are
  // added there when a lookup first needs them.
  std::size_t _positionsRecorded = 0;
};
