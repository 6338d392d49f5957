/*
 * Turns a text into tokens one at a time: each call to Next skips comments, looks at the first
 * characters and hands over to the consumer for that kind of token. The shared state is the text
 * and the read position _pos; the Starts tests look ahead through Peek and leave _pos alone, while
 * the consumers move it. Token values are stored decoded, with escapes resolved and NUL replaced
 * by U+FFFD. Malformed input raises no error: it comes out as a bad string, a bad url or a
 * delimiter. The free functions before the class methods compare, lower and check text for ASCII
 * case and identifier syntax.
 */
#include "css/VyrCssTokenizer.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace {

// Peek's answer past the end of the text. Being negative, it differs from a real NUL byte (0) and
// fails all the character tests below.
constexpr int kEnd = -1;
constexpr char32_t kReplacement = 0xFFFD;

bool IsDigit(int iChar) { return iChar >= '0' && iChar <= '9'; }
bool IsHexDigit(int iChar) {
  return IsDigit(iChar) || (iChar >= 'a' && iChar <= 'f') || (iChar >= 'A' && iChar <= 'F');
}
bool IsLetter(int iChar) { return (iChar >= 'a' && iChar <= 'z') || (iChar >= 'A' && iChar <= 'Z'); }
// Bytes of non-ASCII code points count as name characters, as does NUL
// (which reads as U+FFFD).
bool IsNameStart(int iChar) { return IsLetter(iChar) || iChar == '_' || iChar >= 0x80 || iChar == 0; }
bool IsNameChar(int iChar) { return IsNameStart(iChar) || IsDigit(iChar) || iChar == '-'; }
bool IsWhitespace(int iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n'; }
bool IsNonPrintable(int iChar) {
  return (iChar >= 0 && iChar <= 8) || iChar == 0x0B || (iChar >= 0x0E && iChar <= 0x1F) || iChar == 0x7F;
}
// Expects a hex digit. Setting bit 0x20 lowers a letter first: 'B' (0x42) becomes 'b' (0x62),
// giving 1 + 10 = 11.
int HexValue(int iChar) {
  if (IsDigit(iChar)) return iChar - '0';
  return (iChar | 0x20) - 'a' + 10;
}

// Expects a code point of at most 0x10FFFF that is no surrogate; AppendEscape replaces others
// before calling. For example 0xE9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29, so the
// bytes C3 A9.
void AppendUTF8(std::string& ioText, char32_t iCode) {
  if (iCode < 0x80) {
    ioText += static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    ioText += static_cast<char>(0xC0 | (iCode >> 6));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else if (iCode < 0x10000) {
    ioText += static_cast<char>(0xE0 | (iCode >> 12));
    ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    ioText += static_cast<char>(0xF0 | (iCode >> 18));
    ioText += static_cast<char>(0x80 | ((iCode >> 12) & 0x3F));
    ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  }
}

// A name character as it goes into a value: NUL becomes U+FFFD.
void AppendNameByte(std::string& ioText, int iChar) {
  if (iChar == 0) {
    AppendUTF8(ioText, kReplacement);
  } else {
    ioText += static_cast<char>(iChar);
  }
}

// The token of a character that is a token by itself, or null.
const VyrCssTokenType* SingleCharacterToken(int iChar) {
  // Static, because the caller receives a pointer into this table.
  static constexpr std::pair<char, VyrCssTokenType> kTokens[] = {
      {'(', VyrCssTokenType::LeftParen},   {')', VyrCssTokenType::RightParen}, {'[', VyrCssTokenType::LeftSquare},
      {']', VyrCssTokenType::RightSquare}, {'{', VyrCssTokenType::LeftBrace},  {'}', VyrCssTokenType::RightBrace},
      {',', VyrCssTokenType::Comma},       {':', VyrCssTokenType::Colon},      {';', VyrCssTokenType::Semicolon},
  };
  for (const auto& entry : kTokens)
    if (entry.first == iChar) return &entry.second;
  return nullptr;
}

}  // namespace

// Folds ASCII letters only; bytes of non-ASCII characters must be identical.
bool VyrCssEqualsIgnoringCase(std::string_view iLeft, std::string_view iRight) {
  if (iLeft.size() != iRight.size()) return false;
  for (std::size_t i = 0; i < iLeft.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(iLeft[i]), b = static_cast<unsigned char>(iRight[i]);
    // The range test matters: setting the bit on every byte would make '[' (0x5B) equal to '{'
    // (0x7B).
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a | 0x20);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b | 0x20);
    if (a != b) return false;
  }
  return true;
}

std::string VyrCssLowered(std::string_view iText) {
  std::string lowered(iText);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return lowered;
}

