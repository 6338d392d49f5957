// Colour values: the colour grammar, the ICC colour rule, the table step and
// the "color" property.

#include "styling/SVGColour.h"

#include "VyrMMediaSVGInterpreter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "core/VyrUnicodeString.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGGivenAttribute.h"

namespace {

constexpr std::string_view kIccPrefix = "icc-color(";
constexpr std::string_view kRgbPrefix = "rgb";

/// What one read works with; neither pointer is owned.
struct SVGColourParser {
  VyrPrtColourTable* _pColorTable = nullptr;
  VyrPrtColorProfileManager* _pProfileManager = nullptr;  ///< may be null
};

struct SVGRgb {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
};

// The blanks of the number grammar: space, tab, line feed and carriage
// return, told from the usual byte with one comparison.
bool IsBlank(char iChar) { return MMParsingTools::IsSVGSpace(iChar); }

void RemoveBlanks(VyrUnicodeString& ioText) { std::erase_if(ioText.Str(), IsBlank); }

// The text without its blanks: the text itself when it has none (the usual
// case, which copies nothing), else a copy without them in ioStorage.
std::string_view WithoutBlanks(std::string_view iText, std::string& ioStorage) {
  if (std::ranges::none_of(iText, IsBlank)) return iText;
  ioStorage.assign(iText);
  std::erase_if(ioStorage, IsBlank);
  return ioStorage;
}

unsigned char ClampToByte(unsigned iValue) { return static_cast<unsigned char>(std::min(iValue, 255u)); }

// The value of each byte as a hexadecimal digit in either ASCII case; -1
// for any other byte.
constexpr auto kHexDigitValues = [] {
  std::array<signed char, 256> values{};
  values.fill(-1);
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<signed char>(digit);
  for (int letter = 0; letter < 6; ++letter) {
    values['a' + letter] = static_cast<signed char>(10 + letter);
    values['A' + letter] = static_cast<signed char>(10 + letter);
  }
  return values;
}();

int HexDigitValue(char iChar) { return kHexDigitValues[static_cast<unsigned char>(iChar)]; }

// iDigits: the text after "#", three or six hexadecimal digits; each of
// three stands for itself twice (f80 is ff8800).
bool ReadHexForm(std::string_view iDigits, SVGRgb& oRgb) {
  const bool doubled = iDigits.size() == 3;
  if (!doubled && iDigits.size() != 6) return false;
  unsigned char bytes[3];
  for (std::size_t i = 0; i < 3; ++i) {
    int high = HexDigitValue(iDigits[doubled ? i : 2 * i]);
    int low = HexDigitValue(iDigits[doubled ? i : 2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  oRgb = {bytes[0], bytes[1], bytes[2]};
  return true;
}

// A plain signed number of at most nine digits, which reads the same as an
// integer and as a double and cannot overflow either: the usual component.
bool ReadShortInteger(std::string_view iText, int& oValue) {
  std::string_view digits = iText;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 9) return false;
  int value = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
  }
  oValue = negative ? -value : value;
  return true;
}

// A whole-number component, clamped to 0..iMax. The host conversion wraps
// out-of-range input as the C one does, so the same text read as a double
// tells which end a huge component belongs to (and "1e10" reads as 1 but
// is huge all the same).
bool ReadClampedComponent(std::string_view iText, int iMax, int& oValue) {
  int value = 0;
  if (!ReadShortInteger(iText, value)) {
    const VyrUnicodeString text(iText);
    if (!text.ScanInt(value)) return false;
    double magnitude = 0.0;
    if (text.ScanDouble(magnitude) && std::fabs(magnitude) > static_cast<double>(INT_MAX))
      value = magnitude > 0.0 ? iMax : 0;
  }
  oValue = std::clamp(value, 0, iMax);
  return true;
}

// iArguments: the text after "rgb(", blanks removed. Either all three
// components are percentages or none is.
bool ReadRgbForm(std::string_view iArguments, SVGRgb& oRgb) {
  std::size_t close = iArguments.find(')');
  if (close == std::string_view::npos) return false;
  std::string_view rest = iArguments.substr(0, close);
  std::string_view parts[3];
  for (int i = 0; i < 2; ++i) {
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    parts[i] = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
  }
  parts[2] = rest;

  int percentCount = 0;
  for (std::string_view& part : parts)
    if (!part.empty() && part.back() == '%') {
      part.remove_suffix(1);
      ++percentCount;
    }
  if (percentCount != 0 && percentCount != 3) return false;
  bool percentages = percentCount == 3;

  unsigned char bytes[3];
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    if (!ReadClampedComponent(parts[i], percentages ? 100 : 255, value)) return false;
    bytes[i] = static_cast<unsigned char>(percentages ? value * 255 / 100 : value);
  }
  oRgb = {bytes[0], bytes[1], bytes[2]};
  return true;
}

// iText: "icc-color(name, c1, c2, ...)". Fails when the text is malformed,
// when no profile manager exists or when the manager cannot convert.
bool ReadIccColour(const SVGColourParser& iParser, std::string_view iText, SVGRgb& oRgb) {
  VyrUnicodeString text(iText);
  RemoveBlanks(text);
  text.Remove(0, text.Find("(") + 1);
  std::size_t comma = text.Find(",");
  if (comma == VyrUnicodeString::npos) return false;
  VyrUnicodeString profileName = text.SubString(0, comma);
  text.Remove(0, comma + 1);

  std::vector<float> components;
  auto readComponent = [&](std::size_t iEnd) {
    double value = 0.0;
    if (!text.SubString(0, iEnd).ScanDouble(value)) return false;
    components.push_back(static_cast<float>(value));
    text.Remove(0, iEnd + 1);
    return true;
  };
  for (comma = text.Find(","); comma != VyrUnicodeString::npos && comma > 0; comma = text.Find(","))
    if (!readComponent(comma)) return false;
  std::size_t close = text.Find(")");
  if (close != VyrUnicodeString::npos && close > 0 && !readComponent(close)) return false;

  if (!iParser._pProfileManager) return false;
  unsigned red = 0, green = 0, blue = 0;
  if (iParser._pProfileManager->GetColorInsRGB(profileName, components, red, green, blue) < 0) return false;
  oRgb = {ClampToByte(red), ClampToByte(green), ClampToByte(blue)};
  return true;
}

// The two forms nearly every document writes, read without the general
// reader's passes over the text: "#rgb" or "#rrggbb", and "rgb(r,g,b)" in
// lower case with unsigned integers of at most nine digits and nothing
// around them. Neither can hold a blank or an ICC colour, so the general
// reader reads them alike. False (oRgb untouched) for every other text,
// which is then the general reader's.
bool ReadCommonForm(std::string_view iValue, SVGRgb& oRgb) {
  if (iValue.starts_with('#')) return iValue.size() <= kIccPrefix.size() && ReadHexForm(iValue.substr(1), oRgb);
  constexpr std::string_view kRgbOpen = "rgb(";
  if (!iValue.starts_with(kRgbOpen) || !iValue.ends_with(')')) return false;
  const char* pText = iValue.data() + kRgbOpen.size();
  const char* const pClose = iValue.data() + iValue.size() - 1;
  unsigned char bytes[3];
  for (int i = 0; i < 3; ++i) {
    std::uint32_t value = 0;
    int digits = 0;
    for (; pText != pClose && *pText >= '0' && *pText <= '9'; ++pText) {
      if (++digits > 9) return false;
      value = value * 10 + static_cast<std::uint32_t>(*pText - '0');
    }
    if (digits == 0) return false;
    bytes[i] = ClampToByte(value);
    // Two commas between the components, the closing parenthesis after them.
    if (i < 2 && (pText == pClose || *pText++ != ',')) return false;
  }
  if (pText != pClose) return false;
  oRgb = {bytes[0], bytes[1], bytes[2]};
  return true;
}

int StoreColour(const SVGColourParser& iParser, const SVGRgb& iRgb, std::uint32_t& oIndex) {
  std::uint32_t index = 0;
  if (!iParser._pColorTable->GetColourIndex(iRgb.red, iRgb.green, iRgb.blue, index) &&
      !iParser._pColorTable->AddColour(iRgb.red, iRgb.green, iRgb.blue, index))
    return -1;
  oIndex = index;
  return 1;
}

int ParseColourValue(const SVGColourParser& iParser, std::string_view iValue, std::uint32_t& oIndex) {
  if (!iParser._pColorTable || iValue.empty()) return -1;
  SVGRgb rgb;
  if (ReadCommonForm(iValue, rgb)) return StoreColour(iParser, rgb, oIndex);
  std::string_view value = iValue;

  // An ICC colour needs an sRGB colour before it to fall back on; alone it
  // matches no form below. A text no longer than its opening has none.
  std::size_t iccPosition =
      value.size() > kIccPrefix.size() ? VyrUnicodeString::FindNoCase(value, kIccPrefix) : VyrUnicodeString::npos;
  if (iccPosition != VyrUnicodeString::npos && iccPosition > 0) {
    SVGRgb icc;
    if (ReadIccColour(iParser, value.substr(iccPosition), icc)) return StoreColour(iParser, icc, oIndex);
    value = value.substr(0, iccPosition);
  }
  std::string storage;
  value = WithoutBlanks(value, storage);

  if (value.starts_with('#')) return ReadHexForm(value.substr(1), rgb) ? StoreColour(iParser, rgb, oIndex) : -1;
  // A leading "rgb" is dropped whatever follows it; without a "(" after it
  // the rest is a keyword ("rgbred" is red).
  std::string_view rest = value;
  if (VyrUnicodeString::Compare(rest.substr(0, kRgbPrefix.size()), kRgbPrefix) > 0) rest.remove_prefix(kRgbPrefix.size());
  if (rest.starts_with('(')) return ReadRgbForm(rest.substr(1), rgb) ? StoreColour(iParser, rgb, oIndex) : -1;
  if (const SVGColourKeyword* pKeyword = SVGFindColourKeyword(rest)) {
    rgb = {pKeyword->red, pKeyword->green, pKeyword->blue};
    return StoreColour(iParser, rgb, oIndex);
  }
  return -1;
}

}  // namespace

