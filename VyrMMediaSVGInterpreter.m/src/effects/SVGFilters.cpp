// The "filter" handler: the filter's own attributes, its region and
// resolution, then its primitives in document order. The container stays
// out of the tree; elements naming it are linked to it once the tree is
// built.

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "effects/SVGFilterSteps.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGStyle.h"

namespace {

// One value of the filter region and whether it is a percentage.
struct RegionValue {
  double value = 0.0;
  unsigned char relative = 1;
};

// The four region attributes, with their defaults in percent.
struct RegionAttribute {
  VyrDOMName name;
  double defaultPercent;
  bool turned;    // a y coordinate, turned when absolute and the axis is turned
  bool vertical;  // a percentage in user space is of the viewport height
};
constexpr RegionAttribute kRegion[] = {{"x", -10.0, false, false},
                                       {"y", -10.0, true, true},
                                       {"width", 120.0, false, false},
                                       {"height", 120.0, false, true}};

// An absolute value in user space, y turned with the axis.
RegionValue Absolute(const SVGParserContext& iContext, const RegionAttribute& iAttribute, double iLength) {
  return {iAttribute.turned && iContext.clockwiseRef ? iContext.viewportHeight - iLength : iLength, 0};
}

// A percentage in user space is of the viewport: absolute from then on.
RegionValue PercentOfViewport(const SVGParserContext& iContext, const RegionAttribute& iAttribute, double iPercent) {
  const double side = iAttribute.vertical ? iContext.viewportHeight : iContext.viewportWidth;
  return Absolute(iContext, iAttribute, iPercent / 100.0 * side);
}

// Reads one region value; false when the filter must stop (a failing read,
// or "%" as the first character).
bool ReadRegionValue(const SVGParserContext& iContext, const VyrIDOMElement_var& ispFilterElement,
                     const RegionAttribute& iAttribute, int iUnits, RegionValue& oValue) {
  std::string_view text;
  const VyrDOMStatus hr = ispFilterElement->getAttributeView(iAttribute.name, text);
  if (!VYR_CHECK(SUCCEEDED(hr))) return false;
  const bool userSpace = iUnits == VYR_SVG_UNIT_USERSPACEONUSE;
  oValue = {iAttribute.defaultPercent, 1};
  const std::size_t percent = text.find('%');
  if (!text.empty() && percent == 0) return false;
  if (!text.empty() && percent != std::string_view::npos) {
    double number = 0.0;
    oValue.value = MMParsingTools::ParseNumber(text.substr(0, percent), number) ? number : 0.0;
  }
  if (text.empty() || percent != std::string_view::npos) {
    if (userSpace) oValue = PercentOfViewport(iContext, iAttribute, oValue.value);
    return true;
  }
  double length = 0.0;
  const int converted = SVGConvertLength(iContext, text, length);
  if (converted < 0) {
    if (userSpace) oValue = PercentOfViewport(iContext, iAttribute, oValue.value);
    return true;
  }
  if (converted == 0) length = 0.0;
  if (userSpace) {
    oValue = Absolute(iContext, iAttribute, length);
    return true;
  }
  oValue.value = length * 100.0;
  return true;
}

bool ReadRegion(const SVGParserContext& iContext, const VyrIDOMElement_var& ispFilterElement, int iUnits,
                VyrPrtFilterContainerElt& ioFilter) {
  // Each value is stored as soon as it is read, so that a failure keeps
  // the ones before it.
  using SetRelative = void (*)(VyrPrtFilterContainerElt&, unsigned char);
  static constexpr SetRelative kSetRelative[] = {
      [](VyrPrtFilterContainerElt& ioElt, unsigned char iFlag) { ioElt.SetXIsRelative(iFlag); },
      [](VyrPrtFilterContainerElt& ioElt, unsigned char iFlag) { ioElt.SetYIsRelative(iFlag); },
      [](VyrPrtFilterContainerElt& ioElt, unsigned char iFlag) { ioElt.SetWidthIsRelative(iFlag); },
      [](VyrPrtFilterContainerElt& ioElt, unsigned char iFlag) { ioElt.SetHeightIsRelative(iFlag); },
  };
  RegionValue values[4];
  for (int i = 0; i < 4; ++i) {
    if (!ReadRegionValue(iContext, ispFilterElement, kRegion[i], iUnits, values[i])) return false;
    kSetRelative[i](ioFilter, values[i].relative);
    if (i == 1) ioFilter.SetOrigin(VyrMathPoint2D(values[0].value, values[1].value));
    if (i == 2) ioFilter.SetWidth(SVGTruncateToInt(values[2].value));
    if (i == 3) ioFilter.SetHeight(SVGTruncateToInt(values[3].value));
  }
  return true;
}

// "filterRes": nothing when absent or empty; false for a negative or
// unreadable value.
bool ReadFilterRes(const VyrIDOMElement_var& ispFilterElement, VyrPrtFilterContainerElt& ioFilter) {
  std::string_view text;
  const VyrDOMStatus hr = ispFilterElement->getAttributeView("filterRes", text);
  if (!VYR_CHECK(SUCCEEDED(hr))) return false;
  double x = 0.0, y = 0.0;
  const int read = SVGReadNumberPair(text, x, y);
  if (read < 0) return true;
  if (read == 0 || x < 0.0 || y < 0.0) return false;
  ioFilter.SetFilterRes(SVGTruncateToInt(x), SVGTruncateToInt(y));
  return true;
}

int UnitsOf(const VyrIDOMElement_var& ispFilterElement, VyrDOMName iName) {
  std::string_view text;
  if (ispFilterElement->getAttributeView(iName, text) < 0) text = {};
  return MMParsingTools::StringToUnitType(text);
}

// The primitives in document order; other children are skipped.
bool ReadPrimitives(SVGParserContext& ioContext, const VyrIDOMElement_var& ispFilterElement,
                    VyrPrtFilterContainerElt& ioFilter) {
  bool handled = true;
  SVGForEachChildElement(ispFilterElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTagName) {
    handled = SVGReadFilterPrimitive(ioContext, iChild, iTagName, ioFilter) >= 0;
    return handled;
  });
  return handled;
}

}  // namespace

