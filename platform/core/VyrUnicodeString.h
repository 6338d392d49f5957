#pragma once
// The host's text types: a Unicode string kept as UTF-8, an 8-bit string and
// a list of Unicode strings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "VyrTypes.h"

/// Unicode text stored as UTF-8. Comparisons answer 2 for identical text,
/// 1 for text that differs only in ASCII letter case and 0 otherwise.
/// Number conversions never depend on the process locale.
class VyrUnicodeString {
public:
  static constexpr std::size_t npos = std::string::npos;

  VyrUnicodeString() = default;
  VyrUnicodeString(const char* ipUtf8) : _text(ipUtf8 ? ipUtf8 : "") {}
  VyrUnicodeString(std::string_view iUtf8) : _text(iUtf8) {}
  VyrUnicodeString(std::string iUtf8) : _text(std::move(iUtf8)) {}

  /// Builds from UTF-8 bytes; each byte that starts no valid sequence
  /// becomes U+FFFD (overlong forms, surrogates and values past U+10FFFF
  /// are not valid).
  static VyrUnicodeString BuildFromUTF8(const char* ipBytes, std::size_t iByteCount);
  /// The length of the longest prefix of the bytes that is valid UTF-8:
  /// iByteCount when all of them are, so that valid text can be used where
  /// it is and only invalid text needs BuildFromUTF8's repaired copy.
  static std::size_t ValidUTF8Prefix(const char* ipBytes, std::size_t iByteCount);
  /// Builds from iUnitCount 16-bit units read from raw bytes in the given byte
  /// order; unpaired surrogates become U+FFFD.
  static VyrUnicodeString BuildFromUTF16(const unsigned char* ipBytes, std::size_t iUnitCount,
                                         bool iBigEndian);
  /// Appends the UTF-8 form of one code point to raw text.
  static void AppendCodePoint(std::string& ioText, char32_t iCode);
  /// Builds from native 16-bit units.
  static VyrUnicodeString BuildFromUTF16(const VyrUnicodeChar* ipUnits, std::size_t iUnitCount);

  /// 2 identical, 1 equal when ASCII case is ignored, 0 different.
  int Compare(std::string_view iOther) const { return Compare(_text, iOther); }
  /// The same comparison between two texts, neither of them copied.
  static int Compare(std::string_view iLeft, std::string_view iRight) {
    if (iLeft.size() != iRight.size()) return 0;
    // One pass: bytes that differ must differ in ASCII case alone.
    int result = 2;
    for (std::size_t i = 0; i < iLeft.size(); ++i) {
      if (iLeft[i] == iRight[i]) continue;
      if (LowerAscii(iLeft[i]) != LowerAscii(iRight[i])) return 0;
      result = 1;
    }
    return result;
  }
  /// The byte with an ASCII capital letter turned small; others unchanged.
  static constexpr char LowerAscii(char iChar) {
    return (iChar >= 'A' && iChar <= 'Z') ? static_cast<char>(iChar + ('a' - 'A')) : iChar;
  }

  bool IsEmpty() const { return _text.empty(); }
  std::size_t GetLength() const { return _text.size(); }  ///< in UTF-8 bytes
  const char* GetUTF8() const { return _text.c_str(); }
  const std::string& Str() const { return _text; }
  std::string& Str() { return _text; }
  std::string_view View() const { return _text; }
  operator std::string_view() const { return _text; }
  std::u16string ToUTF16() const;

  char operator[](std::size_t iIndex) const { return _text[iIndex]; }
  bool operator==(const VyrUnicodeString& iOther) const { return _text == iOther._text; }
  bool operator==(std::string_view iOther) const { return _text == iOther; }
  bool operator<(const VyrUnicodeString& iOther) const { return _text < iOther._text; }

  /// Position of the first occurrence at or after iFrom, or npos.
  std::size_t Find(std::string_view iWhat, std::size_t iFrom = 0) const { return _text.find(iWhat, iFrom); }
  /// Position of the first occurrence ignoring ASCII case, or npos.
  std::size_t FindNoCase(std::string_view iWhat, std::size_t iFrom = 0) const {
    return FindNoCase(_text, iWhat, iFrom);
  }
  /// The same search in any text, which is not copied.
  static std::size_t FindNoCase(std::string_view iText, std::string_view iWhat, std::size_t iFrom = 0);
  bool StartsWith(std::string_view iWhat) const { return View().substr(0, iWhat.size()) == iWhat; }
  /// Replaces the first occurrence of iWhat (case-sensitive); false when absent.
  bool ReplaceFirst(std::string_view iWhat, std::string_view iBy);
  /// Replaces every occurrence; answers how many were replaced.
  std::size_t ReplaceAll(std::string_view iWhat, std::string_view iBy);
  /// Bytes [iFrom, iFrom + iCount); out-of-range parts are clipped.
  VyrUnicodeString SubString(std::size_t iFrom, std::size_t iCount = npos) const;
  /// Removes bytes [iFrom, iFrom + iCount); out-of-range parts are clipped.
  void Remove(std::size_t iFrom, std::size_t iCount = npos);
  /// Copy without leading and trailing XML white space.
  VyrUnicodeString Trimmed() const;
  VyrUnicodeString& Append(std::string_view iText) { _text.append(iText); return *this; }
  VyrUnicodeString& operator+=(std::string_view iText) { return Append(iText); }
  friend VyrUnicodeString operator+(VyrUnicodeString iLeft, std::string_view iRight) { iLeft.Append(iRight); return iLeft; }
  void Clear() { _text.clear(); }

  // Conversions in the manner of the C formats, locale-independent. Leading
  // white space is skipped and the number must start there; trailing text is
  // ignored. Each answers true when a number was read.
  bool ScanUnsigned(unsigned& oValue) const;  ///< "%u"
  bool ScanInt(int& oValue) const;            ///< "%d"
  bool ScanDouble(double& oValue) const;      ///< "%le"
  /// The same, with oEnd the byte position just past the number read.
  bool ScanDouble(double& oValue, std::size_t& oEnd) const;
  bool ScanHex(unsigned& oValue) const;       ///< "%x", optional 0x prefix

  static VyrUnicodeString FormatDouble(double iValue);      ///< "%g"
  static VyrUnicodeString FormatHex(unsigned iValue);       ///< "%x"
  static VyrUnicodeString FormatInt(int iValue);            ///< "%d"

private:
  std::string _text;
};

/// The host's 8-bit string.
class VyrString {
public:
  VyrString() = default;
  VyrString(const char* ipText) : _text(ipText ? ipText : "") {}
  VyrString(std::string_view iText) : _text(iText) {}
  const char* CastToCharPtr() const { return _text.c_str(); }
  std::size_t GetLength() const { return _text.size(); }
  bool IsEmpty() const { return _text.empty(); }
  const std::string& Str() const { return _text; }
  bool operator==(const VyrString& iOther) const { return _text == iOther._text; }

private:
  std::string _text;
};

/// An ordered list of Unicode strings.
class VyrListValVyrUnicodeString {
public:
  void Append(const VyrUnicodeString& iValue) { _items.push_back(iValue); }
  int Size() const { return static_cast<int>(_items.size()); }
  const VyrUnicodeString& operator[](int iIndex) const { return _items[static_cast<std::size_t>(iIndex)]; }
  void RemoveAll() { _items.clear(); }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

private:
  std::vector<VyrUnicodeString> _items;
};
