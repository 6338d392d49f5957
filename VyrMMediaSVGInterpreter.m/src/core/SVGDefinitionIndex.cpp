#include "core/SVGDefinitionIndex.h"

#include <algorithm>

void SVGDefinitionIndex::AddContainer(const VyrSmartPtr<VyrPrtDefsElt>& isContainer) {
  if (isContainer) _positions.emplace(isContainer.Get(), _containers.size());
  _containers.push_back(isContainer);
  _identifiers.emplace_back();
  // Children given before the container joined the list are found too.
  if (isContainer)
    for (const VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& sChild : isContainer->GetChildArray())
      if (sChild) AddIdentifiedChild(sChild.Get(), sChild->GetID().View());
}

void SVGDefinitionIndex::AddIdentifiedChild(VyrPrtGraphicPrimitiveElt* ipChild, std::string_view iId) {
  if (!ipChild || iId.empty()) return;
  const auto found = _positions.find(ipChild->GetFather());
  if (found == _positions.end()) return;
  const std::size_t position = found->second;
  std::vector<Entry>& entries = _byId[std::string(iId)];
  // Containers are usually filled in creation order, but one made while an
  // earlier one is still open takes its children first.
  auto at = std::lower_bound(entries.begin(), entries.end(), position,
                             [](const Entry& iEntry, std::size_t iPosition) { return iEntry.position < iPosition; });
  // The first child of a container with the identifier is the one found.
  if (at != entries.end() && at->position == position) return;
  entries.insert(at, Entry{position, Match{_containers[position].Get(), ipChild}});
  _identifiers[position].emplace_back(iId);
}

const SVGDefinitionIndex::Match* SVGDefinitionIndex::FindLast(std::string_view iId) const {
  if (iId.empty()) return nullptr;
  const auto found = _byId.find(std::string(iId));
  if (found == _byId.end() || found->second.empty()) return nullptr;
  return &found->second.back().match;
}

void SVGDefinitionIndex::ReleaseFrom(std::size_t iFirst) {
  for (std::size_t position = iFirst; position < _containers.size(); ++position) {
    for (const std::string& id : _identifiers[position]) {
      const auto found = _byId.find(id);
      if (found == _byId.end()) continue;
      std::vector<Entry>& entries = found->second;
      while (!entries.empty() && entries.back().position >= iFirst) entries.pop_back();
      if (entries.empty()) _byId.erase(found);
    }
    if (_containers[position]) _positions.erase(_containers[position].Get());
  }
  if (iFirst < _containers.size()) {
    _containers.resize(iFirst);
    _identifiers.resize(iFirst);
  }
}

void SVGDefinitionIndex::Clear() {
  _containers.clear();
  _containers.shrink_to_fit();
  _identifiers.clear();
  _positions.clear();
  _byId.clear();
}
