// Transform lists and the transform attribute step.

#include "geometry/VyrPrintSVGTransformParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "math/VyrMath.h"
#include "parsing/MMParsingTools.h"

namespace {

enum SVGTransformItemType : int {
  SVG_TRANSFORM_MATRIX,
  SVG_TRANSFORM_TRANSLATE,
  SVG_TRANSFORM_SCALE,
  SVG_TRANSFORM_ROTATE,
  SVG_TRANSFORM_SKEWX,
  SVG_TRANSFORM_SKEWY,
};

struct SVGTransformKeyword {
  std::string_view name;
  SVGTransformItemType type;
};

constexpr std::array<SVGTransformKeyword, 6> kTransformKeywords = {{
    {"matrix", SVG_TRANSFORM_MATRIX},
    {"translate", SVG_TRANSFORM_TRANSLATE},
    {"scale", SVG_TRANSFORM_SCALE},
    {"rotate", SVG_TRANSFORM_ROTATE},
    {"skewX", SVG_TRANSFORM_SKEWX},
    {"skewY", SVG_TRANSFORM_SKEWY},
}};

/// Elements whose transform is led by an attribute of their own: without
/// that attribute they take no transform from this step at all.
struct SVGLeadTransformRule {
  std::string_view className;
  std::string_view leadAttribute;
  bool startsEmpty;  ///< the element's bundle is emptied before the lead list
};

constexpr std::array<SVGLeadTransformRule, 3> kLeadTransformRules = {{
    {"VyrPrtPatternElt", "patternTransform", false},
    {"VyrPrtLinearGradientElt", "gradientTransform", true},
    {"VyrPrtRadialGradientElt", "gradientTransform", true},
}};

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

std::string_view TrimBlanks(std::string_view iText) {
  while (!iText.empty() && IsBlank(iText.front())) iText.remove_prefix(1);
  while (!iText.empty() && IsBlank(iText.back())) iText.remove_suffix(1);
  return iText;
}

const SVGTransformKeyword* FindTransformKeyword(std::string_view iName) {
  VyrUnicodeString name(iName);
  for (const SVGTransformKeyword& keyword : kTransformKeywords)
    if (name.Compare(keyword.name) > 0) return &keyword;
  return nullptr;
}

// Every item begins where a keyword occurs; text before the first one is
// not part of any item.
std::vector<std::size_t> FindItemStarts(const VyrUnicodeString& iText) {
  std::vector<std::size_t> starts;
  for (const SVGTransformKeyword& keyword : kTransformKeywords)
    for (std::size_t at = iText.FindNoCase(keyword.name); at != VyrUnicodeString::npos;
         at = iText.FindNoCase(keyword.name, at + keyword.name.size()))
      starts.push_back(at);
  std::sort(starts.begin(), starts.end());
  return starts;
}

// Numbers separated by blanks or commas; a token that is not a number is
// dropped.
std::vector<double> ReadNumberList(std::string_view iArguments) {
  std::vector<double> values;
  std::size_t at = 0;
  while (at < iArguments.size()) {
    auto isSeparator = [](char iChar) { return iChar == ',' || IsBlank(iChar); };
    while (at < iArguments.size() && isSeparator(iArguments[at])) ++at;
    std::size_t end = at;
    while (end < iArguments.size() && !isSeparator(iArguments[end])) ++end;
    double value = 0.0;
    if (end > at && MMParsingTools::ParseNumber(iArguments.substr(at, end - at), value)) values.push_back(value);
    at = end;
  }
  return values;
}

// Beyond the range of a float the conversion has no defined value: an
// infinity stands for it, and the list holding it is refused.
float DegreesToRadians(double iDegrees) {
  const double radians = iDegrees * VyrDegreeToRadian;
  if (!(std::fabs(radians) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  return static_cast<float>(radians);
}

// True when the steps compose to a finite map. Readable numbers can still
// multiply past the range of a double (scale(1e308) translate(1e308)); the
// model must not hold such a transform.
bool ComposesToFiniteMap(const VyrPrtTransformAttributes& iTransform) {
  const VyrMath3x3Matrix matrix = iTransform.GetMatrix();
  for (const auto& row : matrix.a)
    for (double coefficient : row)
      if (!std::isfinite(coefficient)) return false;
  return true;
}

void AppendItem(SVGTransformItemType iType, std::string_view iArguments, VyrPrtTransformAttributes& ioTransform) {
  if (iType == SVG_TRANSFORM_SKEWX || iType == SVG_TRANSFORM_SKEWY) {
    double angle = 0.0;
    if (!MMParsingTools::ParseNumber(iArguments, angle)) return;
    if (iType == SVG_TRANSFORM_SKEWX)
      ioTransform.AddSkewX(DegreesToRadians(angle));
    else
      ioTransform.AddSkewY(DegreesToRadians(angle));
    return;
  }

  const std::vector<double> values = ReadNumberList(iArguments);
  auto value = [&values](std::size_t iPosition, double iDefault) {
    return iPosition <= values.size() ? values[iPosition - 1] : iDefault;
  };
  switch (iType) {
    case SVG_TRANSFORM_MATRIX:
      ioTransform.AddTranslation(VyrMathVector2D(value(5, 0.0), value(6, 0.0)));
      ioTransform.AddMatrix(VyrMath2x2Matrix(value(1, 1.0), value(3, 0.0), value(2, 0.0), value(4, 1.0)));
      break;
    case SVG_TRANSFORM_TRANSLATE:
      ioTransform.AddTranslation(VyrMathVector2D(value(1, 0.0), value(2, 0.0)));
      break;
    case SVG_TRANSFORM_SCALE:
      ioTransform.AddScaleX(value(1, 1.0));
      ioTransform.AddScaleY(value(2, value(1, 1.0)));
      break;
    case SVG_TRANSFORM_ROTATE:
      if (values.empty()) break;
      // A lone second value names no centre and is ignored.
      if (values.size() >= 3) {
        ioTransform.AddTranslation(VyrMathVector2D(values[1], values[2]));
        ioTransform.AddRotation(DegreesToRadians(values[0]));
        ioTransform.AddTranslation(VyrMathVector2D(-values[1], -values[2]));
      } else {
        ioTransform.AddRotation(DegreesToRadians(values[0]));
      }
      break;
    default:
      break;
  }
}

// One item: its name runs up to "(", its arguments up to the next ")" (or
// the end of the item when none closes them).
void AppendItemText(std::string_view iItem, VyrPrtTransformAttributes& ioTransform) {
  std::size_t open = iItem.find('(');
  if (open == std::string_view::npos) return;
  const SVGTransformKeyword* pKeyword = FindTransformKeyword(TrimBlanks(iItem.substr(0, open)));
  if (!pKeyword) return;
  std::string_view arguments = iItem.substr(open + 1);
  arguments = arguments.substr(0, arguments.find(')'));
  if (arguments.empty()) return;
  AppendItem(pKeyword->type, arguments, ioTransform);
}

bool ReadTransformText(const VyrIDOMElement_var& ispXMLElement, std::string_view iName, VyrUnicodeString& oText) {
  return ispXMLElement && ispXMLElement->getAttribute(iName, oText) >= 0 && !oText.IsEmpty();
}

void ParseTransformText(const SVGParserContext& iContext, VyrUnicodeString iText,
                        VyrPrtGraphicPrimitiveElt* iopGPElt) {
  VyrPrintSVGTransformParser parser;
  parser.SetViewportSize(iContext.viewportWidth, iContext.viewportHeight);
  parser.SetFlip(iContext.clockwiseRef);
  parser.Parse(std::move(iText), iopGPElt);
}

void ApplyTransformAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                             std::string_view iName, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  VyrUnicodeString text;
  if (ReadTransformText(ispXMLElement, iName, text)) ParseTransformText(iContext, std::move(text), iopGPElt);
}

}  // namespace

int VyrPrintSVGTransformParser::SetViewportSize(double iWidth, double iHeight) {
  _viewportWidth = iWidth;
  _viewportHeight = iHeight;
  return 1;
}

int VyrPrintSVGTransformParser::Parse(VyrUnicodeString iText, VyrPrtGraphicPrimitiveElt* ipGPElt) const {
  if (!VYR_CHECK(ipGPElt)) return -1;
  if (iText.IsEmpty()) return -1;

  VyrPrtTransformAttributes transform = ipGPElt->GetTransformAttributes();
  // The y flip maps y to height - y and is its own inverse.
  auto appendFlip = [&] {
    if (!_flip) return;
    transform.AddTranslation(VyrMathVector2D(0.0, _viewportHeight));
    transform.AddScaleY(-1.0);
  };

  appendFlip();
  const std::vector<std::size_t> starts = FindItemStarts(iText);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t end = i + 1 < starts.size() ? starts[i + 1] : iText.GetLength();
    AppendItemText(iText.View().substr(starts[i], end - starts[i]), transform);
  }
  appendFlip();

  // An overflowing list reads as no list at all: the element keeps its bundle.
  if (!ComposesToFiniteMap(transform)) return -1;
  ipGPElt->SetTransformAttributes(transform);
  return 1;
}

void SVGApplyTransformAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (iopGPElt) {
    for (const SVGLeadTransformRule& rule : kLeadTransformRules) {
      if (!iopGPElt->IsA(rule.className)) continue;
      VyrUnicodeString lead;
      if (!ReadTransformText(ispXMLElement, rule.leadAttribute, lead)) return;
      if (rule.startsEmpty) iopGPElt->SetTransformAttributes(VyrPrtTransformAttributes());
      ParseTransformText(iContext, std::move(lead), iopGPElt);
      ApplyTransformAttribute(iContext, ispXMLElement, "transform", iopGPElt);
      return;
    }
  }
  ApplyTransformAttribute(iContext, ispXMLElement, "transform", iopGPElt);
}
