#include "core/SVGLengths.h"

#include <array>
#include <cmath>

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "parsing/MMParsingTools.h"

namespace {

constexpr double kUserUnitsPerMillimetre = 3.5433070866141736;  // 90 / 25.4

enum class Unit { Pt, Pc, Cm, Mm, In, Percent, Em, Ex, None };

struct UnitName {
  std::string_view text;
  Unit unit;
};

// Searched in this order; the first one found past the start is the unit.
constexpr UnitName kUnits[] = {{"pt", Unit::Pt}, {"pc", Unit::Pc},      {"cm", Unit::Cm}, {"mm", Unit::Mm},
                               {"in", Unit::In}, {"%", Unit::Percent}, {"em", Unit::Em}, {"ex", Unit::Ex}};

double DiagonalPercentBase(const SVGParserContext& iContext) {
  return std::sqrt((iContext.viewportWidth * iContext.viewportWidth +
                    iContext.viewportHeight * iContext.viewportHeight) * 0.5);
}

double ToUserUnits(const SVGParserContext& iContext, Unit iUnit, double iNumber) {
  switch (iUnit) {
    case Unit::Pt: return iNumber / 72.0 * 90.0;
    case Unit::Pc: return iNumber * 12.0 / 72.0 * 90.0;
    case Unit::Cm: return iNumber * 10.0 * kUserUnitsPerMillimetre;
    case Unit::Mm: return iNumber * kUserUnitsPerMillimetre;
    case Unit::In: return iNumber * 90.0;
    case Unit::Percent: return DiagonalPercentBase(iContext) * iNumber * 0.01;
    case Unit::Em: return iContext.TextHeightInForce() * iNumber;
    // The x-height is taken as half the em height.
    case Unit::Ex: return iContext.TextHeightInForce() * 0.5 * iNumber;
    case Unit::None: break;
  }
  return iNumber;
}

// The bytes that start a unit name, one flag per byte value.
constexpr auto kUnitStarts = [] {
  std::array<bool, 256> starts{};
  for (const UnitName& unit : kUnits) starts[static_cast<unsigned char>(unit.text[0])] = true;
  return starts;
}();

// Whether the text holds a byte that starts a unit name ("%" among them):
// a text without one that is no plain number is no length either.
bool MayHoldUnit(std::string_view iText) {
  for (char c : iText)
    if (kUnitStarts[static_cast<unsigned char>(c)]) return true;
  return false;
}

// Reads an attribute for the readers: -1 and a report when the element is
// missing or the read fails (the report is left out when iReport is false).
// Inline: most reads are of an absent attribute, which the DOM answers in
// a few instructions.
[[gnu::always_inline]] inline int ReadAttributeText(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName,
                                                   std::string_view& oText, bool iReport) {
  if (!ispXMLElement) {
    VYR_REPORT("ispXMLElement");
    return -1;
  }
  VyrDOMStatus hr = ispXMLElement->getAttributeView(iName, oText);
  if (hr < 0) {
    if (iReport) VYR_REPORT("SUCCEEDED(hr)");
    return -1;
  }
  return 1;
}

// A length that overflowed to infinity (or was NaN) is no length: it is
// refused like an unreadable number and never stored.
int StoreFinite(double iValue, double& oValue) {
  if (!std::isfinite(iValue)) return 0;
  oValue = iValue;
  return 1;
}

// The number before a "%": 1 and the percentage of iBase, 0 when unreadable,
// -1 for a "%" at the very start; 2 when the text holds no "%".
int ConvertPercentOf(std::string_view iText, double iBase, double& oValue) {
  std::size_t percent = iText.find('%');
  if (percent == std::string_view::npos) return 2;
  if (percent == 0) return -1;
  double number = 0.0;
  if (!MMParsingTools::ParseNumber(iText.substr(0, percent), number)) return 0;
  return StoreFinite(iBase * number * 0.01, oValue);
}

// The start every converter shares. Most lengths are plain numbers: when
// the whole text reads as one it is in user units, with no search for "%"
// or a unit. Such a text holds no unit name (a number's letters are an
// exponent's "e" and a "px" suffix), so that search would find none and
// read the same number. True with the result when that settles it: -1 for
// an empty text, the number's result, or 0 for a text that is no number and
// holds no byte starting a unit; false when the units are to be searched.
[[gnu::always_inline]] inline bool ConvertWithoutUnit(std::string_view iText, double& oValue, int& oResult) {
  oResult = -1;
  if (iText.empty()) return true;
  double number = 0.0;
  if (MMParsingTools::ParseNumber(iText, number)) {
    oResult = StoreFinite(number, oValue);
    return true;
  }
  oResult = 0;
  return !MayHoldUnit(iText);
}

}  // namespace

