#include "VyrPrtColourTable.h"

#include "../core/VyrCheck.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtColourTable, VyrBaseUnknown)

namespace {
std::uint32_t Pack(unsigned char iRed, unsigned char iGreen, unsigned char iBlue) {
  return (std::uint32_t{iRed} << 16) | (std::uint32_t{iGreen} << 8) | iBlue;
}
}  // namespace

bool VyrPrtColourTable::AddColour(unsigned char iRed, unsigned char iGreen, unsigned char iBlue,
                                  std::uint32_t& oIndex) {
  if (GetColourIndex(iRed, iGreen, iBlue, oIndex)) return true;
  if (!VYR_CHECK(GetCount() < kMaxColourCount)) return false;
  const std::uint32_t colour = Pack(iRed, iGreen, iBlue);
  oIndex = GetCount();
  _colours.push_back(colour);
  _indexOfColour.emplace(colour, oIndex);
  return true;
}

bool VyrPrtColourTable::GetColourIndex(unsigned char iRed, unsigned char iGreen, unsigned char iBlue,
                                       std::uint32_t& oIndex) const {
  auto found = _indexOfColour.find(Pack(iRed, iGreen, iBlue));
  if (found == _indexOfColour.end()) return false;
  oIndex = found->second;
  return true;
}

bool VyrPrtColourTable::GetColour(std::uint32_t iIndex, unsigned char& oRed, unsigned char& oGreen,
                                  unsigned char& oBlue) const {
  if (iIndex >= GetCount()) return false;
  const std::uint32_t colour = _colours[iIndex];
  oRed = static_cast<unsigned char>(colour >> 16);
  oGreen = static_cast<unsigned char>(colour >> 8);
  oBlue = static_cast<unsigned char>(colour);
  return true;
}
