/*
 * Turns the tokens of a selector list into VyrCssSelector values and tests elements of a tree
 * against them. VyrCssParseSelectorList cuts the list at its outer commas and hands each piece to
 * SelectorParser, which reads compounds left to right, adds up the specificity and stores the
 * compounds right to left. VyrCssMatcher starts with the rightmost compound on the element itself
 * and follows the combinators to parents and earlier siblings, trying further candidates when one
 * fails. Each compound test takes a step from a budget held in the matcher; once a step is
 * refused, the answer is no match.
 */
#include "css/VyrCssSelector.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Type = VyrCssTokenType;
using Tokens = std::vector<VyrCssToken>;

// Specificity parts saturate here, so a huge selector cannot carry over.
constexpr std::uint32_t kMaxSpecificityPart = 1023;

// Counts gathered over all compounds of one selector. Ids outweigh classes, and classes outweigh
// types, whatever their numbers.
struct Specificity {
  std::uint32_t ids = 0, classes = 0, types = 0;
  std::uint32_t Packed() const {
    // Each part has ten bits, hence the ceiling of 1023: a 1024th class would otherwise read as
    // one id. "#a .b.c p" counts 1, 2 and 1, so it packs to 1048576 + 2048 + 1 = 1050625.
    return std::min(ids, kMaxSpecificityPart) << 20 | std::min(classes, kMaxSpecificityPart) << 10 |
           std::min(types, kMaxSpecificityPart);
  }
};

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r' || iChar == '\f'; }

// Pseudo-classes that depend on what the user does or has done; they match
// nothing in a document that is printed.
constexpr std::string_view kDynamicPseudoClasses[] = {"hover", "active", "focus", "visited", "link",
                                                      "focus-within", "focus-visible", "target", "any-link"};
// Pseudo-elements that CSS 2 wrote with one colon.
constexpr std::string_view kLegacyPseudoElements[] = {"before", "after", "first-line", "first-letter"};

bool IsOneOf(std::string_view iName, const std::string_view* ipFirst, const std::string_view* ipLast) {
  return std::find(ipFirst, ipLast, iName) != ipLast;
}

// Reads An+B ("odd", "2n+1", "-n + 3", "5") from the argument of :nth-child.
bool ParseAnB(const Tokens& iTokens, std::size_t iFirst, std::size_t iLast, int& oA, int& oB) {
  // The argument written back as text, so that one grammar covers the ways
  // the tokenizer splits it ("2n+1" is a dimension and a signed number).
  std::string text;
  for (std::size_t i = iFirst; i < iLast; ++i) {
    const VyrCssToken& token = iTokens[i];
    switch (token.type) {
      case Type::Whitespace: text += ' '; break;
      case Type::Ident: text += token.value; break;
      case Type::Delim: text += token.value; break;
      case Type::Number:
      case Type::Dimension:
        // The size is checked before the cast, since converting a double that long long cannot
        // hold is undefined.
        if (!token.integer || std::fabs(token.number) > 1e9) return false;
        // to_string writes no plus sign, so it is put back. Without it the tokens "2n" and "+1"
        // would join into "2n1", which is refused below.
        if (token.signedNumber && token.number >= 0) text += '+';
        text += std::to_string(static_cast<long long>(token.number));
        if (token.Is(Type::Dimension)) text += token.value;
        break;
      default: return false;
    }
  }
  const std::string lowered = VyrCssLowered(text);
  std::string_view s = lowered;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  if (s == "odd") {
    oA = 2, oB = 1;
    return true;
  }
  if (s == "even") {
    oA = 2, oB = 0;
    return true;
  }
  std::size_t i = 0;
  // Reads at most ten digits from i on; false when there is none or when an eleventh follows.
  auto readDigits = [&](long long& oValue) {
    const std::size_t start = i;
    oValue = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 10) oValue = oValue * 10 + (s[i++] - '0');
    return i > start && !(i < s.size() && s[i] >= '0' && s[i] <= '9');
  };
  // The leading sign belongs to A when an "n" follows and to B otherwise. "-n + 3" gives sign -1
  // and no digits, so A is -1 and B is 3; "5" gives A 0 and B 5.
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  long long number = 0;
  const bool hasDigits = i < s.size() && s[i] >= '0' && s[i] <= '9';
  if (hasDigits && !readDigits(number)) return false;
  if (i < s.size() && s[i] == 'n') {
    oA = static_cast<int>(sign * (hasDigits ? number : 1));
    ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size()) {
      oB = 0;
      return true;
    }
    if (s[i] != '+' && s[i] != '-') return false;
    const int bSign = s[i++] == '-' ? -1 : 1;
    while (i < s.size() && IsBlank(s[i])) ++i;
    long long b = 0;
    if (!readDigits(b) || i != s.size()) return false;
    oB = static_cast<int>(bSign * b);
    return true;
  }
  if (!hasDigits || i != s.size()) return false;
  oA = 0;
  oB = static_cast<int>(sign * number);
  return true;
}

