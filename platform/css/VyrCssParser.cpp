#include "css/VyrCssParser.h"

#include <utility>

namespace {

using Type = VyrCssTokenType;

// "@media" blocks nested deeper than this are skipped whole.
constexpr int kMaxMediaNesting = 16;

// The closer a block token waits for; EndOfFile for tokens that open none.
Type CloserOf(const VyrCssToken& iToken) {
  switch (iToken.type) {
    case Type::LeftBrace: return Type::RightBrace;
    case Type::LeftSquare: return Type::RightSquare;
    case Type::LeftParen:
    case Type::Function: return Type::RightParen;
    default: return Type::EndOfFile;
  }
}

// Where a run of component values stops, outside any block it opened.
struct StopAt {
  bool semicolon = false;
  bool leftBrace = false;
  bool rightBrace = false;
};

// Length of the number at the start of a numeric token's text.
std::size_t NumberLength(std::string_view iText) {
  auto digit = [&](std::size_t i) { return i < iText.size() && iText[i] >= '0' && iText[i] <= '9'; };
  std::size_t i = 0;
  if (i < iText.size() && (iText[i] == '+' || iText[i] == '-')) ++i;
  while (digit(i)) ++i;
  if (i < iText.size() && iText[i] == '.' && digit(i + 1)) {
    ++i;
    while (digit(i)) ++i;
  }
  if (i < iText.size() && (iText[i] == 'e' || iText[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < iText.size() && (iText[exponent] == '+' || iText[exponent] == '-')) ++exponent;
    if (digit(exponent)) {
      i = exponent;
      while (digit(i)) ++i;
    }
  }
  return i;
}

// Writes a token as CSS text would show it. The source text serves when
// it has no escape; otherwise the token is written from its value.
void AppendTokenText(std::string& ioText, const VyrCssToken& iToken, std::string_view iSource) {
  const std::string_view source = iSource.substr(iToken.begin, iToken.end - iToken.begin);
  if (source.find('\\') == std::string_view::npos) {
    ioText += source;
    return;
  }
  switch (iToken.type) {
    case Type::Ident: ioText += iToken.value; break;
    case Type::Function: ioText += iToken.value + "("; break;
    case Type::AtKeyword: ioText += "@" + iToken.value; break;
    case Type::Hash: ioText += "#" + iToken.value; break;
    case Type::Url: ioText += "url(" + iToken.value + ")"; break;
    case Type::String:
      ioText += '"';
      for (char c : iToken.value) {
        if (c == '"' || c == '\\') ioText += '\\';
        ioText += c;
      }
      ioText += '"';
      break;
    case Type::Dimension:
      // The number part has no escapes; the unit is written resolved.
      ioText += source.substr(0, NumberLength(source));
      ioText += iToken.value;
      break;
    default: ioText += source; break;
  }
}

class Parser {
public:
  Parser(std::string_view iText, std::string_view iMedium, const VyrCssParseLimits& iLimits, bool iTruncated)
      : _tokenizer(iText), _medium(iMedium), _limits(iLimits), _truncated(iTruncated) {
    Next();
  }

  void ParseSheet(VyrCssStyleSheet& oSheet) {
    _pSheet = &oSheet;
    ConsumeRuleList(true, 0);
    if (_truncated && oSheet.limitReached == VyrCssLimit::None) oSheet.limitReached = VyrCssLimit::Bytes;
  }

  std::vector<VyrCssDeclaration> ParseDeclarationList() {
    std::vector<VyrCssDeclaration> declarations;
    ConsumeDeclarations(false, declarations);
    return declarations;
  }

private:
  void Next() { _current = _tokenizer.Next(); }
  bool At(Type iType) const { return _current.type == iType; }
  bool Stopped() const { return _pSheet && _pSheet->limitReached != VyrCssLimit::None; }

  // Consumes component values up to a stop token outside every block (the
  // stop token is not consumed) or the end, appending them to opTokens
  // when given. Blocks nest through an explicit stack, so depth costs no
  // recursion. False when opTokens would pass iMaxTokens bytes of text.
  bool ConsumeComponents(StopAt iStop, std::vector<VyrCssToken>* opTokens,
                         std::size_t iMaxBytes = static_cast<std::size_t>(-1)) {
    std::vector<Type>& closers = _closers;
    closers.clear();
    const std::size_t start = _current.begin;
    while (!At(Type::EndOfFile)) {
      if (closers.empty()) {
        if ((iStop.semicolon && At(Type::Semicolon)) || (iStop.leftBrace && At(Type::LeftBrace)) ||
            (iStop.rightBrace && At(Type::RightBrace)))
          return true;
      }
      const Type closer = CloserOf(_current);
      if (closer != Type::EndOfFile) {
        closers.push_back(closer);
      } else if (!closers.empty() && At(closers.back())) {
        closers.pop_back();
      }
      if (opTokens) {
        if (_current.end - start > iMaxBytes) return false;
        opTokens->push_back(std::move(_current));
      }
      Next();
    }
    return true;
  }

  void SkipBlock() {
    // The current token is "{".
    Next();
    ConsumeComponents({false, false, true}, nullptr);
    if (At(Type::RightBrace)) Next();
  }

  void ConsumeRuleList(bool iTopLevel, int iMediaDepth) {
    while (!Stopped()) {
      switch (_current.type) {
        case Type::EndOfFile: return;
        case Type::Whitespace: Next(); break;
        case Type::CDO:
        case Type::CDC:
          if (iTopLevel) {
            Next();
          } else {
            ConsumeQualifiedRule(iTopLevel);
          }
          break;
        case Type::RightBrace:
          if (!iTopLevel) return;
          ConsumeQualifiedRule(iTopLevel);
          break;
        case Type::AtKeyword: ConsumeAtRule(iTopLevel, iMediaDepth); break;
        default: ConsumeQualifiedRule(iTopLevel); break;
      }
    }
  }

  void ConsumeAtRule(bool iTopLevel, int iMediaDepth) {
    const std::string name = VyrCssLowered(_current.value);
    Next();
    std::vector<VyrCssToken> prelude;
    ConsumeComponents({true, true, !iTopLevel}, &prelude);
    if (name == "import") ++_pSheet->skippedImports;
    if (At(Type::Semicolon)) {
      Next();
      return;
    }
    if (!At(Type::LeftBrace)) return;
    if (name == "media" && iMediaDepth < kMaxMediaNesting && VyrCssMediaListMatches(prelude, _medium)) {
      Next();
      ConsumeRuleList(false, iMediaDepth + 1);
      if (At(Type::RightBrace)) Next();
      return;
    }
    SkipBlock();
  }

  void ConsumeQualifiedRule(bool iTopLevel) {
    if (_pSheet->rules.size() + _pSheet->droppedRules >= _limits.maxRules) {
      _pSheet->limitReached = VyrCssLimit::Rules;
      return;
    }
    std::vector<VyrCssToken>& prelude = _prelude;
    prelude.clear();
    if (!ConsumeComponents({false, true, !iTopLevel}, &prelude, _limits.maxSelectorBytes)) {
      _pSheet->limitReached = VyrCssLimit::SelectorBytes;
      ++_pSheet->droppedRules;
      return;
    }
    if (!At(Type::LeftBrace)) {
      // The end of the sheet or of the enclosing block came first.
      ++_pSheet->droppedRules;
      return;
    }
    Next();
    VyrCssRule rule;
    const bool closed = ConsumeDeclarations(true, rule.declarations);
    // A block cut by the byte limit is not applied half read.
    if ((!closed && _truncated) || !VyrCssParseSelectorList(prelude, rule.selectors)) {
      ++_pSheet->droppedRules;
      return;
    }
    _pSheet->rules.push_back(std::move(rule));
  }

  // Reads declarations up to the end, or to the "}" that closes the block
  // when iInBlock (consumed). True when that "}" was found.
  bool ConsumeDeclarations(bool iInBlock, std::vector<VyrCssDeclaration>& ioDeclarations) {
    for (;;) {
      switch (_current.type) {
        case Type::EndOfFile: return !iInBlock;
        case Type::Whitespace:
        case Type::Semicolon: Next(); break;
        case Type::RightBrace:
          if (iInBlock) {
            Next();
            return true;
          }
          ConsumeComponents({true, false, false}, nullptr);
          break;
        case Type::AtKeyword:
          // At-rules inside declaration lists are skipped whole.
          Next();
          ConsumeComponents({true, true, iInBlock}, nullptr);
          if (At(Type::LeftBrace)) {
            SkipBlock();
          } else if (At(Type::Semicolon)) {
            Next();
          }
          break;
        case Type::Ident: {
          std::vector<VyrCssToken>& tokens = _declarationTokens;
          tokens.clear();
          ConsumeComponents({true, false, iInBlock}, &tokens);
          ReadDeclaration(tokens, ioDeclarations);
          break;
        }
        default:
          // Not a declaration: skipped to the next ";".
          ConsumeComponents({true, false, iInBlock}, nullptr);
          break;
      }
    }
  }

  void ReadDeclaration(std::vector<VyrCssToken>& ioTokens, std::vector<VyrCssDeclaration>& ioDeclarations) {
    std::size_t first = 1;
    while (first < ioTokens.size() && ioTokens[first].Is(Type::Whitespace)) ++first;
    if (first >= ioTokens.size() || !ioTokens[first].Is(Type::Colon)) return;
    ++first;
    std::size_t last = ioTokens.size();
    auto trimEnd = [&] {
      while (last > first && ioTokens[last - 1].Is(Type::Whitespace)) --last;
    };
    trimEnd();
    VyrCssDeclaration declaration;
    if (last > first && ioTokens[last - 1].Is(Type::Ident) &&
        VyrCssEqualsIgnoringCase(ioTokens[last - 1].value, "important")) {
      std::size_t bang = last - 1;
      while (bang > first && ioTokens[bang - 1].Is(Type::Whitespace)) --bang;
      if (bang > first && ioTokens[bang - 1].IsDelim('!')) {
        declaration.important = true;
        last = bang - 1;
        trimEnd();
      }
    }
    while (first < last && ioTokens[first].Is(Type::Whitespace)) ++first;
    for (std::size_t i = first; i < last; ++i) {
      const VyrCssToken& token = ioTokens[i];
      if (token.Is(Type::Whitespace)) {
        // A comment between two blanks leaves two whitespace tokens.
        if (declaration.value.empty() || declaration.value.back() != ' ') declaration.value += ' ';
        continue;
      }
      // A comment between two tokens keeps them apart.
      if (token.afterComment && i > first && !ioTokens[i - 1].Is(Type::Whitespace)) declaration.value += ' ';
      AppendTokenText(declaration.value, token, _tokenizer.Text());
    }
    // A declaration without a value is invalid.
    if (declaration.value.empty()) return;
    declaration.name = VyrCssLowered(ioTokens[0].value);
    ioDeclarations.push_back(std::move(declaration));
  }

  VyrCssTokenizer _tokenizer;
  VyrCssToken _current;
  std::string_view _medium;
  VyrCssParseLimits _limits;
  bool _truncated;
  VyrCssStyleSheet* _pSheet = nullptr;
  // Scratch buffers, kept to reuse their storage from rule to rule.
  std::vector<Type> _closers;
  std::vector<VyrCssToken> _prelude;
  std::vector<VyrCssToken> _declarationTokens;
};

// One media query: [only | not] type [and (feature)]..., or features alone.
bool MediaQueryMatches(const std::vector<const VyrCssToken*>& iQuery, std::string_view iMedium) {
  if (iQuery.empty()) return false;  // an empty query in a list is invalid
  std::size_t i = 0;
  bool negated = false;
  if (iQuery[0]->Is(Type::Ident) && VyrCssEqualsIgnoringCase(iQuery[0]->value, "not")) {
    negated = true;
    ++i;
  } else if (iQuery[0]->Is(Type::Ident) && VyrCssEqualsIgnoringCase(iQuery[0]->value, "only")) {
    ++i;
  }
  if (i >= iQuery.size() || !iQuery[i]->Is(Type::Ident)) return false;
  const std::string type = VyrCssLowered(iQuery[i]->value);
  if (type == "and" || type == "not" || type == "only" || type == "or") return false;
  // Media features are not evaluated: a query that tests one matches nothing.
  if (i + 1 != iQuery.size()) return false;
  const bool matches = type == "all" || type == iMedium;
  return matches != negated;
}

}  // namespace

void VyrCssParseStyleSheet(std::string_view iText, std::string_view iMedium, const VyrCssParseLimits& iLimits,
                           VyrCssStyleSheet& oSheet) {
  const bool truncated = iText.size() > iLimits.maxBytes;
  if (truncated) iText = iText.substr(0, iLimits.maxBytes);
  Parser(iText, iMedium, iLimits, truncated).ParseSheet(oSheet);
}

std::vector<VyrCssDeclaration> VyrCssParseDeclarations(std::string_view iText) {
  return Parser(iText, {}, {}, false).ParseDeclarationList();
}

bool VyrCssMediaListMatches(const std::vector<VyrCssToken>& iTokens, std::string_view iMedium) {
  std::vector<const VyrCssToken*> query;
  bool any = false, nonBlank = false;
  for (std::size_t i = 0; i <= iTokens.size(); ++i) {
    if (i == iTokens.size() || iTokens[i].Is(Type::Comma)) {
      if (i == iTokens.size() && !nonBlank) return true;  // no query at all: every medium
      any = any || MediaQueryMatches(query, iMedium);
      query.clear();
      continue;
    }
    if (iTokens[i].Is(Type::Whitespace)) continue;
    nonBlank = true;
    query.push_back(&iTokens[i]);
  }
  return any;
}
