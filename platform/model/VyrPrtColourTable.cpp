/*
 * Keeps each distinct colour once, in a list ordered by adding, with a hash table of list
 * positions beside it for finding a colour. Adding looks the colour up first, grows the slots when
 * needed, then appends and records the position; reading by index goes straight to the list.
 * Positions and indices differ by one from kUnsetIndex on, so both directions convert.
 */
#include "VyrPrtColourTable.h"

#include "../core/VyrCheck.h"
#include "VyrPrtAttributes.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtColourTable, VyrBaseUnknown)

static_assert(VyrPrtColourTable::kUnsetIndex == VyrPrtStrokeAttributes::kUnsetColorIndex &&
                  VyrPrtColourTable::kUnsetIndex == VyrPrtFillAttributes::kUnsetColorIndex,
              "the table skips the marker the bundles use");

namespace {

std::uint32_t Pack(unsigned char iRed, unsigned char iGreen, unsigned char iBlue) {
  return (std::uint32_t{iRed} << 16) | (std::uint32_t{iGreen} << 8) | iBlue;
}

}  // namespace

std::size_t VyrPrtColourTable::FindSlot(std::uint32_t iColour) const {
  // Masking stands in for a modulo only because the slot count is a power of two. Callers make
  // sure that _slots is not empty, as size 0 would give a mask of all ones.
  const std::size_t mask = _slots.size() - 1;
  // Multiplicative hashing, folded so that the low bits taken depend on
  // every bit of the colour: neighbouring colours of gradients spread.
  const std::uint64_t hash = std::uint64_t{iColour} * 0x9E3779B97F4A7C15ull;
  std::size_t slot = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;
  // Where each list lies is asked once, not at every probe.
  const std::uint32_t* pSlots = _slots.data();
  const std::uint32_t* pColours = _colours.data();
  while (pSlots[slot] != 0 && pColours[pSlots[slot] - 1] != iColour) slot = (slot + 1) & mask;
  return slot;
}

void VyrPrtColourTable::Grow() {
  // The slots are refilled from _colours, since a colour's slot depends on the mask.
  _slots.AssignFilled(_slots.empty() ? 2 * kInlineColours : _slots.size() * 2, 0);
  for (std::uint32_t position = 0; position < GetColourCount(); ++position)
    _slots[FindSlot(_colours[position])] = position + 1;
}

bool VyrPrtColourTable::AddColour(unsigned char iRed, unsigned char iGreen, unsigned char iBlue,
                                  std::uint32_t& oIndex) {
  if (GetColourIndex(iRed, iGreen, iBlue, oIndex)) return true;
  if (!VYR_CHECK(GetColourCount() < kMaxColourCount)) return false;
  // Keeps at least half the slots empty, so that a probe always ends: the 17th colour gives 34 >
  // 32 and doubles the slots to 64.
  if ((GetColourCount() + 1) * 2 > _slots.size()) Grow();
  const std::uint32_t colour = Pack(iRed, iGreen, iBlue);
  const std::uint32_t position = GetColourCount();
  _colours.push_back(colour);
  _slots[FindSlot(colour)] = position + 1;
  oIndex = IndexOfPosition(position);
  return true;
}

bool VyrPrtColourTable::GetColourIndex(unsigned char iRed, unsigned char iGreen, unsigned char iBlue,
                                       std::uint32_t& oIndex) const {
  if (_slots.empty()) return false;
  const std::uint32_t held = _slots[FindSlot(Pack(iRed, iGreen, iBlue))];
  if (held == 0) return false;
  oIndex = IndexOfPosition(held - 1);
  return true;
}

bool VyrPrtColourTable::GetColour(std::uint32_t iIndex, unsigned char& oRed, unsigned char& oGreen,
                                  unsigned char& oBlue) const {
  if (iIndex == kUnsetIndex) return false;
  // Undoes the step over the marker: index 10,001 is position 10,000.
  const std::uint32_t position = iIndex < kUnsetIndex ? iIndex : iIndex - 1;
  if (position >= GetColourCount()) return false;
  const std::uint32_t colour = _colours[position];
  oRed = static_cast<unsigned char>(colour >> 16);
  oGreen = static_cast<unsigned char>(colour >> 8);
  oBlue = static_cast<unsigned char>(colour);
  return true;
}