// Keeps a reference to the tokens, so they must outlive it. _pos is the next token and _last the
// end of the range being read; ParseComplex sets both, so one parser can read the pieces of a list
// in turn.
class SelectorParser {
public:
  explicit SelectorParser(const Tokens& iTokens) : _tokens(iTokens) {}

  bool ParseComplex(std::size_t iFirst, std::size_t iLast, VyrCssSelector& oSelector) {
    while (iFirst < iLast && _tokens[iFirst].Is(Type::Whitespace)) ++iFirst;
    while (iLast > iFirst && _tokens[iLast - 1].Is(Type::Whitespace)) --iLast;
    if (iFirst == iLast) return false;
    _pos = iFirst;
    _last = iLast;
    Specificity specificity;
    std::vector<VyrCssCompound> compounds;  // left to right while read
    for (;;) {
      VyrCssCompound compound;
      if (!ParseCompound(compound, specificity)) return false;
      compounds.push_back(std::move(compound));
      if (_pos == _last) break;
      // A blank is a combinator only when no ">", "+" or "~" follows it, so it is skipped first
      // and remembered. In "a > b" the ">" decides, in "a b" the blank does.
      const bool blank = SkipBlanks();
      VyrCssCombinator combinator = VyrCssCombinator::Descendant;
      if (_pos < _last && _tokens[_pos].IsDelim('>')) {
        combinator = VyrCssCombinator::Child;
      } else if (_pos < _last && _tokens[_pos].IsDelim('+')) {
        combinator = VyrCssCombinator::NextSibling;
      } else if (_pos < _last && _tokens[_pos].IsDelim('~')) {
        combinator = VyrCssCombinator::SubsequentSibling;
      } else if (!blank) {
        // Refuses ".a*": the "*" cannot continue the compound, and no combinator introduces a new
        // one.
        return false;
      }
      if (combinator != VyrCssCombinator::Descendant) {
        ++_pos;
        SkipBlanks();
      }
      if (_pos == _last) return false;  // a combinator with nothing after it
      compounds.back().combinator = combinator;
    }
    // Stored right to left; each compound keeps the combinator to its left.
    std::reverse(compounds.begin(), compounds.end());
    // Runs upwards so that each value is read before it is overwritten. "ul > li a" is read as ul
    // (child), li (descendant), a; reversed and shifted it is a (descendant), li (child), ul. The
    // value left on the last compound is not read by the matcher.
    for (std::size_t i = 0; i + 1 < compounds.size(); ++i) compounds[i].combinator = compounds[i + 1].combinator;
    oSelector.compounds = std::move(compounds);
    oSelector.specificity = specificity.Packed();
    return true;
  }

private:
  bool SkipBlanks() {
    const std::size_t start = _pos;
    while (_pos < _last && _tokens[_pos].Is(Type::Whitespace)) ++_pos;
    return _pos != start;
  }
  // Null from _last on, not just past the end of the vector, so no caller reads into the next
  // selector or past the argument of :not.
  const VyrCssToken* Peek(std::size_t iAhead = 0) const {
    return _pos + iAhead < _last ? &_tokens[_pos + iAhead] : nullptr;
  }

