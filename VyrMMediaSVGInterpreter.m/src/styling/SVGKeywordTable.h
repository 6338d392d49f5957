#pragma once
// Keyword tables of the styling steps: constant rows with a hash index made
// at compile time, so that a lookup costs one pass over the text and one or
// two comparisons whatever the size of the table.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/VyrUnicodeString.h"

/// One keyword of a property and the host enumeration value it stands for.
struct SVGKeywordValue {
  std::string_view keyword;
  int value;
};

/// The text a table row is found by: the row itself for a plain keyword
/// list, else its `keyword` or `name` member.
template <class Row>
constexpr std::string_view SVGKeywordOf(const Row& iRow) {
  if constexpr (std::is_convertible_v<const Row&, std::string_view>) return iRow;
  else if constexpr (requires { iRow.keyword; }) return iRow.keyword;
  else return iRow.name;
}

/// A constant table of rows with an open-addressed hash index over their
/// keywords, made at compile time. The hash ignores ASCII case, so the
/// same probe serves the lookup that ignores it (the host comparison's
/// "equivalent or identical") and the exact one.
/// Rows are inserted in table order, so when two rows match a text the
/// earlier one is found, as a scan in table order would find it.
template <class Row, std::size_t N>
class SVGKeywordTable {
public:
  static_assert(N > 0 && N < 0xFFFF, "a keyword table holds 1 to 65534 rows");

  consteval SVGKeywordTable(const Row (&iRows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      _rows[i] = iRows[i];
      const std::string_view keyword = SVGKeywordOf(iRows[i]);
      // An empty keyword would match an empty value; a table with one does
      // not compile.
      if (keyword.empty()) KeywordsMustNotBeEmpty();
      if (keyword.size() > _longest) _longest = keyword.size();
      std::size_t slot = Hash(keyword) & kMask;
      while (_slots[slot] != 0) slot = (slot + 1) & kMask;
      _slots[slot] = static_cast<std::uint16_t>(i + 1);
    }
  }

  /// The first row whose keyword equals iText when ASCII case is ignored,
  /// or null.
  const Row* Find(std::string_view iText) const { return Probe(iText, EqualIgnoringCase); }

  /// The first row whose keyword equals iText byte for byte, or null.
  const Row* FindExact(std::string_view iText) const {
    return Probe(iText, [](std::string_view iKeyword, std::string_view iWith) { return iKeyword == iWith; });
  }

  /// True when a keyword equals iText when ASCII case is ignored.
  bool Contains(std::string_view iText) const { return Find(iText) != nullptr; }

  /// The rows in table order.
  std::span<const Row> Rows() const { return _rows; }

private:
  static void KeywordsMustNotBeEmpty() {}

  // At most half of the slots are used, so a miss ends at an empty slot
  // after a short run.
  static constexpr std::size_t kSlotCount = std::bit_ceil(2 * N + 1);
  static constexpr std::size_t kMask = kSlotCount - 1;

  // Up to eight bytes as one number, the first byte lowest. At run time on
  // a little-endian host the bytes are loaded whole (two overlapping loads
  // for a short text) rather than one at a time; the number is the same.
  static constexpr bool kLoadsWhole = std::endian::native == std::endian::little;
  template <class T>
  static T Load(const char* ipBytes) {
    T value;
    std::memcpy(&value, ipBytes, sizeof value);
    return value;
  }
  static constexpr std::uint64_t Word(std::string_view iBytes) {
    const std::size_t size = iBytes.size();
    if (kLoadsWhole && !std::is_constant_evaluated()) {
      const char* pBytes = iBytes.data();
      if (size >= 4)
        return Load<std::uint32_t>(pBytes) | std::uint64_t{Load<std::uint32_t>(pBytes + size - 4)} << (8 * (size - 4));
      if (size >= 2)
        return Load<std::uint16_t>(pBytes) | std::uint64_t{Load<std::uint16_t>(pBytes + size - 2)} << (8 * (size - 2));
      return size ? static_cast<unsigned char>(pBytes[0]) : 0;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word |= std::uint64_t{static_cast<unsigned char>(iBytes[i])} << (8 * i);
    return word;
  }
  static constexpr std::uint64_t Word8(const char* ipBytes) {
    if (kLoadsWhole && !std::is_constant_evaluated()) return Load<std::uint64_t>(ipBytes);
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(ipBytes[i])} << (8 * i);
    return word;
  }

  // Equal when ASCII case is ignored, as VyrUnicodeString::Compare answers
  // "equivalent or identical". Keywords are mostly written as the table
  // writes them, so whole words are compared first and only a word that
  // differs is folded byte by byte.
  static bool EqualIgnoringCase(std::string_view iKeyword, std::string_view iWith) {
    const std::size_t size = iKeyword.size();
    if (size != iWith.size()) return false;
    const char* pLeft = iKeyword.data();
    const char* pRight = iWith.data();
    if (size < 8) return Word(iKeyword) == Word(iWith) || VyrUnicodeString::Compare(iKeyword, iWith) > 0;
    // The last word overlaps the one before it when the size is not a
    // multiple of eight.
    for (std::size_t at = 0;; at += 8) {
      if (at > size - 8) at = size - 8;
      if (Word8(pLeft + at) != Word8(pRight + at)) return VyrUnicodeString::Compare(iKeyword, iWith) > 0;
      if (at == size - 8) return true;
    }
  }

  // The first and the last eight bytes (the whole text when it is shorter),
  // with bit 5 set in every byte so that ASCII case changes nothing, mixed
  // with the length. Texts equal but for ASCII case hash alike; other
  // texts that do are told apart by the comparison after the probe.
  static constexpr std::size_t Hash(std::string_view iText) {
    constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;
    const std::size_t size = iText.size();
    const std::uint64_t head = size >= 8 ? Word8(iText.data()) : Word(iText);
    const std::uint64_t tail = size > 8 ? Word8(iText.data() + size - 8) : 0;
    std::uint64_t mixed = ((head | kCaseBits) * 0x9E3779B97F4A7C15ull) ^ ((tail | kCaseBits) * 0xC2B2AE3D27D4EB4Full);
    mixed ^= size;
    return static_cast<std::size_t>(mixed ^ (mixed >> 29) ^ (mixed >> 47));
  }

  template <class Matches>
  const Row* Probe(std::string_view iText, Matches iMatches) const {
    if (iText.size() > _longest) return nullptr;
    for (std::size_t slot = Hash(iText) & kMask; _slots[slot] != 0; slot = (slot + 1) & kMask) {
      const Row& row = _rows[_slots[slot] - 1];
      if (iMatches(SVGKeywordOf(row), iText)) return &row;
    }
    return nullptr;
  }

  std::array<Row, N> _rows{};
  std::array<std::uint16_t, kSlotCount> _slots{};  ///< row number + 1, 0 empty
  std::size_t _longest = 0;
};

template <std::size_t N>
SVGKeywordTable(const SVGKeywordValue (&)[N]) -> SVGKeywordTable<SVGKeywordValue, N>;

/// A table of plain keywords, for the steps that only ask whether a value
/// is one of them.
template <class... Keyword>
consteval auto SVGKeywordList(Keyword... iKeywords) {
  const std::string_view rows[] = {iKeywords...};
  return SVGKeywordTable<std::string_view, sizeof...(Keyword)>(rows);
}