// Whether the raw text reads as an identifier without any escapes. "--" and "-a" pass; the empty
// text, "-", "-1" and anything holding a backslash or a NUL fail.
bool VyrCssIsIdentifierText(std::string_view iText) {
  if (iText.empty()) return false;
  std::size_t i = 0;
  if (iText[0] == '-') {
    if (iText.size() == 1) return false;
    i = 1;
    if (iText[1] == '-') {
      i = 2;
    } else if (!IsNameStart(static_cast<unsigned char>(iText[1]))) {
      return false;
    }
  } else if (!IsNameStart(static_cast<unsigned char>(iText[0]))) {
    return false;
  }
  // For a single leading hyphen this starts at the second character again, which catches a NUL
  // there: IsNameStart accepts NUL, this loop does not.
  for (; i < iText.size(); ++i)
    if (!IsNameChar(static_cast<unsigned char>(iText[i])) || iText[i] == 0) return false;
  return true;
}

// Looks ahead by bytes without consuming. CR and FF read as a line feed, so the rest of the
// tokenizer tests for '\n' alone; a CR LF pair therefore shows up as two line feeds here, although
// Advance takes it in one step.
int VyrCssTokenizer::Peek(std::size_t iAhead) const {
  std::size_t at = _pos + iAhead;
  if (at >= _text.size()) return kEnd;
  // Without the unsigned cast, a byte 0xFF could turn into -1 and be taken for kEnd where char is
  // signed.
  const int c = static_cast<unsigned char>(_text[at]);
  return (c == '\r' || c == '\f') ? '\n' : c;
}

// Stops at the end of the text, so callers may ask for more than is left.
void VyrCssTokenizer::Advance(std::size_t iCount) {
  for (std::size_t i = 0; i < iCount && _pos < _text.size(); ++i) {
    // CR LF is one line break.
    if (_text[_pos] == '\r' && _pos + 1 < _text.size() && _text[_pos + 1] == '\n') ++_pos;
    ++_pos;
  }
}

// A backslash as the very last character also counts as an escape; AppendEscape then yields U+FFFD
// for it.
bool VyrCssTokenizer::StartsEscape(std::size_t iAhead) const {
  return Peek(iAhead) == '\\' && Peek(iAhead + 1) != '\n';
}

// Needs up to three characters of lookahead: "-a", "--" and "-\" with a valid escape start an
// identifier, "-5" does not.
bool VyrCssTokenizer::StartsIdentifier(std::size_t iAhead) const {
  const int first = Peek(iAhead);
  if (first == '-') {
    const int second = Peek(iAhead + 1);
    return IsNameStart(second) || second == '-' || StartsEscape(iAhead + 1);
  }
  if (IsNameStart(first)) return true;
  return StartsEscape(iAhead);
}

// Accepts a sign and a leading point, as in "+.5", but a point must be followed by a digit: "."
// and "+." are no numbers.
bool VyrCssTokenizer::StartsNumber(std::size_t iAhead) const {
  const int first = Peek(iAhead);
  if (first == '+' || first == '-') {
    if (IsDigit(Peek(iAhead + 1))) return true;
    return Peek(iAhead + 1) == '.' && IsDigit(Peek(iAhead + 2));
  }
  if (first == '.') return IsDigit(Peek(iAhead + 1));
  return IsDigit(first);
}

// Callers rule out a line break after the backslash beforehand, since this would append it like
// any other character.
void VyrCssTokenizer::AppendEscape(std::string& ioValue) {
  // The backslash has been consumed.
  const int c = Peek();
  if (c == kEnd) {
    AppendUTF8(ioValue, kReplacement);
    return;
  }
  if (IsHexDigit(c)) {
    char32_t code = 0;
    // Six digits at most, so code stays within 0xFFFFFF and cannot overflow. A seventh hex digit
    // is ordinary text: "\000026B" gives "&B".
    for (int digits = 0; digits < 6 && IsHexDigit(Peek()); ++digits) {
      code = code * 16 + static_cast<char32_t>(HexValue(Peek()));
      Advance();
    }
    // One blank after the digits belongs to the escape and ends it: "\26 B" also gives "&B". CR LF
    // counts as one blank.
    if (IsWhitespace(Peek())) Advance();
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
    AppendUTF8(ioValue, code);
    return;
  }
  // For a multi-byte character this copies the first byte only; the remaining bytes are name
  // characters and are picked up by the caller's loop.
  AppendNameByte(ioValue, c);
  Advance();
}