  // A type or universal selector, with the namespace prefix "*|" allowed
  // (undeclared prefixes make the selector invalid). False when there is
  // none; oValid false when it is malformed.
  bool ParseTypeSelector(VyrCssSimpleSelector& oSimple, bool& oUniversal, bool& oValid) {
    oValid = true;
    const VyrCssToken* pFirst = Peek();
    if (!pFirst) return false;
    if (pFirst->IsDelim('|')) {
      oValid = false;  // elements in no namespace: SVG has none
      return false;
    }
    const bool star = pFirst->IsDelim('*');
    if (!star && !pFirst->Is(Type::Ident)) return false;
    ++_pos;
    if (Peek() && Peek()->IsDelim('|')) {
      const VyrCssToken* pName = Peek(1);
      // "*|rect" and "*|*" pass; a named prefix, as in "a|rect", is refused.
      if (!star || !pName || !(pName->Is(Type::Ident) || pName->IsDelim('*'))) {
        oValid = false;
        return false;
      }
      // Steps over the "|" and the name; the name then decides the result as if it had no prefix.
      _pos += 2;
      pFirst = pName;
    }
    oUniversal = pFirst->IsDelim('*');
    if (!oUniversal) {
      oSimple.kind = VyrCssSimpleKind::Type;
      oSimple.name = VyrCssLowered(pFirst->value);
    }
    return true;
  }

  bool ParseAttribute(VyrCssSimpleSelector& oSimple) {
    // The current token is "[".
    ++_pos;
    SkipBlanks();
    const VyrCssToken* pName = Peek();
    if (!pName || !pName->Is(Type::Ident)) return false;
    oSimple.kind = VyrCssSimpleKind::Attribute;
    // Unlike a type name, the attribute name keeps its case and is handed to the tree as written.
    oSimple.name = pName->value;
    ++_pos;
    SkipBlanks();
    const VyrCssToken* pNext = Peek();
    if (!pNext) return false;
    if (pNext->Is(Type::RightSquare)) {
      ++_pos;
      oSimple.op = VyrCssAttributeOperator::Exists;
      return true;
    }
    if (pNext->IsDelim('=')) {
      oSimple.op = VyrCssAttributeOperator::Equals;
      ++_pos;
    } else {
      static constexpr std::pair<char, VyrCssAttributeOperator> kOperators[] = {
          {'~', VyrCssAttributeOperator::Includes}, {'|', VyrCssAttributeOperator::DashMatch},
          {'^', VyrCssAttributeOperator::Prefix},   {'$', VyrCssAttributeOperator::Suffix},
          {'*', VyrCssAttributeOperator::Substring}};
      const auto* pOperator = std::find_if(std::begin(kOperators), std::end(kOperators),
                                           [&](const auto& iEntry) { return pNext->IsDelim(iEntry.first); });
      // The operator is two delimiter tokens that must be neighbours: in "[a|=b]" the "|" is at
      // _pos and the "=" one ahead. A blank between them makes the selector invalid.
      const VyrCssToken* pEquals = Peek(1);
      if (pOperator == std::end(kOperators) || !pEquals || !pEquals->IsDelim('=')) return false;
      oSimple.op = pOperator->second;
      _pos += 2;
    }
    SkipBlanks();
    const VyrCssToken* pValue = Peek();
    // An unquoted value must be an identifier, so a plain number such as 5 is accepted only in
    // quotes.
    if (!pValue || !(pValue->Is(Type::Ident) || pValue->Is(Type::String))) return false;
    oSimple.value = pValue->value;
    ++_pos;
    SkipBlanks();
    const VyrCssToken* pFlag = Peek();
    if (pFlag && pFlag->Is(Type::Ident)) {
      // After the value, "i" makes the comparison ignore case, "s" is accepted and changes
      // nothing, and another word makes the selector invalid.
      if (VyrCssEqualsIgnoringCase(pFlag->value, "i")) {
        oSimple.ignoreCase = true;
      } else if (!VyrCssEqualsIgnoringCase(pFlag->value, "s")) {
        return false;
      }
      ++_pos;
      SkipBlanks();
    }
    if (!Peek() || !Peek()->Is(Type::RightSquare)) return false;
    ++_pos;
    return true;
  }

