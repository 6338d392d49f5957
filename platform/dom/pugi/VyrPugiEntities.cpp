#include "VyrPugiEntities.h"

#include "../../core/VyrCheck.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsXmlSpace(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

std::size_t SkipSpaces(std::string_view iText, std::size_t iPos) {
  while (iPos < iText.size() && IsXmlSpace(iText[iPos])) ++iPos;
  return iPos;
}

// Characters that end a reference's name before its ';'. Stopping there
// keeps the search linear in texts full of '&' and without ';'.
bool EndsName(char iChar) {
  return IsXmlSpace(iChar) || iChar == '&' || iChar == '<' || iChar == '>' || iChar == '"' || iChar == '\'';
}

// Predefined entities and character references are decoded by the parser.
bool IsLeftToParser(std::string_view iName) {
  return iName.empty() || iName[0] == '#' || iName == "lt" || iName == "gt" || iName == "amp" || iName == "apos" ||
         iName == "quot";
}

// Takes iCost from the expansion budget; false when it is spent.
bool Charge(std::size_t iCost, std::size_t& ioBudget) {
  if (iCost > ioBudget) return false;
  ioBudget -= iCost;
  return true;
}

// Where the comment, CDATA section, processing instruction or DOCTYPE that
// starts at iStart ends (just past its last character); kNone when it does
// not end. A DOCTYPE's quoted literals and internal subset may hold '>'.
std::size_t SpecialMarkupEnd(std::string_view iText, std::size_t iStart) {
  auto past = [&](std::string_view iClose, std::size_t iFrom) {
    std::size_t at = iText.find(iClose, iFrom);
    return at == kNone ? kNone : at + iClose.size();
  };
  std::string_view rest = iText.substr(iStart);
  if (rest.starts_with("<!--")) return past("-->", iStart + 4);
  if (rest.starts_with("<![CDATA[")) return past("]]>", iStart + 9);
  if (rest.starts_with("<?")) return past("?>", iStart + 2);
  bool inSubset = false;
  for (std::size_t pos = iStart + 2; pos < iText.size();) {
    char c = iText[pos];
    if (c == '"' || c == '\'') {
      std::size_t close = iText.find(c, pos + 1);
      if (close == kNone) return kNone;
      pos = close + 1;
    } else if (inSubset && iText.substr(pos, 4) == "<!--") {
      pos = past("-->", pos + 4);
      if (pos == kNone) return kNone;
    } else if (inSubset && iText.substr(pos, 2) == "<?") {
      pos = past("?>", pos + 2);
      if (pos == kNone) return kNone;
    } else {
      if (c == '[') inSubset = true;
      if (c == ']') inSubset = false;
      if (c == '>' && !inSubset) return pos + 1;
      ++pos;
    }
  }
  return kNone;
}

}  // namespace

