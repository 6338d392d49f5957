/*
 * Converts between UTF-8, UTF-16 and numbers, and searches and edits the UTF-8 text that
 * VyrUnicodeString stores. Both BuildFromUTF16 forms decode through one loop, and BuildFromUTF8
 * copies the runs that ValidUTF8Prefix accepts; in either case bad input becomes U+FFFD through
 * AppendCodePoint. The integer scans share ScanInteger, while ScanDouble asks VyrDecimalUnderflows
 * which way an out-of-range number went. Positions and counts are in bytes, so an edit can split a
 * multi-byte character.
 */
#include "VyrUnicodeString.h"

#include "VyrDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-16 units given by a reader callable, replacing unpaired
// surrogates, so that both byte orders and native units share one loop.
template <class UnitAt>
std::string DecodeUTF16(std::size_t iCount, UnitAt iUnitAt) {
  std::string text;
  text.reserve(iCount);
  for (std::size_t i = 0; i < iCount; ++i) {
    char32_t unit = iUnitAt(i);
    // A high surrogate in the last position has no partner to read, so it falls through to the
    // replacement below.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < iCount) {
      char32_t low = iUnitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        VyrUnicodeString::AppendCodePoint(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // Only the unpaired unit is replaced; the unit after it is decoded on its own in the next
    // round.
    VyrUnicodeString::AppendCodePoint(text, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
  }
  return text;
}

bool IsXmlSpace(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

bool IsCSpace(char iChar) { return IsXmlSpace(iChar) || iChar == '\v' || iChar == '\f'; }

// The number text after the white space a C conversion would skip.
std::string_view AfterSpaces(std::string_view iText) {
  std::size_t pos = 0;
  while (pos < iText.size() && IsCSpace(iText[pos])) ++pos;
  return iText.substr(pos);
}

template <class T>
bool ScanInteger(std::string_view iText, T& oValue, int iBase) {
  std::string_view text = AfterSpaces(iText);
  bool negative = false;
  // The sign is taken off by hand because from_chars accepts no minus for an unsigned type. A
  // second sign, as in "+-5", therefore finds no digits and fails.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // The prefix goes only when something follows it, so a bare "0x" still reads as 0.
  if (iBase == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  unsigned long long magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, iBase);
  if (end == text.data()) return false;
  // from_chars leaves the value untouched when it overflows, so without this line the result would
  // be 0.
  if (ec == std::errc::result_out_of_range) magnitude = ~0ull;
  // Wrap like the C conversions do for out-of-range input.
  unsigned long long value = negative ? (0ull - magnitude) : magnitude;
  // Narrowing keeps the low bits: with a 32-bit int, ScanInt reads "4294967295" as -1 and
  // ScanUnsigned reads "-1" as 4294967295.
  oValue = static_cast<T>(value);
  return true;
}

}  // namespace

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// The code isn't checked here, so callers must pass no surrogate and nothing past U+10FFFF if the
// text is to stay valid UTF-8.
void VyrUnicodeString::AppendCodePoint(std::string& ioText, char32_t iCode) {
  if (iCode < 0x80) {
    ioText.push_back(static_cast<char>(iCode));
  } else if (iCode < 0x800) {
    ioText.push_back(static_cast<char>(0xC0 | (iCode >> 6)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else if (iCode < 0x10000) {
    ioText.push_back(static_cast<char>(0xE0 | (iCode >> 12)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else {
    ioText.push_back(static_cast<char>(0xF0 | (iCode >> 18)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 12) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  }
}

namespace {

// The length of the valid sequence that starts with the non-ASCII byte at
// ipBytes (iAvailable bytes from there), 0 when it is not one: overlong
// forms, surrogates, values past U+10FFFF and cut sequences are invalid.
std::size_t ValidSequenceLength(const unsigned char* ipBytes, std::size_t iAvailable) {
  const unsigned char lead = ipBytes[0];
  // C0 and C1 could start only overlong forms, F5 and up only values past U+10FFFF, and 80 to BF
  // are continuation bytes; all of them get length 0.
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (length == 0 || length > iAvailable) return 0;
  // The mask drops the length marker from the lead byte: for three bytes 0xFF >> 4 leaves the low
  // four bits.
  char32_t code = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((ipBytes[k] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (ipBytes[k] & 0x3F);
  }
  // Two-byte forms need no overlong test, as a lead from C2 on already gives at least 0x80. E0 80
  // 80 fails as overlong, and ED A0 80 fails as the surrogate D800.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::size_t VyrUnicodeString::ValidUTF8Prefix(const char* ipBytes, std::size_t iByteCount) {
  if (!ipBytes) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(ipBytes);
  std::size_t i = 0;
  // Documents are mostly ASCII: pass over it 32, then 8 bytes at a time.
  auto highBits = [bytes](std::size_t iAt) {
    std::uint64_t word = 0;
    // memcpy allows a read from any alignment. The mask is the same in every byte, so byte order
    // doesn't matter.
    std::memcpy(&word, bytes + iAt, sizeof word);
    return word & 0x8080808080808080ull;
  };
  while (i < iByteCount) {
    if (i + 32 <= iByteCount && (highBits(i) | highBits(i + 8) | highBits(i + 16) | highBits(i + 24)) == 0) {
      i += 32;
      continue;
    }
    if (i + 8 <= iByteCount && highBits(i) == 0) {
      i += 8;
      continue;
    }
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = ValidSequenceLength(bytes + i, iByteCount - i);
    // The answer is the place of the first byte that starts no valid sequence, which lets
    // BuildFromUTF8 carry on from there.
    if (length == 0) return i;
    i += length;
  }
  return iByteCount;
}

VyrUnicodeString VyrUnicodeString::BuildFromUTF8(const char* ipBytes, std::size_t iByteCount) {
  VyrUnicodeString result;
  if (!ipBytes) return result;
  std::string& text = result._text;
  text.reserve(iByteCount);
  // Valid runs are copied whole; each byte that starts no valid sequence
  // becomes one replacement character.
  std::size_t i = 0;
  while (i < iByteCount) {
    const std::size_t valid = ValidUTF8Prefix(ipBytes + i, iByteCount - i);
    text.append(ipBytes + i, valid);
    i += valid;
    // Leaving here keeps a valid tail from gaining a replacement character. A cut sequence such as
    // E2 82 at the end gives two of them, one for each byte.
    if (i == iByteCount) break;
    VyrUnicodeString::AppendCodePoint(text, kReplacement);
    ++i;
  }
  return result;
}

VyrUnicodeString VyrUnicodeString::BuildFromUTF16(const unsigned char* ipBytes, std::size_t iUnitCount,
                                                  bool iBigEndian) {
  VyrUnicodeString result;
  if (!ipBytes) return result;
  // Units are put together from single bytes, so the buffer needs no alignment, but it must hold
  // twice iUnitCount bytes.
  result._text = DecodeUTF16(iUnitCount, [&](std::size_t i) -> char32_t {
    unsigned char first = ipBytes[2 * i];
    unsigned char second = ipBytes[2 * i + 1];
    return iBigEndian ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
  });
  return result;
}

VyrUnicodeString VyrUnicodeString::BuildFromUTF16(const VyrUnicodeChar* ipUnits, std::size_t iUnitCount) {
  VyrUnicodeString result;
  if (!ipUnits) return result;
  result._text = DecodeUTF16(iUnitCount, [&](std::size_t i) -> char32_t { return ipUnits[i]; });
  return result;
}

std::u16string VyrUnicodeString::ToUTF16() const {
  std::u16string out;
  // No sequence yields more units than it has bytes (four bytes make two units), so this capacity
  // is enough.
  out.reserve(_text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(_text.data());
  std::size_t i = 0;
  // The stored text is always valid UTF-8, so the lead byte gives the length.
  while (i < _text.size()) {
    unsigned char lead = bytes[i];
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // SubString and Remove can cut a sequence; one left incomplete at the end is dropped instead
    // of being read past the text.
    if (i + length > _text.size()) break;
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    if (code >= 0x10000) {
      // The reverse of DecodeUTF16: U+1F600 leaves 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

std::size_t VyrUnicodeString::FindNoCase(std::string_view iText, std::string_view iWhat, std::size_t iFrom) {
  // The size test comes first because the subtraction would wrap around for an iWhat longer than
  // the text.
  if (iWhat.size() > iText.size() || iFrom > iText.size() - iWhat.size()) return npos;
  if (iWhat.empty()) return iFrom;
  // Candidates are the places of the first byte in either case, each found
  // by memchr; only there is the rest compared.
  const char lower = LowerAscii(iWhat[0]);
  // For a first byte that isn't a letter both cases are equal, and the second search is switched
  // off below.
  const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - ('a' - 'A')) : lower;
  const std::string_view rest = iWhat.substr(1);
  const std::size_t lastStart = iText.size() - iWhat.size();
  auto findFrom = [&](char iChar, std::size_t iAt) -> std::size_t {
    if (iAt > lastStart) return npos;
    const void* pHit = std::memchr(iText.data() + iAt, iChar, lastStart - iAt + 1);
    return pHit ? static_cast<std::size_t>(static_cast<const char*>(pHit) - iText.data()) : npos;
  };
  std::size_t nextLower = findFrom(lower, iFrom);
  std::size_t nextUpper = upper == lower ? npos : findFrom(upper, iFrom);
  for (;;) {
    // npos is the largest size_t, so the minimum picks a real hit whenever either search has one.
    const std::size_t pos = std::min(nextLower, nextUpper);
    if (pos == npos) return npos;
    if (Compare(iText.substr(pos + 1, rest.size()), rest) > 0) return pos;
    // Only the search that gave this candidate moves on; the other hit is still ahead and stays
    // good, so neither case scans a byte twice.
    if (pos == nextLower) nextLower = findFrom(lower, pos + 1);
    else nextUpper = findFrom(upper, pos + 1);
  }
}

bool VyrUnicodeString::ReplaceFirst(std::string_view iWhat, std::string_view iBy) {
  if (iWhat.empty()) return false;
  std::size_t pos = _text.find(iWhat);
  if (pos == npos) return false;
  _text.replace(pos, iWhat.size(), iBy);
  return true;
}

std::size_t VyrUnicodeString::ReplaceAll(std::string_view iWhat, std::string_view iBy) {
  // An empty iWhat would be found at every position and the loop would not end properly.
  if (iWhat.empty()) return 0;
  std::size_t count = 0;
  // The search resumes after the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa" and
  // a count of 2. Neither argument may view this string, whose bytes change between rounds.
  for (std::size_t pos = _text.find(iWhat); pos != npos; pos = _text.find(iWhat, pos + iBy.size())) {
    _text.replace(pos, iWhat.size(), iBy);
    ++count;
  }
  return count;
}

VyrUnicodeString VyrUnicodeString::SubString(std::size_t iFrom, std::size_t iCount) const {
  // substr throws for a start past the end, so such a start answers empty text instead.
  if (iFrom >= _text.size()) return {};
  return VyrUnicodeString(std::string_view(_text).substr(iFrom, iCount));
}

void VyrUnicodeString::Remove(std::size_t iFrom, std::size_t iCount) {
  if (iFrom >= _text.size()) return;
  _text.erase(iFrom, iCount);
}

VyrUnicodeString VyrUnicodeString::Trimmed() const {
  std::size_t first = 0;
  std::size_t last = _text.size();
  while (first < last && IsXmlSpace(_text[first])) ++first;
  while (last > first && IsXmlSpace(_text[last - 1])) --last;
  return VyrUnicodeString(std::string_view(_text).substr(first, last - first));
}

bool VyrUnicodeString::ScanUnsigned(unsigned& oValue) const { return ScanInteger(_text, oValue, 10); }
bool VyrUnicodeString::ScanInt(int& oValue) const { return ScanInteger(_text, oValue, 10); }
bool VyrUnicodeString::ScanHex(unsigned& oValue) const { return ScanInteger(_text, oValue, 16); }

bool VyrUnicodeString::ScanDouble(double& oValue) const {
  std::size_t end = 0;
  return ScanDouble(oValue, end);
}

bool VyrUnicodeString::ScanDouble(double& oValue, std::size_t& oEnd) const {
  std::string_view text = AfterSpaces(_text);
  // from_chars rejects a leading '+', which the C conversion accepts.
  bool plus = !text.empty() && text[0] == '+';
  if (plus) text.remove_prefix(1);
  // Once the plus is gone, from_chars would accept the "-5" of "+-5", so that is refused here.
  if (plus && !text.empty() && text[0] == '-') return false;
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end == text.data()) return false;
  if (ec == std::errc::result_out_of_range) {
    // As strtod does: a signed HUGE_VAL on overflow, a signed zero on underflow.
    bool negative = !text.empty() && text[0] == '-';
    // Only the characters from_chars consumed are judged: "1e-400" becomes 0.0 and "-1e400"
    // becomes -HUGE_VAL.
    bool tiny = VyrDecimalUnderflows(text.substr(0, static_cast<std::size_t>(end - text.data())));
    value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
  }
  oValue = value;
  // Measured from the start of the stored text, so skipped spaces and a plus count: " +2.5px"
  // gives 5.
  oEnd = static_cast<std::size_t>(end - _text.data());
  return true;
}

VyrUnicodeString VyrUnicodeString::FormatDouble(double iValue) {
  char buffer[64];
  // Six significant digits, as "%g" has by default: 1234567 becomes "1.23457e+06".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::general, 6);
  if (ec != std::errc()) return {};
  return VyrUnicodeString(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

VyrUnicodeString VyrUnicodeString::FormatHex(unsigned iValue) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, iValue, 16);
  (void)ec;
  return VyrUnicodeString(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

VyrUnicodeString VyrUnicodeString::FormatInt(int iValue) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, iValue);
  (void)ec;
  return VyrUnicodeString(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}