  // The index just past the ")" that closes the function token at iOpen;
  // _last when it is not closed.
  std::size_t ClosingParen(std::size_t iOpen) const {
    // Counting starts at the function token itself, so depth is 1 at once and falls to 0 at its
    // own ")". In ":not(:lang(en))" the inner pair takes it to 2 and back to 1.
    int depth = 0;
    for (std::size_t i = iOpen; i < _last; ++i) {
      const Type type = _tokens[i].type;
      if (type == Type::Function || type == Type::LeftParen) ++depth;
      if (type == Type::RightParen && --depth == 0) return i;
    }
    return _last;
  }

  // A pseudo-class or pseudo-element; iInNegation refuses what :not may not hold.
  bool ParsePseudo(VyrCssSimpleSelector& oSimple, Specificity& ioSpecificity, bool iInNegation) {
    ++_pos;  // ":"
    bool element = false;
    if (Peek() && Peek()->Is(Type::Colon)) {
      element = true;
      ++_pos;
    }
    const VyrCssToken* pName = Peek();
    if (!pName) return false;
    const std::string name = VyrCssLowered(pName->value);
    if (pName->Is(Type::Ident)) {
      ++_pos;
      // Pseudo-elements are read but match nothing, so the list "p, p::before" still applies to p.
      // After "::" any identifier is taken, known or not.
      if (element || IsOneOf(name, std::begin(kLegacyPseudoElements), std::end(kLegacyPseudoElements))) {
        if (iInNegation) return false;
        oSimple.kind = VyrCssSimpleKind::Never;
        ++ioSpecificity.types;
        return true;
      }
      static constexpr std::pair<std::string_view, VyrCssSimpleKind> kStructural[] = {
          {"first-child", VyrCssSimpleKind::FirstChild}, {"last-child", VyrCssSimpleKind::LastChild},
          {"only-child", VyrCssSimpleKind::OnlyChild},   {"root", VyrCssSimpleKind::Root},
          {"empty", VyrCssSimpleKind::Empty}};
      const auto* pKind = std::find_if(std::begin(kStructural), std::end(kStructural),
                                       [&](const auto& iEntry) { return iEntry.first == name; });
      if (pKind != std::end(kStructural)) {
        oSimple.kind = pKind->second;
      } else if (IsOneOf(name, std::begin(kDynamicPseudoClasses), std::end(kDynamicPseudoClasses))) {
        // Keeps the selector valid. Since Never fails on each element, ":not(:hover)" holds on
        // each one.
        oSimple.kind = VyrCssSimpleKind::Never;
      } else {
        // An unknown pseudo-class is an error rather than a plain non-match, so it brings down the
        // whole selector list.
        return false;
      }
      ++ioSpecificity.classes;
      return true;
    }
    if (!pName->Is(Type::Function) || element) return false;
    const std::size_t open = _pos;
    // close is the index of the ")" itself: the argument is the tokens from open + 1 up to but not
    // including close, and reading resumes at close + 1.
    const std::size_t close = ClosingParen(open);
    if (close == _last) return false;
    _pos = close + 1;
    if (name == "nth-child" || name == "nth-last-child") {
      oSimple.kind = name == "nth-child" ? VyrCssSimpleKind::NthChild : VyrCssSimpleKind::NthLastChild;
      ++ioSpecificity.classes;
      return ParseAnB(_tokens, open + 1, close, oSimple.a, oSimple.b);
    }
    if (name == "lang") {
      std::size_t i = open + 1;
      while (i < close && _tokens[i].Is(Type::Whitespace)) ++i;
      if (i == close || !(_tokens[i].Is(Type::Ident) || _tokens[i].Is(Type::String))) return false;
      oSimple.kind = VyrCssSimpleKind::Lang;
      // Lowered because MatchesSimple lowers the element's language before it compares the two.
      oSimple.value = VyrCssLowered(_tokens[i].value);
      for (++i; i < close; ++i)
        if (!_tokens[i].Is(Type::Whitespace)) return false;
      ++ioSpecificity.classes;
      return true;
    }
    if (name == "not" && !iInNegation) {
      // One simple selector, as Selectors Level 3 allows: no nesting.
      const std::size_t savedLast = _last;
      // With _last moved to the ")", the helpers see the argument as a complete range and cannot
      // read past it. Both _last and _pos are set again below even when the argument fails.
      _pos = open + 1;
      _last = close;
      SkipBlanks();
      bool parsed = ParseNegated(oSimple, ioSpecificity);
      SkipBlanks();
      // Tokens left over mean more than one simple selector, so ":not(.a.b)" and ":not(.a, .b)"
      // are refused.
      parsed = parsed && _pos == _last;
      _last = savedLast;
      _pos = close + 1;
      // The argument has already been counted and :not adds nothing of its own, so ":not(#a)"
      // weighs as much as "#a".
      oSimple.negated = true;
      return parsed;
    }
    return false;
  }

