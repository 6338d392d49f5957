// The ICC pass: the colour-profile definition, the walk over the tree and
// the rewriting of colour values and style texts.

#include "VyrICCinSVGHelper.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/VyrCheck.h"
#include "icc/SVGIccImport.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"

VYR_DEFINE_CLASS(VyrICCinSVGHelper, VyrBaseUnknown)

namespace {

constexpr std::array<std::string_view, 5> kColourNames = {"fill", "stroke", "stop-color", "flood-color",
                                                          "lighting-color"};

bool IsColourName(std::string_view iName) {
  return std::ranges::any_of(kColourNames, [iName](std::string_view iKnown) {
    return VyrUnicodeString::Compare(iName, iKnown) > 0;
  });
}

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

// Shortens the view without copying, so the result lives only as long as the text behind iText.
std::string_view TrimSpaces(std::string_view iText) {
  while (!iText.empty() && iText.front() == ' ') iText.remove_prefix(1);
  while (!iText.empty() && iText.back() == ' ') iText.remove_suffix(1);
  return iText;
}

// The attribute value escaped: any text stays the one value it was.
void AppendEscaped(std::string& ioText, std::string_view iValue) {
  for (char c : iValue) {
    switch (c) {
      case '&': ioText += "&amp;"; break;
      case '<': ioText += "&lt;"; break;
      case '>': ioText += "&gt;"; break;
      case '"': ioText += "&quot;"; break;
      // Kept as references: a parser turns them into blanks otherwise.
      case '\t': ioText += "&#9;"; break;
      case '\n': ioText += "&#10;"; break;
      case '\r': ioText += "&#13;"; break;
      default: ioText += c;
    }
  }
}

// Whole decimal digits of at most nine, which cannot overflow.
bool ReadDigits(std::string_view iText, unsigned& oValue) {
  // Signs, decimal points and an empty part are refused, and oValue is written only on success.
  if (iText.empty() || iText.size() > 9) return false;
  unsigned value = 0;
  for (char digit : iText) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  oValue = value;
  return true;
}

// Three digits are first doubled to the six-digit form, so "f80" becomes "ff8800" and gives 255,
// 136, 0. Other lengths are refused.
bool ReadHexDigits(std::string_view iDigits, std::array<unsigned, 3>& oRgb) {
  std::string digits;
  if (iDigits.size() == 3) {
    for (char c : iDigits) digits.append(2, c);
  } else if (iDigits.size() == 6) {
    digits = iDigits;
  } else {
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    unsigned value = 0;
    const char* pFirst = digits.data() + 2 * i;
    const auto [pEnd, error] = std::from_chars(pFirst, pFirst + 2, value, 16);
    // from_chars stops without an error at the first character that is no hex digit, so "1g" would
    // read as 1. Comparing pEnd makes sure both characters were used.
    if (error != std::errc() || pEnd != pFirst + 2) return false;
    oRgb[i] = value;
  }
  return true;
}

// iArguments: the text after "rgb(". Percentages when a "%" follows the
// first character; the text must end at the ")".
bool ReadRgbArguments(std::string_view iArguments, std::array<unsigned, 3>& oRgb) {
  if (iArguments.empty() || iArguments.back() != ')') return false;
  iArguments.remove_suffix(1);
  // One percent sign sets the unit for all three parts: "100%,0,0)" is refused at its second part,
  // which lacks the sign.
  const bool percentages = iArguments.find('%', 1) != std::string_view::npos;
  for (std::size_t i = 0; i < 3; ++i) {
    // The last part runs to the end of the text, so a fourth value leaves a comma inside it and
    // ReadDigits refuses it.
    const std::size_t end = i < 2 ? iArguments.find(',') : iArguments.size();
    if (end == std::string_view::npos) return false;
    std::string_view part = iArguments.substr(0, end);
    if (percentages) {
      if (part.empty() || part.back() != '%') return false;
      part.remove_suffix(1);
    }
    unsigned value = 0;
    if (!ReadDigits(part, value)) return false;
    // Integer division rounds down: 50% gives 50 * 255 / 100 = 127.
    oRgb[i] = percentages ? value * 255 / 100 : value;
    // After the last part end + 1 lies past the text, and remove_prefix must not be given more
    // than the size.
    iArguments.remove_prefix(std::min(iArguments.size(), end + 1));
  }
  return true;
}

std::string FormatComponent(unsigned iComponent) {
  const float share = static_cast<float>(iComponent) * 100.0f / 255.0f;
  const double value = std::floor(static_cast<double>(share) + 0.5) / 100.0;
  char buffer[32];
  // to_chars writes a "." whatever the locale, so the comma stays free to separate the components
  // of the icc-color.
  const auto [pEnd, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(buffer, pEnd) : std::string("0.00");
}

// Rewrites one attribute when it holds a value iRewrite accepts.
template <class Rewrite>
void RewriteAttribute(const VyrIDOMElement_var& ispElement, std::string_view iName, Rewrite&& iRewrite) {
  // A missing or empty attribute never reaches iRewrite, and a negative answer from it leaves the
  // attribute untouched.
  VyrUnicodeString value;
  if (ispElement->getAttribute(iName, value) < 0 || value.IsEmpty()) return;
  VyrUnicodeString rewritten;
  if (iRewrite(value, rewritten) >= 0) ispElement->setAttribute(iName, rewritten.View());
}

// The child elements of ispElement, in document order.
std::vector<VyrIDOMElement_var> ChildElements(const VyrIDOMElement_var& ispElement) {
  // Nodes that are not elements fail the cast and are left out. When the node list cannot be read
  // the result is empty, and BrowseTree treats the element as a leaf.
  std::vector<VyrIDOMElement_var> children;
  VyrIDOMNodeList_var list;
  std::int32_t count = 0;
  if (ispElement->getChildNodes(list) < 0 || !list || list->getLength(count) < 0) return children;
  for (std::int32_t i = 0; i < count; ++i) {
    VyrIDOMNode_var node;
    if (list->item(i, node) < 0) continue;
    VyrIDOMElement_var child = VyrCastTo<VyrIDOMElement>(node);
    if (child) children.push_back(std::move(child));
  }
  return children;
}

bool IsPlainNameByte(unsigned char iByte) {
  return (iByte >= 'a' && iByte <= 'z') || (iByte >= 'A' && iByte <= 'Z') || (iByte >= '0' && iByte <= '9') ||
         iByte == '-';
}

// The profile's name in the document: the file name without its folders,
// up to its first "." that does not begin it, with every byte but ASCII
// letters, digits and "-" written as "_" and two hexadecimal digits. The
// name then survives the XML attribute and the colour syntax (which drops
// blanks and splits at commas), and two file names never give one name.
// False when nothing is left.
bool ProfileIdentifier(std::string_view iFile, std::string& oName) {
  std::string_view base = iFile.substr(iFile.rfind('/') == std::string_view::npos ? 0 : iFile.rfind('/') + 1);
  std::size_t start = 0;
  while (start < base.size() && base[start] == '.') ++start;
  base = base.substr(0, base.find('.', start));
  static constexpr char kHex[] = "0123456789ABCDEF";
  oName.clear();
  for (const unsigned char c : base) {
    if (IsPlainNameByte(c)) {
      oName += static_cast<char>(c);
    } else {
      oName += '_';
      oName += kHex[c >> 4];
      oName += kHex[c & 0xF];
    }
  }
  return !oName.empty();
}

// Whether the location can stand in an XML 1.0 attribute: UTF-8 without
// control characters other than tab, line feed and carriage return.
bool WritableLocation(std::string_view iLocation) {
  if (VyrUnicodeString::ValidUTF8Prefix(iLocation.data(), iLocation.size()) != iLocation.size()) return false;
  return std::ranges::none_of(iLocation, [](char iChar) {
    const auto byte = static_cast<unsigned char>(iChar);
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
  });
}

}  // namespace

void VyrICCinSVGHelper::Run(const VyrIDOMElement_var& ispRoot, const VyrUnicodeString& iProfileFile) {
  if (!VYR_CHECK(ispRoot) || !VYR_CHECK(!iProfileFile.IsEmpty())) return;
  const std::string_view file = iProfileFile.View();
  const bool bare = file.find('/') == std::string_view::npos;
  std::string identifier;
  if (!ProfileIdentifier(file, identifier) || !WritableLocation(file)) {
    VYR_REPORT("the profile file name can be written into the document");
    return;
  }
  const VyrUnicodeString name(identifier);
  const VyrUnicodeString location = bare ? VyrUnicodeString("./") + file : iProfileFile;

  VyrIDOMElement_var defs;
  if (CreateDefsNodeWithColorProfile(name, location, defs) >= 0 && defs) SVGIccInsertFirst(ispRoot, defs);
  VyrIDOMElement_var root = ispRoot;
  BrowseTree(root, name);
}

void VyrICCinSVGHelper::BrowseTree(VyrIDOMElement_var& iosElement, VyrUnicodeString iProfileName) {
  if (!iosElement) return;
  // An explicit stack: a document nested a million deep must not exhaust
  // the call stack. Each frame rewrites its element after its children.
  struct Frame {
    VyrIDOMElement_var element;
    std::vector<VyrIDOMElement_var> children;
    // Index of the next child to visit; the frame is finished once it reaches the number of
    // children.
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({iosElement, ChildElements(iosElement)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.children.size()) {
      VyrIDOMElement_var child = top.children[top.next++];
      std::vector<VyrIDOMElement_var> grandChildren = ChildElements(child);
      // push_back may move the frames and leave top dangling, so top is not used after it; the
      // next round fetches it again.
      stack.push_back({std::move(child), std::move(grandChildren)});
      continue;
    }
    // The element is taken out first because pop_back destroys the frame that holds it.
    const VyrIDOMElement_var element = std::move(top.element);
    stack.pop_back();
    if (stack.empty()) break;  // the element the walk began at keeps its own values
    for (std::string_view name : kColourNames)
      RewriteAttribute(element, name, [&](const VyrUnicodeString& iValue, VyrUnicodeString& oValue) {
        return GetNewColorValue(iValue, iProfileName, oValue);
      });
    RewriteAttribute(element, "style", [&](const VyrUnicodeString& iValue, VyrUnicodeString& oValue) {
      return UpdateStyleValue(iValue, iProfileName, oValue);
    });
  }
}

// Builds the definition as text and lets the parser make the nodes. The result belongs to the
// document the parser made, which is why Run has it copied by SVGIccInsertFirst. osDefs is set
// only when parsing succeeded and gave an element.
VyrDOMStatus VyrICCinSVGHelper::CreateDefsNodeWithColorProfile(const VyrUnicodeString& iName,
                                                               const VyrUnicodeString& iLocation,
                                                               VyrIDOMElement_var& osDefs) {
  std::string text = "<defs>\n\t\t<color-profile name=\"";
  AppendEscaped(text, iName.View());
  text += "\" local=\"";
  AppendEscaped(text, iLocation.View());
  text += "\"/>\n\t</defs>";
  VyrIDOMElement_var element;
  const VyrDOMStatus status = MMParsingTools::BuildParser(VyrUnicodeString(text), "SVG", element);
  if (status >= 0 && element) osDefs = element;
  return status;
}

// Keeps the colour as written and appends its profile form: "#f80" with the profile "p" becomes
// "#f80 icc-color(p,1.00,0.53,0.00)". A value that already carries an icc-color does not read as a
// colour, so it is not extended twice. On failure oNewValue is left alone.
int VyrICCinSVGHelper::GetNewColorValue(const VyrUnicodeString& iValue, const VyrUnicodeString& iProfileName,
                                        VyrUnicodeString& oNewValue) {
  // ParseColorString strips the blanks from the text it is given, so it gets a copy and the
  // original spelling goes into the result.
  VyrUnicodeString copy = iValue;
  unsigned red = 0, green = 0, blue = 0;
  const int result = ParseColorString(copy, red, green, blue);
  if (result < 0) return result;
  VyrUnicodeString value = iValue;
  value += " icc-color(";
  value += iProfileName.View();
  for (unsigned component : {red, green, blue}) {
    value += ",";
    value += FormatComponent(component);
  }
  value += ")";
  oNewValue = std::move(value);
  return 1;
}

// Reads "#" with hex digits, "rgb(...)" or a colour keyword. Blanks are erased from ioValue first,
// even when the reading then fails, so the readers need not allow for them. The three components
// are written only on success.
int VyrICCinSVGHelper::ParseColorString(VyrUnicodeString& ioValue, unsigned& oRed, unsigned& oGreen,
                                        unsigned& oBlue) {
  std::erase_if(ioValue.Str(), IsBlank);
  std::string_view text = ioValue.View();
  if (text.empty()) return -1;
  std::array<unsigned, 3> rgb{};
  bool read = false;
  if (text.front() == '#') {
    read = ReadHexDigits(text.substr(1), rgb);
  } else {
    std::string_view rest = text;
    // The "rgb" is optional, so "(1,2,3)" reads as well. The keyword lookup uses the whole text,
    // not what is left after this prefix.
    if (rest.starts_with("rgb")) rest.remove_prefix(3);
    if (rest.starts_with("(")) {
      read = ReadRgbArguments(rest.substr(1), rgb);
    } else if (const SVGColourKeyword* pKeyword = SVGFindColourKeyword(text)) {
      rgb = {pKeyword->red, pKeyword->green, pKeyword->blue};
      read = true;
    }
  }
  if (!read) return -1;
  oRed = rgb[0];
  oGreen = rgb[1];
  oBlue = rgb[2];
  return 1;
}

// Takes the style apart at each ";", extends the colours and joins the declarations again without
// empty ones or the spaces around names and values. With the profile "p", "fill : #f00 ; ;opacity:
// 1" becomes "fill:#f00 icc-color(p,1.00,0.00,0.00);opacity:1".
int VyrICCinSVGHelper::UpdateStyleValue(const VyrUnicodeString& iStyle, const VyrUnicodeString& iProfileName,
                                        VyrUnicodeString& oStyle) {
  int result = 1;
  bool rewritten = false;
  std::string output;
  std::string_view rest = iStyle.View();
  while (!rest.empty()) {
    // Without a further ";" find gives npos, the largest value, so min makes the last declaration
    // run to the end.
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view declaration = TrimSpaces(rest.substr(0, end));
    rest.remove_prefix(std::min(rest.size(), end + 1));
    if (declaration.empty()) continue;
    const std::size_t colon = declaration.find(':');
    std::string text(declaration);
    if (colon != std::string_view::npos) {
      const std::string_view name = TrimSpaces(declaration.substr(0, colon));
      VyrUnicodeString value(TrimSpaces(declaration.substr(colon + 1)));
      // "none" is passed over here so that it cannot turn the result negative.
      if (IsColourName(name) && value.View() != "none") {
        // The value is both input and output. This works because GetNewColorValue builds its
        // result apart and assigns it last; after a failure the value still holds the old text.
        if (GetNewColorValue(value, iProfileName, value) < 0) result = -1;
        else rewritten = true;
      }
      text = std::string(name) + ":" + value.Str();
    }
    if (!output.empty()) output += ';';
    output += text;
  }
  // A style without a colour to rewrite is written back as it was.
  oStyle = rewritten ? VyrUnicodeString(output) : iStyle;
  // One colour that does not read makes this -1 even if others were extended, and RewriteAttribute
  // then leaves the whole style attribute as it was.
  return result;
}
