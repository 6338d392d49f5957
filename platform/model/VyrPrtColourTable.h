#pragma once
// The colour table of a root image element.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "../core/VyrObject.h"

/// The distinct red, green, blue colours of one document, addressed by
/// index in the order they were added. Indices stay below kMaxColourCount,
/// which is also the "no colour given" marker of the stroke and fill
/// bundles, so no table index can be mistaken for it.
class VyrPrtColourTable : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrtColourTable)
public:
  static constexpr std::uint32_t kMaxColourCount = 10000;

  VyrPrtColourTable() = default;

  /// Adds the colour and gives its index; a colour already held gives its
  /// existing index. False (after a failed check) when the table is full.
  bool AddColour(unsigned char iRed, unsigned char iGreen, unsigned char iBlue, std::uint32_t& oIndex);
  /// The index of a colour already held; false when it is not.
  bool GetColourIndex(unsigned char iRed, unsigned char iGreen, unsigned char iBlue, std::uint32_t& oIndex) const;
  /// The colour at an index; false, outputs untouched, out of range.
  bool GetColour(std::uint32_t iIndex, unsigned char& oRed, unsigned char& oGreen, unsigned char& oBlue) const;
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(_colours.size()); }

private:
  std::vector<std::uint32_t> _colours;  // 0xRRGGBB
  std::unordered_map<std::uint32_t, std::uint32_t> _indexOfColour;
};