  bool ParseNegated(VyrCssSimpleSelector& oSimple, Specificity& ioSpecificity) {
    bool universal = false, valid = true;
    if (ParseTypeSelector(oSimple, universal, valid)) {
      if (universal) {
        // :not(*) matches nothing.
        oSimple.kind = VyrCssSimpleKind::Type;
        oSimple.name.clear();
      } else {
        ++ioSpecificity.types;
      }
      return true;
    }
    return valid && ParseSubclass(oSimple, ioSpecificity, true);
  }

  // One id, class, attribute or pseudo selector; false when the current
  // token starts none, or starts a malformed one (oMalformed).
  bool ParseSubclass(VyrCssSimpleSelector& oSimple, Specificity& ioSpecificity, bool iInNegation,
                     bool* opMalformed = nullptr) {
    // Both a compound that has ended and a broken one return false. The flag lets ParseCompound
    // tell them apart: a blank or ">" ends the compound quietly, while a "." without a name after
    // it is an error.
    auto malformed = [&] {
      if (opMalformed) *opMalformed = true;
      return false;
    };
    const VyrCssToken* pToken = Peek();
    if (!pToken) return false;
    if (pToken->Is(Type::Hash)) {
      if (!pToken->idHash) return malformed();
      oSimple.kind = VyrCssSimpleKind::Id;
      oSimple.name = pToken->value;
      ++ioSpecificity.ids;
      ++_pos;
      return true;
    }
    if (pToken->IsDelim('.')) {
      const VyrCssToken* pName = Peek(1);
      if (!pName || !pName->Is(Type::Ident)) return malformed();
      oSimple.kind = VyrCssSimpleKind::Class;
      oSimple.name = pName->value;
      ++ioSpecificity.classes;
      _pos += 2;
      return true;
    }
    if (pToken->Is(Type::LeftSquare)) {
      if (!ParseAttribute(oSimple)) return malformed();
      ++ioSpecificity.classes;
      return true;
    }
    if (pToken->Is(Type::Colon)) {
      if (!ParsePseudo(oSimple, ioSpecificity, iInNegation)) return malformed();
      return true;
    }
    return false;
  }