int SVGReadNumberPair(std::string_view iText, double& oX, double& oY) {
  if (iText.empty()) return -1;
  const char* cursor = iText.data();
  const char* const end = cursor + iText.size();
  MMParsingTools::SkipSVGSpaces(cursor, end);
  if (!MMParsingTools::ParseNumber(cursor, end, oX)) return 0;
  if (!MMParsingTools::SkipSVGSpacesAndDelimiters(cursor, end)) {
    oY = oX;
    return 1;
  }
  return MMParsingTools::ParseNumber(cursor, end, oY) ? 1 : 0;
}

int SVGTruncateToInt(double iValue) {
  if (std::isnan(iValue)) return 0;
  return static_cast<int>(std::clamp(std::trunc(iValue), double(INT_MIN), double(INT_MAX)));
}

int SVGHandleFilter(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                    VyrPrtGraphicPrimitiveElt* iopGPElt, VyrPrtGraphicPrimitiveElt*, int*) {
  if (!VYR_CHECK(ispXMLElement)) return -1;
  auto* iopFilterContainerElt = VyrDynamicCast<VyrPrtFilterContainerElt>(iopGPElt);
  if (!VYR_CHECK(iopFilterContainerElt)) return -1;
  SVGStyleSnapshot snapshot(ioContext);
  SVGReadIdentifier(ioContext, ispXMLElement, iopFilterContainerElt);
  SVGApplyPresentationAttributes(ioContext, ispXMLElement, iopFilterContainerElt);
  SVGApplyStyleAttribute(ioContext, ispXMLElement, iopFilterContainerElt);
  const int units = UnitsOf(ispXMLElement, "filterUnits");
  iopFilterContainerElt->SetFilterUnits(units);
  if (!ReadRegion(ioContext, ispXMLElement, units, *iopFilterContainerElt)) return -1;
  if (!ReadFilterRes(ispXMLElement, *iopFilterContainerElt)) return -1;
  iopFilterContainerElt->SetPrimitiveUnits(UnitsOf(ispXMLElement, "primitiveUnits"));
  return ReadPrimitives(ioContext, ispXMLElement, *iopFilterContainerElt) ? 0 : -1;
}