bool VyrPugiEntityTable::Read(std::string_view iDoctype) {
  constexpr std::string_view kDeclaration = "<!ENTITY";
  std::size_t pos = 0;
  while ((pos = iDoctype.find('<', pos)) != kNone) {
    // Comments may quote declarations that are not there.
    if (iDoctype.substr(pos, 4) == "<!--") {
      std::size_t close = iDoctype.find("-->", pos + 4);
      if (close == kNone) break;
      pos = close + 3;
      continue;
    }
    if (iDoctype.substr(pos, kDeclaration.size()) != kDeclaration) {
      ++pos;
      continue;
    }
    pos = SkipSpaces(iDoctype, pos + kDeclaration.size());
    if (pos < iDoctype.size() && iDoctype[pos] == '%') continue;  // parameter entity
    std::size_t nameStart = pos;
    while (pos < iDoctype.size() && !IsXmlSpace(iDoctype[pos]) && iDoctype[pos] != '>') ++pos;
    std::string_view name = iDoctype.substr(nameStart, pos - nameStart);
    pos = SkipSpaces(iDoctype, pos);
    if (name.empty() || pos >= iDoctype.size()) continue;
    char quote = iDoctype[pos];
    if (quote != '"' && quote != '\'') continue;  // SYSTEM or PUBLIC: external, ignored
    std::size_t close = iDoctype.find(quote, pos + 1);
    if (close == kNone) break;
    // emplace keeps the first declaration of a name.
    _entities.emplace(name, iDoctype.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return !_entities.empty();
}

const std::string* VyrPugiEntityTable::Find(std::string_view iName) const {
  if (IsLeftToParser(iName)) return nullptr;
  auto found = _entities.find(iName);
  return found == _entities.end() ? nullptr : &found->second;
}

VyrPugiEntityTable::Reference VyrPugiEntityTable::NextReference(std::string_view iText, std::size_t iPos) const {
  for (std::size_t amp; (amp = iText.find('&', iPos)) != kNone; iPos = amp + 1) {
    std::size_t end = amp + 1;
    while (end < iText.size() && iText[end] != ';' && !EndsName(iText[end])) ++end;
    if (end == iText.size() || iText[end] != ';') continue;
    if (const std::string* value = Find(iText.substr(amp + 1, end - amp - 1))) return {amp, end + 1, value};
  }
  return {};
}

bool VyrPugiEntityTable::ExpandText(std::string_view iText, std::string& ioOut, int iDepth,
                                    std::size_t& ioBudget) const {
  // What a replacement adds is charged to the budget; the document's own
  // text is not.
  auto copy = [&](std::string_view iPart) {
    if (iDepth > 0 && !Charge(iPart.size(), ioBudget)) return false;
    ioOut.append(iPart);
    return true;
  };
  std::size_t pos = 0;
  for (Reference ref = NextReference(iText, pos); ref.start != kNone; ref = NextReference(iText, pos)) {
    if (!copy(iText.substr(pos, ref.start - pos))) return false;
    bool expanded = iDepth < kMaxDepth;
    // Each expansion costs one more byte, so that empty replacements
    // nested to explode are refused too.
    if (expanded && !(Charge(1, ioBudget) && ExpandText(*ref.value, ioOut, iDepth + 1, ioBudget))) return false;
    if (!expanded && !copy(iText.substr(ref.start, ref.end - ref.start))) return false;
    pos = ref.end;
  }
  return copy(iText.substr(pos));
}

bool VyrPugiEntityTable::ExpandAttributeValue(std::string_view iValue, char iQuote, std::string& ioOut,
                                              std::size_t& ioBudget) const {
  std::string replacement;
  std::size_t pos = 0;
  for (Reference ref = NextReference(iValue, pos); ref.start != kNone; ref = NextReference(iValue, pos)) {
    ioOut.append(iValue.substr(pos, ref.start - pos));
    replacement.clear();
    if (!Charge(1, ioBudget) || !ExpandText(*ref.value, replacement, 1, ioBudget)) return false;
    // Markup has no place in an attribute value.
    if (!VYR_CHECK(replacement.find('<') == std::string::npos)) return false;
    // A quote of the replacement is data, not the end of the value.
    for (char c : replacement) {
      if (c == iQuote)
        ioOut.append(iQuote == '"' ? "&quot;" : "&apos;");
      else
        ioOut.push_back(c);
    }
    pos = ref.end;
  }
  ioOut.append(iValue.substr(pos));
  return true;
}

bool VyrPugiEntityTable::Expand(std::string_view iDocument, std::string& oDocument) const {
  oDocument.clear();
  oDocument.reserve(iDocument.size());
  std::size_t budget = kMaxExpansion;
  std::size_t pos = 0;
  while (pos < iDocument.size()) {
    std::size_t open = iDocument.find('<', pos);
    if (!ExpandText(iDocument.substr(pos, open == kNone ? kNone : open - pos), oDocument, 0, budget)) return false;
    if (open == kNone) break;
    char next = open + 1 < iDocument.size() ? iDocument[open + 1] : '\0';
    if (next == '!' || next == '?') {
      std::size_t end = SpecialMarkupEnd(iDocument, open);
      oDocument.append(iDocument.substr(open, end == kNone ? kNone : end - open));
      if (end == kNone) break;
      pos = end;
      continue;
    }
    // A start or end tag: only its quoted attribute values hold references.
    pos = open;
    while (pos < iDocument.size() && iDocument[pos] != '>') {
      char c = iDocument[pos];
      std::size_t close = (c == '"' || c == '\'') ? iDocument.find(c, pos + 1) : kNone;
      if (close == kNone) {
        oDocument.push_back(c);
        ++pos;
        continue;
      }
      oDocument.push_back(c);
      if (!ExpandAttributeValue(iDocument.substr(pos + 1, close - pos - 1), c, oDocument, budget)) return false;
      oDocument.push_back(c);
      pos = close + 1;
    }
    if (pos < iDocument.size()) oDocument.push_back(iDocument[pos++]);
  }
  return true;
}