  bool ParseCompound(VyrCssCompound& oCompound, Specificity& ioSpecificity) {
    VyrCssSimpleSelector type;
    bool universal = false, valid = true;
    // A type selector can only stand first in a compound, so it is tried once, before the loop.
    const bool hasType = ParseTypeSelector(type, universal, valid);
    if (!valid) return false;
    if (hasType && !universal) {
      oCompound.conditions.push_back(std::move(type));
      ++ioSpecificity.types;
    }
    // A lone "*" adds no condition but still makes a compound. Its condition list stays empty,
    // which MatchesCompound accepts on each element.
    bool any = hasType;
    for (;;) {
      VyrCssSimpleSelector simple;
      bool malformed = false;
      if (!ParseSubclass(simple, ioSpecificity, false, &malformed)) {
        if (malformed) return false;
        break;
      }
      oCompound.conditions.push_back(std::move(simple));
      any = true;
    }
    return any;
  }

  const Tokens& _tokens;
  std::size_t _pos = 0;
  std::size_t _last = 0;
};

bool EqualsAs(std::string_view iLeft, std::string_view iRight, bool iIgnoreCase) {
  return iIgnoreCase ? VyrCssEqualsIgnoringCase(iLeft, iRight) : iLeft == iRight;
}

bool MatchesAttributeValue(const VyrCssSimpleSelector& iSimple, std::string_view iValue) {
  const std::string_view wanted = iSimple.value;
  const bool ci = iSimple.ignoreCase;
  switch (iSimple.op) {
    case VyrCssAttributeOperator::Exists: return true;
    case VyrCssAttributeOperator::Equals: return EqualsAs(iValue, wanted, ci);
    case VyrCssAttributeOperator::Includes: {
      // The value is compared word by word, so a wanted text that is empty or holds a blank could
      // not equal a word.
      if (wanted.empty() || std::any_of(wanted.begin(), wanted.end(), IsBlank)) return false;
      std::size_t i = 0;
      while (i < iValue.size()) {
        while (i < iValue.size() && IsBlank(iValue[i])) ++i;
        std::size_t end = i;
        while (end < iValue.size() && !IsBlank(iValue[end])) ++end;
        if (end > i && EqualsAs(iValue.substr(i, end - i), wanted, ci)) return true;
        i = end;
      }
      return false;
    }
    case VyrCssAttributeOperator::DashMatch:
      // The whole value, or a start that ends at a hyphen: "en" accepts "en" and "en-US" but not
      // "english".
      return EqualsAs(iValue, wanted, ci) ||
             (iValue.size() > wanted.size() && iValue[wanted.size()] == '-' &&
              EqualsAs(iValue.substr(0, wanted.size()), wanted, ci));
    case VyrCssAttributeOperator::Prefix:
      return !wanted.empty() && iValue.size() >= wanted.size() && EqualsAs(iValue.substr(0, wanted.size()), wanted, ci);
    case VyrCssAttributeOperator::Suffix:
      // The size test must come before the subtraction, which would wrap around for a value
      // shorter than the wanted text. An empty wanted text matches nothing, though it is a suffix
      // of each string.
      return !wanted.empty() && iValue.size() >= wanted.size() &&
             EqualsAs(iValue.substr(iValue.size() - wanted.size()), wanted, ci);
    case VyrCssAttributeOperator::Substring: {
      if (wanted.empty() || iValue.size() < wanted.size()) return false;
      if (!ci) return iValue.find(wanted) != std::string_view::npos;
      // find compares exactly, so without regard to case each offset is tried in turn.
      for (std::size_t i = 0; i + wanted.size() <= iValue.size(); ++i)
        if (VyrCssEqualsIgnoringCase(iValue.substr(i, wanted.size()), wanted)) return true;
      return false;
    }
  }
  return false;
}

// Whether position iPosition (from 1) is a*n + b for some n >= 0.
bool MatchesNth(int iA, int iB, std::uint32_t iPosition) {
  // Signed and wider than the position, so that a position below B gives a negative delta instead
  // of wrapping around.
  const long long delta = static_cast<long long>(iPosition) - iB;
  if (iA == 0) return delta == 0;
  // The quotient is n. For 2n+5, position 7 gives delta 2 and n 1, a match; position 3 gives delta
  // -2 and n -1, which is refused. With A -1 and B 3, position 1 gives -2 / -1 = 2 and matches.
  return delta % iA == 0 && delta / iA >= 0;
}

}  // namespace

