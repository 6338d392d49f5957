#include "core/SVGDefinitionIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr std::size_t kFirstTableSize = 16;
constexpr std::size_t kFirstTextBlock = 512;
// A document usually has a handful of definitions: its lists start with
// room for that many, rather than growing through one, two, four.
constexpr std::size_t kFirstListSize = 16;

template <class T>
void ReserveFirst(std::vector<T>& ioList) {
  if (ioList.capacity() == 0) ioList.reserve(kFirstListSize);
}

std::size_t HashOf(std::string_view iText) { return std::hash<std::string_view>{}(iText); }

std::size_t HashOf(const void* ipPointer) {
  // Elements are at least 16-byte aligned: the low bits carry nothing.
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(ipPointer) >> 4) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

std::string_view SVGIdentifierTable::CopyText(std::string_view iText) {
  if (iText.size() > _textLeft) {
    const std::size_t size = std::max(_textBlockSize * 2, iText.size());
    _textBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));  // written before it is read
    _textBlockSize = size;
    _textAt = _textBlocks.back().get();
    _textLeft = size;
  }
  std::memcpy(_textAt, iText.data(), iText.size());
  const std::string_view copy(_textAt, iText.size());
  _textAt += iText.size();
  _textLeft -= iText.size();
  return copy;
}

std::uint32_t SVGIdentifierTable::FindHashed(std::string_view iId, std::size_t iHash) const {
  if (_table.empty()) return kNone;
  const std::size_t mask = _table.size() - 1;
  for (std::size_t at = iHash & mask; _table[at] != kNone; at = (at + 1) & mask) {
    const Identifier& identifier = _identifiers[_table[at]];
    if (identifier.hash == iHash && identifier.id == iId) return _table[at];
  }
  return kNone;
}

std::uint32_t SVGIdentifierTable::Find(std::string_view iId) const { return FindHashed(iId, HashOf(iId)); }

std::uint32_t SVGIdentifierTable::FindOrAdd(std::string_view iId) {
  const std::size_t hash = HashOf(iId);
  if (const std::uint32_t found = FindHashed(iId, hash); found != kNone) return found;
  // At most half full, so that a search soon meets a free slot.
  if ((_identifiers.size() + 1) * 2 > _table.size()) {
    std::vector<std::uint32_t> grown(_table.empty() ? kFirstTableSize : _table.size() * 2, kNone);
    const std::size_t mask = grown.size() - 1;
    for (std::uint32_t index = 0; index < _identifiers.size(); ++index) {
      std::size_t at = _identifiers[index].hash & mask;
      while (grown[at] != kNone) at = (at + 1) & mask;
      grown[at] = index;
    }
    _table.swap(grown);
  }
  const std::size_t mask = _table.size() - 1;
  std::size_t at = hash & mask;
  while (_table[at] != kNone) at = (at + 1) & mask;
  const auto index = static_cast<std::uint32_t>(_identifiers.size());
  ReserveFirst(_identifiers);
  _identifiers.push_back(Identifier{CopyText(iId), hash});
  _table[at] = index;
  return index;
}

void SVGIdentifierTable::Clear() {
  _identifiers.clear();
  _table.clear();
  _textBlocks.clear();
  _textAt = nullptr;
  _textLeft = 0;
  _textBlockSize = kFirstTextBlock / 2;
}

void SVGDocumentIdentifiers::Add(std::string_view iId, const VyrIDOMElement_var& ispElement) {
  const std::uint32_t number = _identifiers.FindOrAdd(iId);
  if (number < _elements.size()) return;
  ReserveFirst(_elements);
  _elements.push_back(ispElement);
}

VyrIDOMElement_var SVGDocumentIdentifiers::Find(std::string_view iId) const {
  const std::uint32_t number = _identifiers.Find(iId);
  return number == SVGIdentifierTable::kNone ? VyrIDOMElement_var() : _elements[number];
}

std::uint32_t SVGDefinitionIndex::PositionOf(const VyrPrtGraphicPrimitiveElt* ipContainer) {
  if (!ipContainer || _containers.empty()) return kNone;
  // Most identified children belong to the container made last.
  const auto last = static_cast<std::uint32_t>(_containers.size() - 1);
  if (_containers[last].Get() == ipContainer) return last;
  // Only definition containers are listed: the parent of a drawn element
  // is answered without the table.
  if (!ipContainer->IsAKindOf(VyrPrtDefsElt::MetaObject())) return kNone;
  // The other containers are hashed only once some child needs them, into
  // a table grown once for all of them.
  GrowPositions(_positionCount + (_containers.size() - std::min(_positionsRecorded, _containers.size())));
  for (; _positionsRecorded < _containers.size(); ++_positionsRecorded)
    if (_containers[_positionsRecorded])
      RecordPosition(_containers[_positionsRecorded].Get(), static_cast<std::uint32_t>(_positionsRecorded));
  if (_positions.empty()) return kNone;
  const std::size_t mask = _positions.size() - 1;
  for (std::size_t at = HashOf(ipContainer) & mask; _positions[at].container; at = (at + 1) & mask) {
    if (_positions[at].container != ipContainer) continue;
    // A released container's slot stays; its position may since hold
    // another container, or none.
    const std::uint32_t position = _positions[at].position;
    return position < _containers.size() && _containers[position].Get() == ipContainer ? position : kNone;
  }
  return kNone;
}

