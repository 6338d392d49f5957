#pragma once
// The colour table of a root image element.

#include <cstdint>

#include "../core/VyrObject.h"
#include "VyrPrtInlineList.h"

/// The distinct red, green, blue colours of one document, addressed by
/// index in the order they were added. Index kUnsetIndex is the "no colour
/// given" marker of the stroke and fill bundles: the table never hands it
/// out, so the colour added after index 9,999 gets index 10,001. Room is
/// made for every triple (kMaxColourCount), so adding a colour never fails.
class VyrPrtColourTable : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrtColourTable)
public:
  /// The marker of the attribute bundles, skipped by the indices.
  static constexpr std::uint32_t kUnsetIndex = 10000;
  /// Every red, green, blue triple: the limit can never be passed.
  static constexpr std::uint32_t kMaxColourCount = 1u << 24;

  VyrPrtColourTable() = default;

  /// Adds the colour and gives its index; a colour already held gives its
  /// existing index. False (after a failed check) when the table is full.
  bool AddColour(unsigned char iRed, unsigned char iGreen, unsigned char iBlue, std::uint32_t& oIndex);
  /// The index of a colour already held; false when it is not.
  bool GetColourIndex(unsigned char iRed, unsigned char iGreen, unsigned char iBlue, std::uint32_t& oIndex) const;
  /// The colour at an index; false, outputs untouched, for an index that
  /// holds no colour (kUnsetIndex among them).
  bool GetColour(std::uint32_t iIndex, unsigned char& oRed, unsigned char& oGreen, unsigned char& oBlue) const;
  /// One past the highest index handed out: indices run from 0 to
  /// GetCount() - 1, so a walk over them sees every colour. Past 10,000
  /// colours it is one more than GetColourCount(), the marker's index
  /// holding no colour.
  std::uint32_t GetCount() const { return IndexOfPosition(GetColourCount()); }
  /// The number of distinct colours held.
  std::uint32_t GetColourCount() const { return static_cast<std::uint32_t>(_colours.size()); }

private:
  // Positions in the order of adding map to indices that step over the
  // marker.
  static constexpr std::uint32_t IndexOfPosition(std::uint32_t iPosition) {
    return iPosition < kUnsetIndex ? iPosition : iPosition + 1;
  }
  // The slot of the hash table where a colour is, or the empty slot where
  // it would go.
  std::size_t FindSlot(std::uint32_t iColour) const;
  void Grow();

  // The few colours of an icon fit in the table itself: a document's table
  // then costs one allocation, not three.
  static constexpr std::size_t kInlineColours = 16;
  VyrPrtInlineList<std::uint32_t, kInlineColours> _colours;  // 0xRRGGBB, in the order added
  // Open addressing with linear probing: each slot holds the colour's
  // position in _colours plus one, 0 for an empty slot. Its size is a power
  // of two kept at least twice the number of colours.
  VyrPrtInlineList<std::uint32_t, 2 * kInlineColours> _slots;
};