VyrPrtColourTable* SVGEnsureColourTable(VyrPrtImageElt* iopImageElt) {
  if (!iopImageElt) return nullptr;
  if (VyrPrtColourTable* pExisting = iopImageElt->GetColorTable()) return pExisting;
  VyrSmartPtr<VyrPrtColourTable> table =
      VyrSmartPtr<VyrPrtColourTable>::Adopt(new (std::nothrow) VyrPrtColourTable());
  VyrPrtColourTable* pColorTable = table.Get();
  if (!VYR_CHECK(pColorTable)) return nullptr;
  iopImageElt->SetColorTable(pColorTable);
  std::uint32_t blackColorIndex = 0;
  VYR_CHECK(pColorTable->AddColour(0, 0, 0, blackColorIndex));
  return pColorTable;
}

int SVGReadColour(SVGParserContext& ioContext, std::string_view iValue, std::uint32_t& oIndex) {
  if (iValue.empty() || !ioContext._pImageElt) return -1;
  VyrPrtColourTable* pColorTable = SVGEnsureColourTable(ioContext._pImageElt);
  if (!pColorTable) return -1;
  SVGColourParser parser{pColorTable, ioContext.colorProfileManager.Get()};
  return ParseColourValue(parser, iValue, oIndex);
}

void SVGApplyColourValue(SVGParserContext& ioContext, std::string_view iValue) {
  std::uint32_t index = 0;
  if (SVGReadColour(ioContext, iValue, index) < 0) return;
  ioContext.strokeCurrentColorIndex = index;
  ioContext.fillCurrentColorIndex = index;
}

void SVGApplyColourAttribute(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement) {
  if (!VYR_CHECK(ispXMLElement)) return;
  std::string_view value;
  if (SVGReadGivenAttribute(ispXMLElement, "color", value)) SVGApplyColourValue(ioContext, value);
}

bool VyrFindSVGColourKeyword(std::string_view iName, unsigned char oRGB[3]) {
  const SVGColourKeyword* pKeyword = SVGFindColourKeyword(iName);
  if (!pKeyword) return false;
  oRGB[0] = pKeyword->red;
  oRGB[1] = pKeyword->green;
  oRGB[2] = pKeyword->blue;
  return true;
}
