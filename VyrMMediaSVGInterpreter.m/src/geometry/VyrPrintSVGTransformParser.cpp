// Transform lists and the transform attribute step.

#include "geometry/VyrPrintSVGTransformParser.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>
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

/// Elements whose transform is led by an attribute of their own: without
/// that attribute they take no transform from this step at all.
struct SVGLeadTransformRule {
  std::string_view className;
  VyrDOMName leadAttribute;
  bool startsEmpty;  ///< the element's bundle is emptied before the lead list
};

constexpr std::array<SVGLeadTransformRule, 3> kLeadTransformRules = {{
    {"VyrPrtPatternElt", "patternTransform", false},
    {"VyrPrtLinearGradientElt", "gradientTransform", true},
    {"VyrPrtRadialGradientElt", "gradientTransform", true},
}};

bool IsBlank(char iChar) { return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r'; }

// Whether the text at iAt begins with iKeyword, made of lower-case letters,
// in any case. Setting the 0x20 bit gives such a letter only from itself
// and its upper case.
bool StartsWithNoCase(const char* iAt, const char* iEnd, std::string_view iKeyword) {
  if (static_cast<std::size_t>(iEnd - iAt) < iKeyword.size()) return false;
  for (std::size_t i = 0; i < iKeyword.size(); ++i)
    if (static_cast<char>(iAt[i] | 0x20) != iKeyword[i]) return false;
  return true;
}

// The keyword that begins at iAt, in any case, with its length; false when
// none does. No keyword ends with the start of another, so occurrences
// never overlap.
bool KeywordAt(const char* iAt, const char* iEnd, SVGTransformItemType& oType, std::size_t& oLength) {
  auto match = [&](std::string_view iKeyword, SVGTransformItemType iType) {
    if (!StartsWithNoCase(iAt, iEnd, iKeyword)) return false;
    oType = iType;
    oLength = iKeyword.size();
    return true;
  };
  switch (static_cast<char>(*iAt | 0x20)) {
    case 'm': return match("matrix", SVG_TRANSFORM_MATRIX);
    case 't': return match("translate", SVG_TRANSFORM_TRANSLATE);
    case 'r': return match("rotate", SVG_TRANSFORM_ROTATE);
    case 's':
      return match("scale", SVG_TRANSFORM_SCALE) || match("skewx", SVG_TRANSFORM_SKEWX) ||
             match("skewy", SVG_TRANSFORM_SKEWY);
    default: return false;
  }
}

// Whether a keyword may begin with the character: "m", "t", "r" or "s" in
// either case (setting the 0x20 bit folds only those upper-case letters
// onto them).
bool MayStartKeyword(char iChar) {
  const char folded = static_cast<char>(iChar | 0x20);
  return folded == 'm' || folded == 't' || folded == 'r' || folded == 's';
}

// The next keyword at or after iFrom (its start, or null at the end). Every
// item begins where a keyword occurs; text before the first one is not part
// of any item.
const char* FindNextKeyword(const char* iFrom, const char* iEnd, SVGTransformItemType& oType,
                            std::size_t& oLength) {
  for (const char* at = iFrom; at < iEnd; ++at)
    if (MayStartKeyword(*at) && KeywordAt(at, iEnd, oType, oLength)) return at;
  return nullptr;
}

/// The steps of one list, gathered so that the element's bundle grows once:
/// a few in place, more on the heap.
class SVGTransformStepBuffer {
public:
  SVGTransformStepBuffer() {}
  SVGTransformStepBuffer(const SVGTransformStepBuffer&) = delete;
  SVGTransformStepBuffer& operator=(const SVGTransformStepBuffer&) = delete;

  void Add(const VyrPrtTransformStep& iStep) {
    if (_count < kInPlace) {
      _inPlace.steps[_count] = iStep;
    } else {
      if (_count == kInPlace) _more.assign(_inPlace.steps, _inPlace.steps + kInPlace);
      _more.push_back(iStep);
    }
    ++_count;
  }
  const VyrPrtTransformStep* Data() const { return _count <= kInPlace ? _inPlace.steps : _more.data(); }
  std::size_t Size() const { return _count; }

private:
  // Two flips and a rotation about a centre with a translation and a scale
  // on either side still fit.
  static constexpr std::size_t kInPlace = 16;
  // Left unset: only the steps added are ever read.
  union InPlace {
    InPlace() {}
    VyrPrtTransformStep steps[kInPlace];
  } _inPlace;
  std::vector<VyrPrtTransformStep> _more;
  std::size_t _count = 0;
};

/// The numbers of one item's arguments: the first six kept, all counted.
struct SVGTransformArguments {
  static constexpr std::size_t kKept = 6;
  double values[kKept] = {};
  std::size_t count = 0;
};

inline bool IsKeywordAt(const char* iAt, const char* iEnd) {
  SVGTransformItemType type;
  std::size_t length;
  return MayStartKeyword(*iAt) && KeywordAt(iAt, iEnd, type, length);
}

// Whether an item's arguments stop at iAt: at the end of the text, at ")"
// or where the next item's keyword begins.
inline bool EndsArguments(const char* iAt, const char* iEnd) { return iAt == iEnd || *iAt == ')' || IsKeywordAt(iAt, iEnd); }

// Whether a token of the arguments stops at iAt: where they stop, at a
// blank or at a comma.
inline bool EndsToken(const char* iAt, const char* iEnd) {
  return iAt == iEnd || *iAt == ',' || IsBlank(*iAt) || EndsArguments(iAt, iEnd);
}

// A number at ioAt with an optional "px" suffix; the cursor moves past it.
// No character a number is made of (digits, signs, ".", "e") stops a token
// or begins a keyword, so the number read here is the one its token alone
// gives.
bool ReadNumberAt(const char*& ioAt, const char* iEnd, double& oValue) {
  if (!MMParsingTools::ParseNumberAt(ioAt, iEnd, oValue)) return false;
  if (iEnd - ioAt >= 2 && ioAt[0] == 'p' && ioAt[1] == 'x') ioAt += 2;
  return true;
}

// Numbers separated by blanks or commas, from iAt on; a token that is not a
// number as a whole is dropped. Answers where the arguments stop.
const char* ReadNumberList(const char* iAt, const char* iEnd, SVGTransformArguments& oArguments) {
  const char* at = iAt;
  for (;;) {
    while (at < iEnd && (*at == ',' || IsBlank(*at))) ++at;
    if (EndsArguments(at, iEnd)) return at;
    double value = 0.0;
    if (ReadNumberAt(at, iEnd, value) && EndsToken(at, iEnd)) {
      if (oArguments.count < SVGTransformArguments::kKept) oArguments.values[oArguments.count] = value;
      ++oArguments.count;
      continue;
    }
    // A token that is not a number: at is inside it, past what a number
    // might have read.
    do ++at;
    while (!EndsToken(at, iEnd));
  }
}

// The arguments as one number, blanks around it allowed. Answers where the
// arguments stop; oRead tells whether they were that number.
const char* ReadOneNumber(const char* iAt, const char* iEnd, double& oValue, bool& oRead) {
  const char* at = iAt;
  while (at < iEnd && IsBlank(*at)) ++at;
  oRead = ReadNumberAt(at, iEnd, oValue);
  if (oRead) {
    while (at < iEnd && IsBlank(*at)) ++at;
    if (EndsArguments(at, iEnd)) return at;
    oRead = false;
  }
  while (!EndsArguments(at, iEnd)) ++at;
  return at;
}

// Beyond the range of a float the conversion has no defined value: an
// infinity stands for it, and the list holding it is refused.
float DegreesToRadians(double iDegrees) {
  const double radians = iDegrees * VyrDegreeToRadian;
  if (!(std::fabs(radians) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  return static_cast<float>(radians);
}

void AppendItem(SVGTransformItemType iType, const SVGTransformArguments& iArguments,
                SVGTransformStepBuffer& ioSteps) {
  using Step = VyrPrtTransformStep;
  const double* values = iArguments.values;
  auto value = [&iArguments](std::size_t iPosition, double iDefault) {
    return iPosition <= iArguments.count ? iArguments.values[iPosition - 1] : iDefault;
  };
  switch (iType) {
    case SVG_TRANSFORM_MATRIX:
      ioSteps.Add(Step::Translate(VyrMathVector2D(value(5, 0.0), value(6, 0.0))));
      ioSteps.Add(Step::Linear(VyrMath2x2Matrix(value(1, 1.0), value(3, 0.0), value(2, 0.0), value(4, 1.0))));
      break;
    case SVG_TRANSFORM_TRANSLATE:
      ioSteps.Add(Step::Translate(VyrMathVector2D(value(1, 0.0), value(2, 0.0))));
      break;
    case SVG_TRANSFORM_SCALE:
      ioSteps.Add(Step::Scale(Step::ScaleX, value(1, 1.0)));
      ioSteps.Add(Step::Scale(Step::ScaleY, value(2, value(1, 1.0))));
      break;
    case SVG_TRANSFORM_ROTATE:
      if (iArguments.count == 0) break;
      // A lone second value names no centre and is ignored.
      if (iArguments.count >= 3) {
        ioSteps.Add(Step::Translate(VyrMathVector2D(values[1], values[2])));
        ioSteps.Add(Step::Angle(Step::Rotation, DegreesToRadians(values[0])));
        ioSteps.Add(Step::Translate(VyrMathVector2D(-values[1], -values[2])));
      } else {
        ioSteps.Add(Step::Angle(Step::Rotation, DegreesToRadians(values[0])));
      }
      break;
    default:
      break;
  }
}

// One item from the end of its keyword at iAt: blanks up to "(", then its
// arguments up to the next ")" (or the next keyword or the end when none
// closes them). Empty arguments give no step. Answers where the reading
// stopped; the next item is the first keyword from there.
const char* ReadItem(SVGTransformItemType iType, const char* iAt, const char* iEnd, SVGTransformStepBuffer& ioSteps) {
  const char* at = iAt;
  while (at < iEnd && IsBlank(*at)) ++at;
  if (at == iEnd || *at != '(') return at;
  ++at;
  if (EndsArguments(at, iEnd)) return at;
  if (iType == SVG_TRANSFORM_SKEWX || iType == SVG_TRANSFORM_SKEWY) {
    double angle = 0.0;
    bool read = false;
    at = ReadOneNumber(at, iEnd, angle, read);
    if (read)
      ioSteps.Add(VyrPrtTransformStep::Angle(
          iType == SVG_TRANSFORM_SKEWX ? VyrPrtTransformStep::SkewX : VyrPrtTransformStep::SkewY,
          DegreesToRadians(angle)));
    return at;
  }
  SVGTransformArguments arguments;
  at = ReadNumberList(at, iEnd, arguments);
  AppendItem(iType, arguments, ioSteps);
  return at;
}

bool ReadTransformText(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName, std::string_view& oText) {
  return ispXMLElement && ispXMLElement->getAttributeView(iName, oText) >= 0 && !oText.empty();
}

void ParseTransformText(const SVGParserContext& iContext, std::string_view iText,
                        VyrPrtGraphicPrimitiveElt* iopGPElt) {
  VyrPrintSVGTransformParser parser;
  parser.SetViewportSize(iContext.viewportWidth, iContext.viewportHeight);
  parser.SetFlip(iContext.clockwiseRef);
  parser.Parse(iText, iopGPElt);
}

void ApplyTransformAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                             const VyrDOMName& iName, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  std::string_view text;
  if (ReadTransformText(ispXMLElement, iName, text)) ParseTransformText(iContext, text, iopGPElt);
}

}  // namespace

int VyrPrintSVGTransformParser::SetViewportSize(double iWidth, double iHeight) {
  _viewportWidth = iWidth;
  _viewportHeight = iHeight;
  return 1;
}

int VyrPrintSVGTransformParser::Parse(std::string_view iText, VyrPrtGraphicPrimitiveElt* ipGPElt) const {
  if (!VYR_CHECK(ipGPElt)) return -1;
  if (iText.empty()) return -1;

  SVGTransformStepBuffer steps;
  // The y flip maps y to height - y and is its own inverse.
  auto appendFlip = [&] {
    if (!_flip) return;
    steps.Add(VyrPrtTransformStep::Translate(VyrMathVector2D(0.0, _viewportHeight)));
    steps.Add(VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleY, -1.0));
  };

  appendFlip();
  // One pass: each item reads on from its keyword, and the next item is the
  // first keyword from where it stopped.
  const char* const end = iText.data() + iText.size();
  SVGTransformItemType type = SVG_TRANSFORM_MATRIX;
  std::size_t length = 0;
  const char* item = FindNextKeyword(iText.data(), end, type, length);
  while (item) {
    const char* const stop = ReadItem(type, item + length, end, steps);
    item = FindNextKeyword(stop, end, type, length);
  }
  appendFlip();

  // The element lets go of its steps while they grow, so that steps no one
  // else holds grow in place instead of being copied.
  VyrPrtTransformAttributes transform = ipGPElt->GetTransformAttributes();
  if (!transform.IsEmpty()) ipGPElt->SetTransformAttributes(VyrPrtTransformAttributes());
  // An overflowing list reads as no list at all: the element keeps its bundle.
  const bool finite = transform.AppendIfFinite(steps.Data(), steps.Size());
  if (!transform.IsEmpty()) ipGPElt->SetTransformAttributes(transform);
  return finite ? 1 : -1;
}

void SVGApplyTransformAttribute(const SVGParserContext& iContext, const VyrIDOMElement_var& ispXMLElement,
                                VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (iopGPElt) {
    // The class name is measured once, not once a rule.
    const std::string_view className = iopGPElt->ClassName();
    for (const SVGLeadTransformRule& rule : kLeadTransformRules) {
      if (className != rule.className) continue;
      std::string_view lead;
      if (!ReadTransformText(ispXMLElement, rule.leadAttribute, lead)) return;
      if (rule.startsEmpty) iopGPElt->SetTransformAttributes(VyrPrtTransformAttributes());
      ParseTransformText(iContext, lead, iopGPElt);
      ApplyTransformAttribute(iContext, ispXMLElement, "transform", iopGPElt);
      return;
    }
  }
  ApplyTransformAttribute(iContext, ispXMLElement, "transform", iopGPElt);
}
