#include "images/SVGHrefIri.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The scheme before the first ":", or "" when the text has none. A single
// letter is a drive name, not a scheme.
std::string_view SchemeOf(std::string_view iHref) {
  if (iHref.empty() || !IsAsciiLetter(iHref[0])) return {};
  for (std::size_t at = 1; at < iHref.size(); ++at) {
    const char c = iHref[at];
    if (c == ':') return at > 1 ? iHref.substr(0, at) : std::string_view();
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

bool EqualsIgnoringCase(std::string_view iText, std::string_view iLower) {
  if (iText.size() != iLower.size()) return false;
  for (std::size_t i = 0; i < iText.size(); ++i)
    if ((iText[i] >= 'A' && iText[i] <= 'Z' ? iText[i] - 'A' + 'a' : iText[i]) != iLower[i]) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "%HH" escapes; a "%" without two hexadecimal digits stays as it
// is. False when an escape gives a NUL byte, which no file name holds.
bool PercentDecode(std::string_view iText, std::string& oText) {
  oText.clear();
  oText.reserve(iText.size());
  for (std::size_t at = 0; at < iText.size(); ++at) {
    const int high = iText[at] == '%' && at + 2 < iText.size() ? HexValue(iText[at + 1]) : -1;
    const int low = high >= 0 ? HexValue(iText[at + 2]) : -1;
    if (low < 0) {
      oText += iText[at];
      continue;
    }
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return false;
    oText += byte;
    at += 2;
  }
  return true;
}

}  // namespace

bool SVGFileNameOfHref(std::string_view iHref, std::string& oName) {
  std::string_view reference = iHref.substr(0, iHref.find('#'));
  const std::string_view scheme = SchemeOf(reference);
  if (!scheme.empty()) {
    if (!EqualsIgnoringCase(scheme, "file")) return false;
    reference.remove_prefix(scheme.size() + 1);
    if (reference.substr(0, 2) == "//") {
      reference.remove_prefix(2);
      const std::size_t slash = reference.find('/');
      const std::string_view host = reference.substr(0, slash);
      if (!host.empty() && !EqualsIgnoringCase(host, "localhost")) return false;
      if (slash == std::string_view::npos) return false;
      reference.remove_prefix(slash);
    }
  }
  if (reference.empty()) return false;
  return PercentDecode(reference, oName) && !oName.empty();
}