bool VyrCssListHasWord(std::string_view iText, std::string_view iWord) {
  std::size_t i = 0;
  while (i < iText.size()) {
    while (i < iText.size() && IsBlank(iText[i])) ++i;
    std::size_t end = i;
    while (end < iText.size() && !IsBlank(iText[end])) ++end;
    if (end > i && iText.substr(i, end - i) == iWord) return true;
    i = end;
  }
  return false;
}

bool VyrCssParseSelectorList(const std::vector<VyrCssToken>& iTokens, std::vector<VyrCssSelector>& oSelectors) {
  oSelectors.clear();
  SelectorParser parser(iTokens);
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= iTokens.size(); ++i) {
    // The extra round, with i at the size, closes the last selector as a comma would.
    if (i < iTokens.size()) {
      const Type type = iTokens[i].type;
      // A comma inside brackets or a function belongs to that argument and does not split the
      // list.
      if (type == Type::Function || type == Type::LeftParen || type == Type::LeftSquare) ++depth;
      if ((type == Type::RightParen || type == Type::RightSquare) && depth > 0) --depth;
      if (type != Type::Comma || depth > 0) continue;
    }
    VyrCssSelector selector;
    // One bad selector refuses the list, and so does an empty piece, as in "a,,b" or "a,".
    // Selectors read before it stay in oSelectors, so a caller must go by the result.
    if (!parser.ParseComplex(start, i, selector)) return false;
    oSelectors.push_back(std::move(selector));
    start = i + 1;
  }
  return !oSelectors.empty();
}

// The flag is raised by the first step that is refused, not by the last one granted: a match that
// uses up the budget exactly still counts.
bool VyrCssMatcher::TakeStep() {
  if (_stepsLeft == 0) {
    _exhausted = true;
    return false;
  }
  --_stepsLeft;
  return true;
}

// Tests the condition as if it were not negated; MatchesCompound applies the negation.
bool VyrCssMatcher::MatchesSimple(const VyrCssSimpleSelector& iSimple, std::uint32_t iNode) const {
  const VyrCssElementTree& tree = _tree;
  std::string_view value;
  switch (iSimple.kind) {
    case VyrCssSimpleKind::Type:
      // An empty name is the universal selector inside :not.
      return iSimple.name.empty() || VyrCssEqualsIgnoringCase(tree.TagName(iNode), iSimple.name);
    // Ids and classes are compared exactly, while tag names ignore case.
    case VyrCssSimpleKind::Id: return tree.Attribute(iNode, "id", value) && value == iSimple.name;
    case VyrCssSimpleKind::Class:
      return tree.Attribute(iNode, "class", value) && VyrCssListHasWord(value, iSimple.name);
    case VyrCssSimpleKind::Attribute:
      return tree.Attribute(iNode, iSimple.name, value) && MatchesAttributeValue(iSimple, value);
    // Positions count from 1. The parent test here and below keeps the root element from matching
    // as a first, last or only child.
    case VyrCssSimpleKind::FirstChild: return tree.Parent(iNode) != VyrCssElementTree::kNone && tree.ChildIndex(iNode) == 1;
    case VyrCssSimpleKind::LastChild:
      return tree.Parent(iNode) != VyrCssElementTree::kNone && tree.ChildIndex(iNode) == tree.SiblingCount(iNode);
    case VyrCssSimpleKind::OnlyChild: return tree.Parent(iNode) != VyrCssElementTree::kNone && tree.SiblingCount(iNode) == 1;
    case VyrCssSimpleKind::NthChild:
      return tree.Parent(iNode) != VyrCssElementTree::kNone && MatchesNth(iSimple.a, iSimple.b, tree.ChildIndex(iNode));
    case VyrCssSimpleKind::NthLastChild:
      // The position counted from the end: child 4 of 5 gives 5 - 4 + 1 = 2.
      return tree.Parent(iNode) != VyrCssElementTree::kNone &&
             MatchesNth(iSimple.a, iSimple.b, tree.SiblingCount(iNode) - tree.ChildIndex(iNode) + 1);
    case VyrCssSimpleKind::Root: return tree.Parent(iNode) == VyrCssElementTree::kNone;
    case VyrCssSimpleKind::Empty: return tree.IsEmpty(iNode);
    case VyrCssSimpleKind::Lang: {
      const std::string language = VyrCssLowered(tree.Language(iNode));
      const std::string& range = iSimple.value;
      // The range matches itself or a longer tag that goes on with a hyphen, so "en" covers
      // "en-gb" but not "eng".
      return language == range ||
             (language.size() > range.size() && language.compare(0, range.size(), range) == 0 &&
              language[range.size()] == '-');
    }
    case VyrCssSimpleKind::Never: return false;
  }
  return false;
}