// Returns an empty string, consuming nothing, when no name starts here; callers test for one
// first.
std::string VyrCssTokenizer::ConsumeName() {
  std::string name;
  for (;;) {
    // A run of plain name bytes (no NUL, no escape, no line break) is
    // copied at once.
    std::size_t run = _pos;
    while (run < _text.size() && _text[run] != 0 && IsNameChar(static_cast<unsigned char>(_text[run]))) ++run;
    if (run > _pos) {
      name.append(_text.data() + _pos, run - _pos);
      // Setting _pos directly is fine because the run holds no line break that Advance would have
      // to treat specially.
      _pos = run;
    }
    const int c = Peek();
    if (c != kEnd && IsNameChar(c)) {
      // The run above stops at NUL only among name characters, so this is the NUL case.
      AppendNameByte(name, c);
      Advance();
    } else if (StartsEscape(0)) {
      Advance();
      AppendEscape(name);
    } else {
      return name;
    }
  }
}

// Expects StartsNumber to have held. An "e" belongs to the number only when digits follow, with or
// without a sign: "1e3" is 1000 with integer false, while "1e-x" is the number 1 with the unit
// "e-x".
void VyrCssTokenizer::ConsumeNumeric(VyrCssToken& ioToken) {
  const std::size_t start = _pos;
  bool integer = true;
  if (Peek() == '+' || Peek() == '-') {
    ioToken.signedNumber = true;
    Advance();
  }
  while (IsDigit(Peek())) Advance();
  if (Peek() == '.' && IsDigit(Peek(1))) {
    integer = false;
    Advance();
    while (IsDigit(Peek())) Advance();
  }
  const int e = Peek();
  if ((e == 'e' || e == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    integer = false;
    Advance(IsDigit(Peek(1)) ? 1 : 2);
    while (IsDigit(Peek())) Advance();
  }
  // The number's characters are ASCII, so the text slice is the number.
  const char* pFirst = _text.data() + start;
  // std::from_chars accepts a leading minus but not a plus.
  if (*pFirst == '+') ++pFirst;
  const std::string_view digits(pFirst, static_cast<std::size_t>(_text.data() + _pos - pFirst));
  double number = 0.0;
  // On a range error from_chars leaves number untouched, so the value is chosen below.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc()) {
    // Out of range: a huge negative exponent reads as 0, else an infinity.
    const bool tiny = digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos;
    number = tiny ? 0.0 : (digits[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  }
  ioToken.number = number;
  ioToken.integer = integer;
  if (StartsIdentifier(0)) {
    ioToken.type = VyrCssTokenType::Dimension;
    ioToken.value = ConsumeName();
  } else if (Peek() == '%') {
    Advance();
    ioToken.type = VyrCssTokenType::Percentage;
  } else {
    ioToken.type = VyrCssTokenType::Number;
  }
}

// Skips to the closing parenthesis so that tokenizing resumes after the broken url. Escapes are
// decoded and thrown away, which keeps an escaped ")" from ending it early.
void VyrCssTokenizer::ConsumeBadUrlRemnants(VyrCssToken& ioToken) {
  ioToken.type = VyrCssTokenType::BadUrl;
  ioToken.value.clear();
  for (;;) {
    const int c = Peek();
    if (c == kEnd) return;
    if (c == ')') {
      Advance();
      return;
    }
    if (StartsEscape(0)) {
      Advance();
      std::string ignored;
      AppendEscape(ignored);
    } else {
      Advance();
    }
  }
}

// Starts after "url(" and reads an unquoted address up to ")".
void VyrCssTokenizer::ConsumeUrl(VyrCssToken& ioToken) {
  ioToken.type = VyrCssTokenType::Url;
  ioToken.value.clear();
  while (IsWhitespace(Peek())) Advance();
  for (;;) {
    const int c = Peek();
    if (c == kEnd) return;  // a parse error, yet the url stands
    if (c == ')') {
      Advance();
      return;
    }
    // Blanks may only trail the address: "url(a )" is a url, "url(a b)" a bad one.
    if (IsWhitespace(c)) {
      while (IsWhitespace(Peek())) Advance();
      if (Peek() == ')' || Peek() == kEnd) {
        // Does nothing at the end of the text.
        Advance();
        return;
      }
      ConsumeBadUrlRemnants(ioToken);
      return;
    }
    if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) {
      ConsumeBadUrlRemnants(ioToken);
      return;
    }
    if (c == '\\') {
      if (!StartsEscape(0)) {
        ConsumeBadUrlRemnants(ioToken);
        return;
      }
      Advance();
      AppendEscape(ioToken.value);
      continue;
    }
    AppendNameByte(ioToken.value, c);
    Advance();
  }
}

// A name directly followed by "(" becomes a function token that includes the parenthesis, so no
// LeftParen token follows.
void VyrCssTokenizer::ConsumeIdentLike(VyrCssToken& ioToken) {
  ioToken.value = ConsumeName();
  if (Peek() != '(') {
    ioToken.type = VyrCssTokenType::Ident;
    return;
  }
  Advance();
  // The name is compared after decoding, so "\75rl(" is also treated as a url.
  if (VyrCssEqualsIgnoringCase(ioToken.value, "url")) {
    // url( followed by a quote is a function whose argument is a string.
    std::size_t ahead = 0;
    while (IsWhitespace(Peek(ahead))) ++ahead;
    if (Peek(ahead) != '"' && Peek(ahead) != '\'') {
      ConsumeUrl(ioToken);
      return;
    }
    while (IsWhitespace(Peek()) && IsWhitespace(Peek(1))) Advance();
  }
  ioToken.type = VyrCssTokenType::Function;
}

// The opening quote has been consumed. Text that ends before the closing quote still gives a
// String token with what was read.
void VyrCssTokenizer::ConsumeString(VyrCssToken& ioToken, char iQuote) {
  ioToken.type = VyrCssTokenType::String;
  for (;;) {
    const int c = Peek();
    if (c == kEnd) return;
    if (c == iQuote) {
      Advance();
      return;
    }
    if (c == '\n') {
      // The line break is not consumed: it starts the next token.
      ioToken.type = VyrCssTokenType::BadString;
      return;
    }
    if (c == '\\') {
      if (Peek(1) == kEnd) {
        // A backslash at the very end adds nothing to the value, unlike in a name.
        Advance();
      } else if (Peek(1) == '\n') {
        // An escaped line break continues the string and leaves no trace in the value; CR LF goes
        // as one.
        Advance(2);
      } else {
        Advance();
        AppendEscape(ioToken.value);
      }
      continue;
    }
    AppendNameByte(ioToken.value, c);
    Advance();
  }
}

void VyrCssTokenizer::SkipComments(VyrCssToken& ioToken) {
  while (Peek() == '/' && Peek(1) == '*') {
    ioToken.afterComment = true;
    const std::size_t close = _text.find("*/", _pos + 2);
    _pos = close == std::string_view::npos ? _text.size() : close + 2;
  }
}

// Every branch except the end of the text consumes at least one byte, so a loop until EndOfFile
// terminates; further calls return EndOfFile again.
VyrCssToken VyrCssTokenizer::Next() {
  VyrCssToken token;
  SkipComments(token);
  // Set after the comments are skipped, so the token's range never covers them.
  token.begin = _pos;
  const int c = Peek();
  if (c == kEnd) {
    token.type = VyrCssTokenType::EndOfFile;
  } else if (IsWhitespace(c)) {
    token.type = VyrCssTokenType::Whitespace;
    while (IsWhitespace(Peek())) Advance();
  } else if (c == '"' || c == '\'') {
    Advance();
    ConsumeString(token, static_cast<char>(c));
  } else if (c == '#') {
    if (IsNameChar(Peek(1)) || StartsEscape(1)) {
      Advance();
      token.type = VyrCssTokenType::Hash;
      // Tells "#a1" from "#1a": both are hashes, but only the first has a name that is an
      // identifier. It must be tested before ConsumeName moves on.
      token.idHash = StartsIdentifier(0);
      token.value = ConsumeName();
    } else {
      token.type = VyrCssTokenType::Delim;
      token.value = "#";
      Advance();
    }
  } else if (const VyrCssTokenType* pType = SingleCharacterToken(c)) {
    token.type = *pType;
    Advance();
  } else if (StartsNumber(0)) {
    // Tested before identifiers and delimiters, so that "+5" and ".5" are read whole.
    ConsumeNumeric(token);
  } else if (c == '-' && Peek(1) == '-' && Peek(2) == '>') {
    // Must come before the identifier test, which would accept the leading "--".
    token.type = VyrCssTokenType::CDC;
    Advance(3);
  } else if (c == '<' && Peek(1) == '!' && Peek(2) == '-' && Peek(3) == '-') {
    token.type = VyrCssTokenType::CDO;
    Advance(4);
  } else if (c == '@') {
    if (StartsIdentifier(1)) {
      Advance();
      token.type = VyrCssTokenType::AtKeyword;
      token.value = ConsumeName();
    } else {
      token.type = VyrCssTokenType::Delim;
      token.value = "@";
      Advance();
    }
  } else if (StartsIdentifier(0)) {
    ConsumeIdentLike(token);
  } else if (c == '\\') {
    // A backslash before a line break: a parse error, left as a delimiter.
    token.type = VyrCssTokenType::Delim;
    token.value = "\\";
    Advance();
  } else {
    token.type = VyrCssTokenType::Delim;
    // A non-ASCII code point is a name start, so a delimiter is one byte.
    token.value.assign(1, static_cast<char>(c));
    Advance();
  }
  token.end = _pos;
  return token;
}