void SVGDefinitionIndex::GrowPositions(std::size_t iCount) {
  if (iCount * 2 <= _positions.size()) return;
  std::size_t size = _positions.empty() ? kFirstTableSize : _positions.size() * 2;
  while (iCount * 2 > size) size *= 2;
  std::vector<ContainerSlot> grown(size);
  const std::size_t mask = grown.size() - 1;
  for (const ContainerSlot& slot : _positions) {
    if (!slot.container) continue;
    std::size_t at = HashOf(slot.container) & mask;
    while (grown[at].container) at = (at + 1) & mask;
    grown[at] = slot;
  }
  _positions.swap(grown);
}

void SVGDefinitionIndex::RecordPosition(const VyrPrtDefsElt* ipContainer, std::uint32_t iPosition) {
  GrowPositions(_positionCount + 1);
  const std::size_t mask = _positions.size() - 1;
  std::size_t at = HashOf(ipContainer) & mask;
  while (_positions[at].container && _positions[at].container != ipContainer) at = (at + 1) & mask;
  if (!_positions[at].container) {
    ++_positionCount;
  } else if (const std::uint32_t held = _positions[at].position;
             held != iPosition && held < _containers.size() && _containers[held].Get() == ipContainer) {
    // A container listed twice keeps its first position.
    return;
  }
  // A released container's slot is taken over by the one made again at the
  // same address.
  _positions[at] = ContainerSlot{ipContainer, iPosition};
}

void SVGDefinitionIndex::AddContainer(const VyrSmartPtr<VyrPrtDefsElt>& isContainer) {
  ReserveFirst(_containers);
  ReserveFirst(_lastEntry);
  _containers.push_back(isContainer);
  _lastEntry.push_back(kNone);
  if (!isContainer) return;
  // Children given before the container joined the list are found too.
  for (const VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& sChild : isContainer->GetChildArray())
    if (sChild) AddIdentifiedChild(sChild.Get(), sChild->GetID().View());
}

void SVGDefinitionIndex::AddIdentifiedChild(VyrPrtGraphicPrimitiveElt* ipChild, std::string_view iId) {
  if (!ipChild || iId.empty()) return;
  const std::uint32_t position = PositionOf(ipChild->GetFather());
  if (position == kNone) return;
  const std::uint32_t identifier = _identifiers.FindOrAdd(iId);
  if (identifier == _newest.size()) {
    ReserveFirst(_newest);
    _newest.push_back(kNone);
  }
  // The identifier's entries run from the container made last to the
  // first. Containers are usually filled in creation order, but one made
  // while an earlier one is still open takes its children first.
  std::uint32_t newer = kNone;
  std::uint32_t at = _newest[identifier];
  while (at != kNone && _entries[at].position > position) {
    newer = at;
    at = _entries[at].older;
  }
  // The first child of a container with the identifier is the one found.
  if (at != kNone && _entries[at].position == position) return;
  const auto index = static_cast<std::uint32_t>(_entries.size());
  const Match match{_containers[position].Get(), ipChild};
  ReserveFirst(_entries);
  _entries.push_back(Entry{position, identifier, at, _lastEntry[position], match});
  if (newer == kNone)
    _newest[identifier] = index;
  else
    _entries[newer].older = index;
  _lastEntry[position] = index;
}

const SVGDefinitionIndex::Match* SVGDefinitionIndex::FindLast(std::string_view iId) const {
  if (iId.empty()) return nullptr;
  const std::uint32_t identifier = _identifiers.Find(iId);
  if (identifier == kNone || _newest[identifier] == kNone) return nullptr;
  return &_entries[_newest[identifier]].match;
}

void SVGDefinitionIndex::ReleaseFrom(std::size_t iFirst) {
  if (iFirst >= _containers.size()) return;
  // Every entry of a released container is newer than any kept entry of its
  // identifier, so each identifier loses a run at the start of its chain.
  for (std::size_t position = iFirst; position < _containers.size(); ++position)
    for (std::uint32_t at = _lastEntry[position]; at != kNone; at = _entries[at].previousInContainer) {
      std::uint32_t& newest = _newest[_entries[at].identifier];
      while (newest != kNone && _entries[newest].position >= iFirst) newest = _entries[newest].older;
    }
  // Nothing kept points at a released entry: the ones at the end go.
  while (!_entries.empty() && _entries.back().position >= iFirst) _entries.pop_back();
  _containers.resize(iFirst);
  _lastEntry.resize(iFirst);
  _positionsRecorded = std::min(_positionsRecorded, iFirst);
}

void SVGDefinitionIndex::Clear() {
  _containers.clear();
  _containers.shrink_to_fit();
  _lastEntry.clear();
  _entries.clear();
  _identifiers.Clear();
  _newest.clear();
  _positions.clear();
  _positionCount = 0;
  _positionsRecorded = 0;
}