bool VyrCssMatcher::MatchesCompound(const VyrCssCompound& iCompound, std::uint32_t iNode) const {
  // A condition fails when its result equals its negated flag: a plain one that does not match, or
  // a negated one that does.
  for (const VyrCssSimpleSelector& simple : iCompound.conditions)
    if (MatchesSimple(simple, iNode) == simple.negated) return false;
  return true;
}

// Tests compound iCompound on iNode, then looks for elements that satisfy the compounds to its
// left. The recursion goes one level deeper for each compound, so its depth follows the selector's
// length and not the tree's.
bool VyrCssMatcher::MatchesFrom(const VyrCssSelector& iSelector, std::size_t iCompound, std::uint32_t iNode) {
  // The step is taken before the test, so failed compounds are paid for as well.
  if (!TakeStep() || !MatchesCompound(iSelector.compounds[iCompound], iNode)) return false;
  if (iCompound + 1 == iSelector.compounds.size()) return true;
  const VyrCssCombinator combinator = iSelector.compounds[iCompound].combinator;
  const std::size_t next = iCompound + 1;
  // For the two combinators with a single candidate, the parent or the previous sibling; kNone
  // means there is none.
  auto at = [&](std::uint32_t iOther) {
    return iOther != VyrCssElementTree::kNone && MatchesFrom(iSelector, next, iOther);
  };
  switch (combinator) {
    case VyrCssCombinator::Child: return at(_tree.Parent(iNode));
    case VyrCssCombinator::Descendant: return MatchesAlong(iSelector, next, iNode, &VyrCssElementTree::Parent);
    case VyrCssCombinator::NextSibling: return at(_tree.PreviousSibling(iNode));
    case VyrCssCombinator::SubsequentSibling:
      return MatchesAlong(iSelector, next, iNode, &VyrCssElementTree::PreviousSibling);
  }
  return false;
}

// Tries each ancestor or earlier sibling in turn, nearest first, because the nearest one that fits
// may fail further left. For ".a > .b .c", an inner .b whose parent is not .a is passed over and
// an outer .b may still match.
bool VyrCssMatcher::MatchesAlong(const VyrCssSelector& iSelector, std::size_t iCompound, std::uint32_t iNode,
                                 std::uint32_t (VyrCssElementTree::*iStep)(std::uint32_t) const) {
  // The budget is checked here too, so that the walk stops once it is spent instead of going on to
  // the root with refused steps.
  for (std::uint32_t n = (_tree.*iStep)(iNode); n != VyrCssElementTree::kNone && !_exhausted; n = (_tree.*iStep)(n))
    if (MatchesFrom(iSelector, iCompound, n)) return true;
  return false;
}

// A selector without compounds matches nothing. After exhaustion the answer is false whatever the
// element, so callers need Exhausted to tell that from a real mismatch.
bool VyrCssMatcher::Matches(const VyrCssSelector& iSelector, std::uint32_t iNode) {
  return !iSelector.compounds.empty() && !_exhausted && MatchesFrom(iSelector, 0, iNode);
}
