#pragma once
// The CSS tokenizer: turns style sheet text into the tokens of CSS Syntax
// Level 3, one at a time, with its error recovery (bad strings and bad
// urls are tokens, never failures).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class VyrCssTokenType : unsigned char {
  Ident,
  Function,   ///< an identifier followed by "(": value is the name
  AtKeyword,  ///< value is the name without "@"
  Hash,       ///< value is the name without "#"; idHash when it is an identifier
  String,
  BadString,  ///< a string cut by a line break
  Url,        ///< an unquoted url(...): value is its text
  BadUrl,
  Delim,      ///< any other single code point: value holds it
  Number,
  Percentage,
  Dimension,  ///< value is the unit
  Whitespace,
  CDO,  ///< "<!--"
  CDC,  ///< "-->"
  Colon,
  Semicolon,
  Comma,
  LeftSquare,
  RightSquare,
  LeftParen,
  RightParen,
  LeftBrace,
  RightBrace,
  EndOfFile,
};

/// One token. Text values are unescaped UTF-8; begin and end are the byte
/// offsets of the token in the tokenizer's text, comments excluded.
struct VyrCssToken {
  VyrCssTokenType type = VyrCssTokenType::EndOfFile;
  std::string value;
  double number = 0.0;
  bool integer = false;           ///< a number written without "." or exponent
  bool idHash = false;            ///< a hash whose name is an identifier
  bool signedNumber = false;      ///< a numeric token written with "+" or "-"
  bool afterComment = false;      ///< a comment stood right before it
  std::size_t begin = 0;
  std::size_t end = 0;

  bool Is(VyrCssTokenType iType) const { return type == iType; }
  bool IsDelim(char iChar) const { return type == VyrCssTokenType::Delim && value.size() == 1 && value[0] == iChar; }
};

/// Reads tokens from a text it keeps a view of (the caller keeps the text
/// alive). Line breaks CR LF, CR and FF count as LF, NUL as U+FFFD.
class VyrCssTokenizer {
public:
  explicit VyrCssTokenizer(std::string_view iText) : _text(iText) {}

  /// The next token; EndOfFile at the end, and again on every later call.
  VyrCssToken Next();
  /// Byte offset of the next unread character.
  std::size_t Position() const { return _pos; }
  std::string_view Text() const { return _text; }

private:
  // The byte at offset iAhead from the current position as the
  // preprocessing sees it: CR and FF read as LF, -1 past the end.
  int Peek(std::size_t iAhead = 0) const;
  bool StartsEscape(std::size_t iAhead) const;
  bool StartsIdentifier(std::size_t iAhead) const;
  bool StartsNumber(std::size_t iAhead) const;
  void SkipComments(VyrCssToken& ioToken);
  void Advance(std::size_t iCount = 1);
  void AppendEscape(std::string& ioValue);
  std::string ConsumeName();
  void ConsumeNumeric(VyrCssToken& ioToken);
  void ConsumeIdentLike(VyrCssToken& ioToken);
  void ConsumeString(VyrCssToken& ioToken, char iQuote);
  void ConsumeUrl(VyrCssToken& ioToken);
  // Makes the token a bad url and skips to the ")" that ends it.
  void ConsumeBadUrlRemnants(VyrCssToken& ioToken);

  std::string_view _text;
  std::size_t _pos = 0;
};

/// Whether the text is an identifier as CSS writes one without escapes.
bool VyrCssIsIdentifierText(std::string_view iText);
/// ASCII case-insensitive equality.
bool VyrCssEqualsIgnoringCase(std::string_view iLeft, std::string_view iRight);
/// The text with ASCII letters lowered.
std::string VyrCssLowered(std::string_view iText);
