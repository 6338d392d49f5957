/*
 * Rewrites a document that declares a known single-byte encoding as UTF-8. The position of the
 * declared name serves twice: to look the encoding up, and as the place where "UTF-8" is put in.
 * The bytes before it are copied as they stand and those from its closing quote on are converted
 * one at a time.
 */
#include "DocumentEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

enum class SingleByte { Latin1, Windows1252 };

struct EncodingName {
  std::string_view name;
  SingleByte encoding;
};

// US-ASCII is a part of Latin-1: bytes past 127 are read as Latin-1.
constexpr EncodingName kEncodings[] = {
    {"iso-8859-1", SingleByte::Latin1},      {"iso8859-1", SingleByte::Latin1},
    {"iso_8859-1", SingleByte::Latin1},      {"latin1", SingleByte::Latin1},
    {"l1", SingleByte::Latin1},              {"ibm819", SingleByte::Latin1},
    {"cp819", SingleByte::Latin1},           {"us-ascii", SingleByte::Latin1},
    {"ascii", SingleByte::Latin1},           {"windows-1252", SingleByte::Windows1252},
    {"cp1252", SingleByte::Windows1252},
};

// Code points of windows-1252 bytes 0x80 to 0x9F; the five it leaves
// undefined keep their C1 code points.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only the left side is folded to lower case, so the right side must already be lower case, as the
// names in kEncodings are. A new entry has to follow that.
bool SameIgnoringCase(std::string_view iLeft, std::string_view iRight) {
  return iLeft.size() == iRight.size() && std::equal(iLeft.begin(), iLeft.end(), iRight.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
         });
}

// Three bytes are the longest form needed, since no code point passed in exceeds 0xFFFF. 0xE9
// becomes C3 A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& ioText, std::uint32_t iCode) {
  if (iCode < 0x80) {
    ioText += static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    ioText += static_cast<char>(0xC0 | iCode >> 6);
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    ioText += static_cast<char>(0xE0 | iCode >> 12);
    ioText += static_cast<char>(0x80 | (iCode >> 6 & 0x3F));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  }
}

// Where the declaration's encoding value stands: from its first character
// to one past its last. False without a declaration naming one.
bool FindDeclaredEncoding(std::string_view iBytes, std::size_t& oFirst, std::size_t& oLast) {
  if (iBytes.substr(0, 5) != "<?xml") return false;
  // Cutting at "?>" keeps the word "encoding" in the document's body from being taken for the
  // declaration's.
  const std::string_view declaration = iBytes.substr(0, iBytes.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return false;
  at += 8;
  while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '\t' || declaration[at] == '\r' ||
                                     declaration[at] == '\n' || declaration[at] == '='))
    ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return false;
  // The value ends at the same kind of quote that opened it. In <?xml version="1.0"
  // encoding="latin1"?> the opening quote is at 29, so oFirst is 30 and oLast is 36.
  const std::size_t close = declaration.find(declaration[at], at + 1);
  if (close == std::string_view::npos) return false;
  oFirst = at + 1;
  oLast = close;
  return true;
}

}  // namespace

bool VyrCliDecodeSingleByteDocument(std::string_view iBytes, std::string& oText) {
  std::size_t first = 0, last = 0;
  if (!FindDeclaredEncoding(iBytes, first, last)) return false;
  const std::string_view name = iBytes.substr(first, last - first);
  const auto* pEntry = std::find_if(std::begin(kEncodings), std::end(kEncodings),
                                    [name](const EncodingName& iEntry) { return SameIgnoringCase(name, iEntry.name); });
  // Any other name, "utf-8" included, leaves the document to the caller.
  if (pEntry == std::end(kEncodings)) return false;
  std::string text;
  text.reserve(iBytes.size() + iBytes.size() / 8);
  text.append(iBytes.substr(0, first));
  text += "UTF-8";
  for (const char c : iBytes.substr(last)) {
    const auto byte = static_cast<unsigned char>(c);
    // The two encodings differ only in 0x80 to 0x9F; elsewhere the byte is its own code point.
    const bool mapped = pEntry->encoding == SingleByte::Windows1252 && byte >= 0x80 && byte <= 0x9F;
    AppendUtf8(text, mapped ? kWindows1252High[byte - 0x80] : byte);
  }
  // Moved out only when complete, so iBytes may even be a view of oText.
  oText = std::move(text);
  return true;
}
