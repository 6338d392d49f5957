#include "VyrPugiEntities.h"

#include <charconv>
#include <cstdint>

#include "../../core/VyrUnicodeString.h"

namespace {

// Bounds that stop entities which expand to each other exponentially: a
// nesting depth and the bytes all entity references of a document may give.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxExpansion = std::size_t(1) << 22;

bool IsXmlSpace(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

std::size_t SkipSpaces(std::string_view iText, std::size_t iPos) {
  while (iPos < iText.size() && IsXmlSpace(iText[iPos])) ++iPos;
  return iPos;
}

// "#60" or "#x3C" (without '&' and ';'); false for text that is no valid
// character reference, which then stays as written.
bool DecodeCharacterReference(std::string_view iBody, std::string& ioText) {
  if (iBody.size() < 2 || iBody[0] != '#') return false;
  bool hex = iBody[1] == 'x';
  std::string_view digits = iBody.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  VyrUnicodeString::AppendCodePoint(ioText, code);
  return true;
}

constexpr std::pair<std::string_view, char> kPredefined[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};

}  // namespace

bool VyrPugiEntityTable::Read(std::string_view iDoctype) {
  constexpr std::string_view kDeclaration = "<!ENTITY";
  std::size_t pos = 0;
  while ((pos = iDoctype.find('<', pos)) != std::string_view::npos) {
    // Comments may quote declarations that are not there.
    if (iDoctype.substr(pos, 4) == "<!--") {
      std::size_t close = iDoctype.find("-->", pos + 4);
      if (close == std::string_view::npos) break;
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
    if (close == std::string_view::npos) break;
    // The first declaration of a name is the binding one.
    if (!Find(name)) _entities.emplace_back(name, iDoctype.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return !_entities.empty();
}

const std::string* VyrPugiEntityTable::Find(std::string_view iName) const {
  for (const auto& [name, value] : _entities)
    if (name == iName) return &value;
  return nullptr;
}

bool VyrPugiEntityTable::Decode(std::string_view iText, std::string& oText) const {
  oText.clear();
  return DecodeInto(iText, oText, 0);
}

bool VyrPugiEntityTable::DecodeInto(std::string_view iText, std::string& ioText, int iDepth) const {
  std::size_t pos = 0;
  while (pos < iText.size()) {
    std::size_t amp = iText.find('&', pos);
    ioText.append(iText.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos));
    if (amp == std::string_view::npos) break;
    std::size_t semicolon = iText.find(';', amp + 1);
    if (semicolon == std::string_view::npos) {
      ioText.append(iText.substr(amp));
      break;
    }
    std::string_view body = iText.substr(amp + 1, semicolon - amp - 1);
    pos = semicolon + 1;
    bool decoded = DecodeCharacterReference(body, ioText);
    for (const auto& [name, character] : kPredefined) {
      if (decoded) break;
      if (body == name) {
        ioText.push_back(character);
        decoded = true;
      }
    }
    if (!decoded) {
      const std::string* value = Find(body);
      if (value && iDepth < kMaxDepth) {
        std::size_t before = ioText.size();
        if (!DecodeInto(*value, ioText, iDepth + 1)) return false;
        if (iDepth == 0) _expandedBytes += ioText.size() - before;
        decoded = true;
      }
    }
    if (!decoded) {
      // Unknown reference: keep the '&' and read on after it.
      ioText.push_back('&');
      pos = amp + 1;
    }
    if (ioText.size() > kMaxExpansion || _expandedBytes > kMaxExpansion) return false;
  }
  return true;
}