int SVGConvertLength(const SVGParserContext& iContext, std::string_view iText, double& oValue) {
  int result = 0;
  if (ConvertWithoutUnit(iText, oValue, result)) return result;
  Unit unit = Unit::None;
  std::size_t unitPosition = iText.size();
  for (const UnitName& candidate : kUnits) {
    std::size_t position = iText.find(candidate.text);
    if (position == 0) return -1;
    if (position != std::string_view::npos) {
      unit = candidate.unit;
      unitPosition = position;
      break;
    }
  }
  double number = 0.0;
  if (!MMParsingTools::ParseNumber(iText.substr(0, unitPosition), number)) return 0;
  return StoreFinite(ToUserUnits(iContext, unit, number), oValue);
}

int SVGConvertDirectionalLength(const SVGParserContext& iContext, std::string_view iText, int iVertical,
                                double& oValue) {
  int result = 0;
  if (ConvertWithoutUnit(iText, oValue, result)) return result;
  double base = iVertical ? iContext.viewportHeight : iContext.viewportWidth;
  result = ConvertPercentOf(iText, base, oValue);
  return result == 2 ? SVGConvertLength(iContext, iText, oValue) : result;
}

int SVGConvertLengthAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              VyrDOMStatus iStatus, std::string_view iText, int iVertical, double& oValue) {
  if (!ispXMLElement) {
    VYR_REPORT("ispXMLElement");
    return -1;
  }
  if (iStatus < 0) {
    VYR_REPORT("SUCCEEDED(hr)");
    return -1;
  }
  return iVertical < 0 ? SVGConvertLength(iContext, iText, oValue)
                       : SVGConvertDirectionalLength(iContext, iText, iVertical, oValue);
}

int SVGReadPlainNumberAttribute(const SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                                const VyrDOMName& iName, double& oValue) {
  std::string_view text;
  if (ReadAttributeText(ispXMLElement, iName, text, true) < 0) return -1;
  double number = 0.0;
  if (!MMParsingTools::ParseNumber(text, number)) return 0;
  return StoreFinite(number, oValue);
}

int SVGReadVerticalCoordinate(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                              const VyrDOMName& iName, double& oValue) {
  std::string_view text;
  if (!ispXMLElement) {
    VYR_REPORT("ispXMLElement");
    return -1;
  }
  int result = ReadAttributeText(ispXMLElement, iName, text, false);
  if (result >= 0 && !ConvertWithoutUnit(text, oValue, result)) {
    // Only a "%" after a readable number makes a percentage ("5in%" is a
    // length in inches); everything else is the converter's, and a value
    // that cannot be read keeps the caller's y, which is turned below like
    // any other.
    result = ConvertPercentOf(text, iContext.viewportHeight, oValue);
    if (result != 1) result = SVGConvertLength(iContext, text, oValue);
  }
  if (iContext.clockwiseRef) oValue = iContext.viewportHeight - oValue;
  return result;
}

bool SVGConvertFraction(const SVGParserContext& iContext, std::string_view iText, double& oValue) {
  double number = 0.0;
  if (iText.ends_with('%')) {
    if (!MMParsingTools::ParseNumber(iText.substr(0, iText.size() - 1), number) || !std::isfinite(number)) return false;
    oValue = number * 0.01;
    return true;
  }
  if (SVGConvertLength(iContext, iText, number) <= 0 || !std::isfinite(number)) return false;
  oValue = number;
  return true;
}
