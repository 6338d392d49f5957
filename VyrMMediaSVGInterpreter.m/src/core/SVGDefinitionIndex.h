#pragma once
// The definition containers made so far and their identified children,
// indexed so that a reference finds its definition without walking every
// container.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/VyrObject.h"
#include "model/VyrPrtContainers.h"

/// The context's definition containers in creation order, with an index
/// from identifier to the containers holding a child of that identifier.
/// A lookup answers what a walk over the containers would: in each
/// container the first child with the identifier, and of those the one of
/// the container made last.
class SVGDefinitionIndex {
public:
  /// One container's first child with a given identifier.
  struct Match {
    VyrPrtDefsElt* container = nullptr;
    VyrPrtGraphicPrimitiveElt* child = nullptr;
  };

  /// Appends a new container (it is held for the length of the parse) and
  /// indexes the identified children it already has.
  void AddContainer(const VyrSmartPtr<VyrPrtDefsElt>& isContainer);
  /// Records that ipChild, a child of one of the containers, now carries
  /// the identifier iId; children of other elements are ignored.
  void AddIdentifiedChild(VyrPrtGraphicPrimitiveElt* ipChild, std::string_view iId);
  /// The match of the container made last that holds a child with exactly
  /// this identifier, or nullptr.
  const Match* FindLast(std::string_view iId) const;

  /// The containers, in creation order.
  const std::vector<VyrSmartPtr<VyrPrtDefsElt>>& Containers() const { return _containers; }
  std::size_t Size() const { return _containers.size(); }
  bool Empty() const { return _containers.empty(); }
  /// Forgets the containers from position iFirst on, and their children.
  void ReleaseFrom(std::size_t iFirst);
  void Clear();

private:
  struct Entry {
    std::size_t position;  // of the container in _containers
    Match match;
  };

  std::vector<VyrSmartPtr<VyrPrtDefsElt>> _containers;
  // Per container, the identifiers it was indexed under.
  std::vector<std::vector<std::string>> _identifiers;
  std::unordered_map<const VyrPrtGraphicPrimitiveElt*, std::size_t> _positions;
  // Per identifier, the matches ordered by container position, at most one
  // per container.
  std::unordered_map<std::string, std::vector<Entry>> _byId;
};
