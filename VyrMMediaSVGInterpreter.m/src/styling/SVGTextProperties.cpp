#include "styling/SVGTextProperties.h"

#include <cmath>

#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGKeywordTable.h"

namespace {

using Text = VyrPrtTextAttributes;

// First anchor of each group of four; the position inside the group is the
// vertical part of the anchor.
constexpr SVGKeywordTable kAnchorGroups{{{"start", 31}, {"middle", 35}, {"end", 39}}};
constexpr int kFirstAnchor = 31, kLastAnchor = 42, kAnchorsPerGroup = 4;
constexpr int kDefaultAnchorPosition = 1;

constexpr SVGKeywordTable kFontStyles{{{"normal", 26}, {"italic", 29}, {"oblique", 30}}};

constexpr SVGKeywordTable kFontWeights{{
    {"normal", 26}, {"bold", 27}, {"100", 25}, {"200", 25}, {"300", 26},
    {"400", 26},    {"500", 26},  {"600", 27}, {"700", 27}, {"800", 28}, {"900", 28},
}};
// Relative weights: the step from the current weight class.
constexpr SVGKeywordTable kRelativeFontWeights{{{"bolder", 1}, {"lighter", -1}}};
constexpr int kLightestWeight = 25, kHeaviestWeight = 28;

constexpr SVGKeywordTable kWritingModes{{{"lr-tb", 0}, {"rl-tb", 1}, {"tb-rl", 2},
                                         {"lr", 0},    {"rl", 1},    {"tb", 2}}};

constexpr auto kFontSizeKeywords = SVGKeywordList("xx-small", "x-small", "small", "medium", "large", "x-large",
                                                  "xx-large", "larger", "smaller");

template <std::size_t N, class Setter>
bool ApplyKeyword(const SVGKeywordTable<SVGKeywordValue, N>& iTable, std::string_view iValue, Setter&& iSet) {
  const SVGKeywordValue* pRow = iTable.Find(iValue);
  if (!pRow) return false;
  iSet(pRow->value);
  return true;
}

int AnchorPosition(int iAnchor) {
  if (iAnchor < kFirstAnchor || iAnchor > kLastAnchor) return kDefaultAnchorPosition;
  return (iAnchor - kFirstAnchor) % kAnchorsPerGroup;
}

bool IsWeightClass(int iWeight) { return iWeight >= kLightestWeight && iWeight <= kHeaviestWeight; }

}  // namespace

bool SVGApplyTextAnchor(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kAnchorGroups, iValue,
                      [&](int iFirst) { ioText.SetAnchor(iFirst + AnchorPosition(ioText.GetAnchor())); });
}

bool SVGApplyFontStyle(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kFontStyles, iValue, [&](int iStyle) { ioText.SetStyle(iStyle); });
}

bool SVGApplyFontWeight(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  if (ApplyKeyword(kFontWeights, iValue, [&](int iWeight) { ioText.SetWeight(iWeight); })) return true;
  return ApplyKeyword(kRelativeFontWeights, iValue, [&](int iStep) {
    int weight = ioText.GetWeight();
    if (IsWeightClass(weight) && IsWeightClass(weight + iStep)) weight += iStep;
    ioText.SetWeight(weight);
  });
}

bool SVGApplyWritingMode(VyrPrtTextAttributes& ioText, std::string_view iValue) {
  return ApplyKeyword(kWritingModes, iValue, [&](int iMode) { ioText.SetWritingMode(iMode); });
}

bool SVGApplyFontSize(SVGParserContext& ioContext, std::string_view iValue) {
  if (kFontSizeKeywords.Contains(iValue)) return false;
  Text& text = ioContext.currentText;
  if (std::size_t percent = iValue.find('%'); percent != std::string_view::npos) {
    std::string number(iValue);
    number.erase(percent, 1);
    double factor = 0.0;
    if (!MMParsingTools::ParseNumber(number, factor)) return false;
    // Inside a definition the height is unset: the one in force there is the
    // base. A height that overflows is refused like an unreadable one.
    double height = ioContext.TextHeightInForce() * factor * 0.01;
    if (!std::isfinite(height)) return false;
    text.SetHeight(height);
    return true;
  }
  double height = Text::kDefaultHeight;
  if (!iValue.empty() && SVGConvertLength(ioContext, iValue, height) <= 0) height = Text::kDefaultHeight;
  text.SetHeight(height);
  return true;
}

bool SVGApplyLetterSpacing(SVGParserContext& ioContext, std::string_view iValue, int iVertical) {
  if (VyrUnicodeString::Compare(iValue, "inherit") > 0) return false;
  double spacing = 0.0;
  if (SVGConvertDirectionalLength(ioContext, iValue, iVertical, spacing) <= 0) spacing = 0.0;
  ioContext.currentText.SetExtraSpacing(spacing);
  return true;
}

void SVGApplyWritingModeAttributes(SVGParserContext&, const VyrIDOMElement_var&) {}

void SVGApplyTextAttributes(SVGParserContext&, const VyrIDOMElement_var&) {}

void SVGApplyFontAttributes(SVGParserContext&, const VyrIDOMElement_var&) {}
