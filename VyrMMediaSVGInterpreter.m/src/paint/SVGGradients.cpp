// The gradient handler, the conversions between gradient elements and
// print gradient records, and the mapping of records in bounding-box units
// onto the element they paint.

#include "paint/SVGGradients.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGHrefStep.h"
#include "core/SVGLengths.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "parsing/MMParsingTools.h"
#include "structure/SVGContainerSteps.h"
#include "styling/SVGColour.h"
#include "styling/SVGPaint.h"
#include "styling/SVGStyle.h"

namespace {

constexpr int kLinearType = 1;
constexpr int kRadialType = 2;

// What a gradient child may be, besides "desc", "title" and "stop": the
// drawn elements, containers, links and patterns first, then the switch.
constexpr unsigned kFirstChildSteps = SVGStepShapes | SVGStepContainers | SVGStepLink | SVGStepPattern;
constexpr unsigned kLastChildSteps = SVGStepSwitch;

// A record keeps single precision; larger values are narrowed to the
// largest float rather than becoming infinite.
float NarrowToFloat(double iValue) { return static_cast<float>(std::clamp(iValue, -double(FLT_MAX), double(FLT_MAX))); }

double Clamp01(double iValue) { return std::clamp(iValue, 0.0, 1.0); }

int GradientTypeOf(const VyrPrtGraphicPrimitiveElt& iElt) {
  return iElt.IsAKindOf(VyrPrtLinearGradientElt::MetaObject()) ? kLinearType : kRadialType;
}

// The gradients an "xlink:href" chain passes through, the element itself
// first, each with its kind. Every attribute the element does not give is
// taken from the first gradient of the chain that gives it; the points and
// the radius only from gradients of the element's own kind.
struct GradientLink {
  VyrIDOMElement_var element;
  const struct GradientKind* kind;
};
using GradientChain = std::vector<GradientLink>;

// The text of the attribute from the first gradient of the chain that
// gives it (of iOnlyKind when that is set), or nothing.
std::optional<std::string_view> GivenAlong(const GradientChain& iChain, const VyrDOMName& iName,
                                           const struct GradientKind* iOnlyKind = nullptr) {
  for (const GradientLink& link : iChain) {
    if (iOnlyKind && link.kind != iOnlyKind) continue;
    std::string_view value;
    if (link.element->getAttributeView(iName, value) >= 0 && !value.empty()) return value;
  }
  return std::nullopt;
}

// The element of the chain giving the attribute, or null.
VyrIDOMElement_var GiverAlong(const GradientChain& iChain, const VyrDOMName& iName) {
  for (const GradientLink& link : iChain) {
    std::string_view value;
    if (link.element->getAttributeView(iName, value) >= 0 && !value.empty()) return link.element;
  }
  return nullptr;
}

// Which coordinate an attribute gives: the percentages of user space are of
// the viewport's width, its height, or its normalised diagonal.
enum class Axis { X, Y, Length };

// A value in user space: a length, its percentage of the viewport; y is
// turned with the axis afterwards.
bool ConvertUserSpace(const SVGParserContext& iContext, std::string_view iText, Axis iAxis, double& oValue) {
  const int result = iAxis == Axis::Length ? SVGConvertLength(iContext, iText, oValue)
                                           : SVGConvertDirectionalLength(iContext, iText, iAxis == Axis::Y, oValue);
  return result > 0 && std::isfinite(oValue);
}

// What the geometry of a gradient is read with.
struct GeometryReading {
  const SVGParserContext& context;
  const GradientChain& chain;
  bool boundingBox;

  // The attribute's value along the chain, or iDefault (a text read the
  // same way) when none gives a readable one. y is turned with the axis in
  // user space; a bounding box keeps its own orientation.
  double Read(const VyrDOMName& iName, Axis iAxis, std::string_view iDefault) const {
    double value = 0.0;
    const std::optional<std::string_view> given = GivenAlong(chain, iName, chain.front().kind);
    if (!given || !Convert(*given, iAxis, value)) Convert(iDefault, iAxis, value);
    return Turned(value, iAxis);
  }
  // The attribute's value along the chain, or the already read iDefault.
  double ReadOr(const VyrDOMName& iName, Axis iAxis, double iDefault) const {
    double value = 0.0;
    const std::optional<std::string_view> given = GivenAlong(chain, iName, chain.front().kind);
    return given && Convert(*given, iAxis, value) ? Turned(value, iAxis) : iDefault;
  }

private:
  bool Convert(std::string_view iText, Axis iAxis, double& oValue) const {
    return boundingBox ? SVGConvertFraction(context, iText, oValue) : ConvertUserSpace(context, iText, iAxis, oValue);
  }
  double Turned(double iValue, Axis iAxis) const {
    return iAxis == Axis::Y && !boundingBox && context.clockwiseRef ? context.viewportHeight - iValue : iValue;
  }
};

// The geometry of one gradient kind, with SVG's defaults.
using GeometryReader = void (*)(const GeometryReading& iReading, VyrPrtBaseGradientElt& ioGradientElt);

void ReadLinearGeometry(const GeometryReading& iReading, VyrPrtBaseGradientElt& ioGradientElt) {
  auto& linear = static_cast<VyrPrtLinearGradientElt&>(ioGradientElt);
  linear.SetStartPoint(VyrMathPoint2D(iReading.Read("x1", Axis::X, "0%"), iReading.Read("y1", Axis::Y, "0%")));
  linear.SetEndPoint(VyrMathPoint2D(iReading.Read("x2", Axis::X, "100%"), iReading.Read("y2", Axis::Y, "0%")));
}

// The focal point takes each coordinate the gradient does not give from the
// centre.
void ReadRadialGeometry(const GeometryReading& iReading, VyrPrtBaseGradientElt& ioGradientElt) {
  auto& radial = static_cast<VyrPrtRadialGradientElt&>(ioGradientElt);
  const VyrMathPoint2D centre(iReading.Read("cx", Axis::X, "50%"), iReading.Read("cy", Axis::Y, "50%"));
  radial.SetCenterPoint(centre);
  radial.SetFocalPoint(VyrMathPoint2D(iReading.ReadOr("fx", Axis::X, centre.x), iReading.ReadOr("fy", Axis::Y, centre.y)));
  radial.SetRadius(iReading.Read("r", Axis::Length, "50%"));
}

// The two gradient tags, each with its gradient type, element and geometry.
struct GradientKind {
  std::string_view tag;
  int type;
  VyrSmartPtr<VyrPrtBaseGradientElt> (*make)();
  GeometryReader readGeometry;
};

template <class T>
VyrSmartPtr<VyrPrtBaseGradientElt> MakeGradient() {
  return VyrPrtEltFactory::Get().Create<T>();
}

constexpr GradientKind kGradientKinds[] = {
    {"linearGradient", kLinearType, &MakeGradient<VyrPrtLinearGradientElt>, &ReadLinearGeometry},
    {"radialGradient", kRadialType, &MakeGradient<VyrPrtRadialGradientElt>, &ReadRadialGeometry},
};

const GradientKind* FindGradientKindOfTag(std::string_view iTag) {
  for (const GradientKind& kind : kGradientKinds)
    if (VyrUnicodeString::Compare(iTag, kind.tag) > 0) return &kind;
  return nullptr;
}

const GradientKind* FindGradientKind(const VyrIDOMElement_var& ispXMLElement) {
  // The name is read as a view where the DOM gives one: nothing is copied.
  VyrUnicodeString storage;
  std::string_view tag;
  if (VyrGetSVGTagName(ispXMLElement, storage, tag) < 0) return nullptr;
  return FindGradientKindOfTag(tag);
}

bool IsGradientTagName(std::string_view iTag) { return FindGradientKindOfTag(iTag) != nullptr; }

// The element and the gradients its "xlink:href" chain passes through.
GradientChain FollowGradientChain(SVGParserContext& ioContext, const VyrIDOMElement_var& ispGradientElement,
                                  const GradientKind& iKind) {
  GradientChain chain;
  for (VyrIDOMElement_var& element : SVGFollowHrefChain(ioContext, ispGradientElement, &IsGradientTagName)) {
    const GradientKind* kind = chain.empty() ? &iKind : FindGradientKind(element);
    chain.push_back({std::move(element), kind});
  }
  return chain;
}

// Bounding-box units unless the chain says "userSpaceOnUse".
bool ReadsBoundingBoxUnits(const GradientChain& iChain) {
  const std::optional<std::string_view> units = GivenAlong(iChain, "gradientUnits");
  return !units || VyrUnicodeString::Compare(*units, "userSpaceOnUse") <= 0;
}

bool HasStopChild(const VyrIDOMElement_var& ispXMLElement) {
  bool found = false;
  SVGForEachChildElement(ispXMLElement, [&](const VyrIDOMElement_var&, std::string_view iTag) {
    found = VyrUnicodeString::Compare(iTag, "stop") > 0;
    return !found;
  });
  return found;
}

// The gradient of the chain whose stops the element takes: the element
// itself when it has a stop of its own, else the first referenced one that
// has any; null when none has.
VyrIDOMElement_var StopHolderAlong(const GradientChain& iChain) {
  for (const GradientLink& link : iChain)
    if (HasStopChild(link.element)) return link.element;
  return nullptr;
}

struct SpreadName {
  std::string_view name;
  VyrPrtBaseGradientElt::SpreadMethod spread;
};

constexpr SpreadName kSpreadNames[] = {
    {"reflect", VyrPrtBaseGradientElt::Reflect},
    {"repeat", VyrPrtBaseGradientElt::Repeat},
};

// Pad unless the chain's value is "reflect" or "repeat".
VyrPrtBaseGradientElt::SpreadMethod ReadSpreadMethod(const GradientChain& iChain) {
  const std::optional<std::string_view> value = GivenAlong(iChain, "spreadMethod");
  if (!value) return VyrPrtBaseGradientElt::Pad;
  for (const SpreadName& row : kSpreadNames)
    if (VyrUnicodeString::Compare(*value, row.name) > 0) return row.spread;
  return VyrPrtBaseGradientElt::Pad;
}

// The attribute's text when it is present and not empty.
std::optional<std::string_view> ReadGivenAttribute(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName) {
  std::string_view value;
  if (ispXMLElement->getAttributeView(iName, value) < 0 || value.empty()) return std::nullopt;
  return value;
}

// A number with an optional "%" after it (a percentage of 1), blanks around
// both allowed; false for any other text.
bool ReadOffsetNumber(std::string_view iText, double& oOffset) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = iText.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return false;
  iText.remove_prefix(first);
  iText.remove_suffix(iText.size() - iText.find_last_not_of(kBlanks) - 1);
  const bool percentage = iText.ends_with('%');
  if (percentage) iText.remove_suffix(1);
  double number = 0.0;
  if (!MMParsingTools::ParseNumber(iText, number)) return false;
  oOffset = percentage ? number * 0.01 : number;
  return true;
}

// The stop's own "offset", "stop-color" and "stop-opacity", each written
// into a fresh stop; nothing when none is given. False when the colour
// cannot be looked up: the stop is then dropped.
bool ReadStopAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispStopElement,
                        std::optional<VyrPrintGradientStop>& oStop) {
  if (auto offsetText = ReadGivenAttribute(ispStopElement, "offset")) {
    VyrPrintGradientStop& stop = oStop.emplace();
    double offset = 0.0;
    if (VyrUnicodeString::Compare(*offsetText, "inherit") == 0 && ReadOffsetNumber(*offsetText, offset))
      stop.offset = static_cast<float>(Clamp01(offset));
  }
  if (auto colourText = ReadGivenAttribute(ispStopElement, "stop-color")) {
    VyrPrintGradientStop& stop = oStop ? *oStop : oStop.emplace();
    std::uint32_t index = 0;
    if (SVGReadColour(ioContext, *colourText, index) > 0 && ioContext._pImageElt) {
      const VyrPrtColourTable* pColorTable = ioContext._pImageElt->GetColorTable();
      if (!VYR_CHECK(pColorTable)) return false;
      unsigned char red = 0, green = 0, blue = 0;
      pColorTable->GetColour(index, red, green, blue);
      stop.red = red / 255.0f;
      stop.green = green / 255.0f;
      stop.blue = blue / 255.0f;
    }
  }
  if (auto opacityText = ReadGivenAttribute(ispStopElement, "stop-opacity")) {
    VyrPrintGradientStop& stop = oStop ? *oStop : oStop.emplace();
    double opacity = 0.0;
    if (MMParsingTools::ParseNumber(*opacityText, opacity)) stop.opacity = static_cast<float>(Clamp01(opacity));
  }
  return true;
}

// What the stops of one gradient share while they are read: the one-stop
// scratch gradient each stop is read into, and the definition container of
// the stop before, whose paint the next stop's container takes over.
struct StopReading {
  VyrSmartPtr<VyrPrintGradient> scratch;
  VyrSmartPtr<VyrPrtDefsElt> paintSource;
};

// Makes ioScratch the one-stop gradient a stop is read into, of iKind's
// kind and without stops: the one the stop before left, when nothing else
// holds it and it is of that kind, else a new one.
VyrPrintGradient* TakeScratch(const VyrPrintGradient& iKind, VyrSmartPtr<VyrPrintGradient>& ioScratch) {
  if (ioScratch && ioScratch->GetRefCount() == 1 && ioScratch->GetMetaObject() == iKind.GetMetaObject())
    ioScratch->stops.clear();
  else
    ioScratch = VyrSmartPtr<VyrPrintGradient>::Adopt(static_cast<VyrPrintGradient*>(iKind.CreateItself()));
  return ioScratch.Get();
}

// Records the paint in force on a stop's container. Each stop's snapshot
// puts the draw style, stroke and fill back as they were, so consecutive
// stops are read under equal paint: a container after the first takes the
// bundles of the one before (sharing them, as setting equal ones would)
// instead of comparing and setting them again.
void RecordStopPaint(const SVGParserContext& iContext, VyrPrtDefsElt* iopContainer, StopReading& ioReading) {
  if (ioReading.paintSource) {
    static_cast<VyrPrtPaintAttributes&>(*iopContainer) = *ioReading.paintSource;
  } else {
    SVGRecordPaint(iContext, iopContainer);
    ioReading.paintSource = VyrSmartPtr<VyrPrtDefsElt>(iopContainer);
  }
}

// Adds the scratch gradient's last stop to the gradient as a new stop
// element, when the stop's own attributes gave one; its "style" may still
// change that stop's colour and opacity first.
void ParseStop(SVGParserContext& ioContext, const VyrIDOMElement_var& ispStopElement,
               VyrPrtBaseGradientElt* iopGradientElt, int* ioDefinitionCount, StopReading& ioReading) {
  VyrSmartPtr<VyrPrtDefsElt> container = SVGMakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return;
  RecordStopPaint(ioContext, container.Get(), ioReading);
  if (!SVGChargeElement(ioContext)) return;
  VyrSmartPtr<VyrPrtGradientStopElt> stopElt = VyrPrtEltFactory::Get().Create<VyrPrtGradientStopElt>();
  VyrPrtGradientStopElt* pGradientStopElt = stopElt.Get();
  if (!VYR_CHECK(pGradientStopElt)) return;
  container->AddChild(pGradientStopElt);

  SVGStyleSnapshot snapshot(ioContext);
  ioContext.ResetToUnsetDefaults();
  const VyrPrintGradient* pGradient = ioContext.currentFill.GetGradient().Get();
  if (!VYR_CHECK(pGradient)) return;
  std::optional<VyrPrintGradientStop> stop;
  if (!ReadStopAttributes(ioContext, ispStopElement, stop) || !stop) return;
  // Only the new last stop is read back, and the snapshot puts the fill's
  // gradient back afterwards: while the stop is read the scratch holds that
  // stop alone, so a stop costs the same however many came before it.
  VyrPrintGradient* pScratch = TakeScratch(*pGradient, ioReading.scratch);
  if (!VYR_CHECK(pScratch)) return;
  pScratch->stops.push_back(*stop);
  ioContext.currentFill.GetGradient().Set(ioReading.scratch);
  // While the style runs the fill alone holds the scratch, so a colour or
  // opacity it gives the stop is written in place, not into a copy; a
  // bundle that took the fill meanwhile shares it, and then the edit copies.
  ioReading.scratch.Reset();

  SVGApplyStyleAttribute(ioContext, ispStopElement, iopGradientElt);
  // The style may have put another gradient in the fill; its last stop is
  // the one the stop's values now sit in.
  const VyrPrintGradient* pStyled = ioContext.currentFill.GetGradient().Get();
  if (pStyled == pScratch) ioReading.scratch = VyrSmartPtr<VyrPrintGradient>(pScratch);
  if (!pStyled || pStyled->stops.empty()) return;
  const VyrPrintGradientStop& last = pStyled->stops.back();
  pGradientStopElt->SetColor(last.red, last.green, last.blue, last.opacity);
  pGradientStopElt->SetOffset(last.offset);
  iopGradientElt->AddGradientStop(pGradientStopElt);
}

// One child of a gradient: "desc" and "title" describe it, "stop" adds a
// stop, and the rest goes through the dispatch steps a gradient offers.
int ParseGradientChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChild, std::string_view iTag,
                       VyrPrtBaseGradientElt* iopGradientElt, int* ioDefinitionCount, StopReading& ioStops) {
  // "stop", the usual child, names no tag of the chain in any case: its tag
  // is Other without the lookup.
  const bool isStop = VyrUnicodeString::Compare(iTag, "stop") > 0;
  const SVGTag tag = isStop ? SVGTag::Other : SVGTagOf(iTag);
  // Any other child may leave other paint in force for the stops after it.
  if (!isStop) ioStops.paintSource.Reset();
  if (tag == SVGTag::Desc || tag == SVGTag::Title) {
    SVGReadDescriptionOrTitle(ioContext, ispChild, iTag, iopGradientElt);
    return 0;
  }
  int result = SVGDispatchChild(ioContext, ispChild, tag, iopGradientElt, ioDefinitionCount, kFirstChildSteps);
  if (result != 1) return result;
  if (isStop) {
    ParseStop(ioContext, ispChild, iopGradientElt, ioDefinitionCount, ioStops);
    return 0;
  }
  return SVGDispatchChild(ioContext, ispChild, tag, iopGradientElt, ioDefinitionCount, kLastChildSteps);
}

// Puts the print gradient of the element into a bundle's gradient record.
// The stops it copies are charged to the document's reference budget, as
// the elements a reference hands out are: a gradient of many stops painted
// from many places would otherwise copy without bound.
template <class Bundle>
void ApplyGradientTo(SVGParserContext& ioContext, Bundle& ioBundle, const VyrPrtGraphicPrimitiveElt& iGradientElt) {
  const int type = GradientTypeOf(iGradientElt);
  if (const auto* pGradientElt = VyrDynamicCast<VyrPrtBaseGradientElt>(&iGradientElt);
      pGradientElt && !SVGChargeReferences(ioContext, pGradientElt->GetGradientStopArray().size())) {
    ioBundle.SetGradientType(type);
    return;
  }
  VyrSmartPtr<VyrPrintGradient> pGradient;
  SVGBuildPrintGradient(&iGradientElt, pGradient);
  // The record goes in before the type, which keeps a record of its own
  // kind: no empty one is made only to be replaced.
  if (pGradient) ioBundle.GetGradient().Set(pGradient);
  ioBundle.SetGradientType(type);
  VYR_CHECK(pGradient);
}

// The record's matrix as transform steps: the translation, then the
// linear part acting inside it.
VyrPrtTransformAttributes TransformOfMatrix(const VyrMath3x3Matrix& iMatrix) {
  const VyrPrtTransformStep steps[] = {
      VyrPrtTransformStep::Translate(VyrMathVector2D(iMatrix.GetCoef(1, 3), iMatrix.GetCoef(2, 3))),
      VyrPrtTransformStep::Linear(VyrMath2x2Matrix(iMatrix.GetCoef(1, 1), iMatrix.GetCoef(1, 2),
                                                   iMatrix.GetCoef(2, 1), iMatrix.GetCoef(2, 2))),
  };
  VyrPrtTransformAttributes transform;
  transform.Append(steps, std::size(steps));
  return transform;
}

VyrMathPoint2D Widen(const VyrPrintGradientPoint& iPoint) { return VyrMathPoint2D(iPoint.x, iPoint.y); }

VyrPrintGradientPoint Narrow(const VyrMathPoint2D& iPoint) { return {NarrowToFloat(iPoint.x), NarrowToFloat(iPoint.y)}; }

}  // namespace

int SVGHandleGradient(SVGParserContext& ioContext, const VyrIDOMElement_var& ispGradientElement,
                      VyrPrtGraphicPrimitiveElt*, VyrPrtGraphicPrimitiveElt*, int* ioDefinitionCount) {
  if (!VYR_CHECK(ispGradientElement)) return -1;
  // Any other tag holding "Gradient" makes nothing, not even a container.
  const GradientKind* kind = FindGradientKind(ispGradientElement);
  if (!kind) return -1;
  VyrSmartPtr<VyrPrtDefsElt> container = SVGMakeDefinitionContainer(ioContext, ioDefinitionCount);
  if (!container) return -1;
  SVGRecordPaint(ioContext, container.Get());
  ioContext.currentFill.SetGradientType(kind->type);
  if (!SVGChargeElement(ioContext)) return -1;
  VyrSmartPtr<VyrPrtBaseGradientElt> gradient = kind->make();
  VyrPrtBaseGradientElt* pGPGradientElt = gradient.Get();
  if (!VYR_CHECK(pGPGradientElt)) return -1;
  container->AddChild(pGPGradientElt);

  // The saved fill carries the new gradient type, which therefore stays.
  SVGStyleSnapshot snapshot(ioContext);
  ioContext.ResetToUnsetDefaults();
  SVGApplyPresentationAttributes(ioContext, ispGradientElement, pGPGradientElt);
  SVGReadIdentifier(ioContext, ispGradientElement, pGPGradientElt);
  SVGApplyStyleAttribute(ioContext, ispGradientElement, pGPGradientElt);
  const GradientChain chain = FollowGradientChain(ioContext, ispGradientElement, *kind);
  const bool boundingBox = ReadsBoundingBoxUnits(chain);
  pGPGradientElt->SetBoundingBoxUnits(boundingBox);
  if (VyrIDOMElement_var transformGiver = GiverAlong(chain, "gradientTransform")) {
    // A unit box keeps the document's orientation; the mapping onto the
    // painted element turns it with the axis.
    SVGAxisTurnOverride axis(ioContext, ioContext.clockwiseRef && !boundingBox);
    SVGApplyTransformAttribute(ioContext, transformGiver, pGPGradientElt);
  }
  kind->readGeometry(GeometryReading{ioContext, chain, boundingBox}, *pGPGradientElt);
  pGPGradientElt->SetSpreadMethod(ReadSpreadMethod(chain));

  int result = 0;
  int definitionCount = 0;
  StopReading stops;
  SVGForEachChildElement(ispGradientElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTag) {
    result = ParseGradientChild(ioContext, iChild, iTag, pGPGradientElt, &definitionCount, stops);
    return true;
  });
  // Without stops of its own the gradient takes those of the first
  // referenced gradient that has any, and nothing else of its children.
  VyrIDOMElement_var stopHolder = StopHolderAlong(chain);
  if (stopHolder && !stopHolder->IsSameNode(ispGradientElement.Get())) {
    SVGForEachChildElement(stopHolder, [&](const VyrIDOMElement_var& iChild, std::string_view iTag) {
      if (VyrUnicodeString::Compare(iTag, "stop") > 0)
        ParseStop(ioContext, iChild, pGPGradientElt, &definitionCount, stops);
      return true;
    });
  }
  SVGCount(ioContext.statistics, SVGStatGradients);
  return result;
}

int SVGBuildPrintGradient(const VyrPrtGraphicPrimitiveElt* ipGradientElt, VyrSmartPtr<VyrPrintGradient>& ioGradient) {
  ioGradient.Reset();
  VyrSmartPtr<VyrPrintGradient> record;
  if (const auto* pLinear = VyrDynamicCast<VyrPrtLinearGradientElt>(ipGradientElt)) {
    record = VyrSmartPtr<VyrPrintGradient>::Adopt(new VyrPrintGradientLinear());
    record->first = Narrow(pLinear->GetStartPoint());
    record->second = Narrow(pLinear->GetEndPoint());
  } else if (const auto* pRadial = VyrDynamicCast<VyrPrtRadialGradientElt>(ipGradientElt)) {
    auto radialRecord = VyrSmartPtr<VyrPrintGradientRadial>::Adopt(new VyrPrintGradientRadial());
    radialRecord->first = Narrow(pRadial->GetCenterPoint());
    radialRecord->second = Narrow(pRadial->GetFocalPoint());
    radialRecord->radius = NarrowToFloat(pRadial->GetRadius());
    record = radialRecord;
  } else {
    return 0;
  }
  const auto& gradientElt = static_cast<const VyrPrtBaseGradientElt&>(*ipGradientElt);
  record->matrix = gradientElt.GetTransformAttributes().GetMatrix();
  record->boundingBoxUnits = gradientElt.GetBoundingBoxUnits();
  record->spread = VyrPrintGradient::NormalisedSpread(gradientElt.GetSpreadMethod());
  ioGradient = record;
  record->stops.reserve(gradientElt.GetGradientStopArray().size());
  for (const VyrSmartPtr<VyrPrtGradientStopElt>& stopElt : gradientElt.GetGradientStopArray()) {
    const VyrPrtGradientStopElt* pGradientStopElt = stopElt.Get();
    if (!VYR_CHECK(pGradientStopElt)) return 0;
    double red = 0.0, green = 0.0, blue = 0.0, opacity = 0.0;
    pGradientStopElt->GetColor(red, green, blue, opacity);
    record->stops.push_back({NarrowToFloat(pGradientStopElt->GetOffset()), NarrowToFloat(red), NarrowToFloat(green),
                             NarrowToFloat(blue), NarrowToFloat(opacity)});
  }
  return 1;
}

void SVGApplyFillGradient(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* ipGradientElt) {
  if (!VYR_CHECK(ipGradientElt)) return;
  ioContext.currentFill.SetFillStyle(VyrPrtFillAttributes::kStyleGradient);
  ApplyGradientTo(ioContext, ioContext.currentFill, *ipGradientElt);
}

void SVGApplyStrokeGradient(SVGParserContext& ioContext, VyrPrtGraphicPrimitiveElt* ipGradientElt) {
  if (!VYR_CHECK(ipGradientElt)) return;
  ioContext.currentStroke.SetStrokeMode(VyrPrtStrokeAttributes::kModeGradient);
  ApplyGradientTo(ioContext, ioContext.currentStroke, *ipGradientElt);
}

void SVGSetLastStopColour(VyrPrtFillAttributes& ioFill, float iRed, float iGreen, float iBlue) {
  const VyrPrintGradient* pGradient = ioFill.GetGradient().Get();
  if (!pGradient || pGradient->stops.empty()) return;
  VyrPrintGradientStop& last = ioFill.GetGradient().Edit()->stops.back();
  last.red = iRed;
  last.green = iGreen;
  last.blue = iBlue;
}

void SVGSetLastStopOpacity(VyrPrtFillAttributes& ioFill, double iOpacity) {
  const VyrPrintGradient* pGradient = ioFill.GetGradient().Get();
  if (!pGradient || pGradient->stops.empty()) return;
  ioFill.GetGradient().Edit()->stops.back().opacity = static_cast<float>(Clamp01(iOpacity));
}

int SVGCopyPrintGradientToElement(const VyrPrintGradient* ipPrintGradient, VyrPrtGraphicPrimitiveElt* opGradientElt) {
  if (!VYR_CHECK(ipPrintGradient)) return 1;
  if (!VYR_CHECK(opGradientElt)) return 1;
  auto* pGradientElt = VyrDynamicCast<VyrPrtBaseGradientElt>(opGradientElt);
  if (!pGradientElt) return 0;
  const auto spread = static_cast<VyrPrtBaseGradientElt::SpreadMethod>(
      VyrPrintGradient::NormalisedSpread(ipPrintGradient->spread));
  const auto* pLinearRecord = VyrDynamicCast<VyrPrintGradientLinear>(ipPrintGradient);
  const auto* pRadialRecord = VyrDynamicCast<VyrPrintGradientRadial>(ipPrintGradient);
  if (auto* pLinear = VyrDynamicCast<VyrPrtLinearGradientElt>(pGradientElt); pLinear && pLinearRecord) {
    pLinear->SetStartPoint(Widen(pLinearRecord->first));
    pLinear->SetEndPoint(Widen(pLinearRecord->second));
    pLinear->SetSpreadMethod(spread);
  } else if (auto* pRadial = VyrDynamicCast<VyrPrtRadialGradientElt>(pGradientElt); pRadial && pRadialRecord) {
    pRadial->SetCenterPoint(Widen(pRadialRecord->first));
    pRadial->SetFocalPoint(Widen(pRadialRecord->second));
    pRadial->SetRadius(pRadialRecord->radius);
    pRadial->SetSpreadMethod(spread);
  }
  pGradientElt->SetTransformAttributes(TransformOfMatrix(ipPrintGradient->matrix));
  pGradientElt->SetBoundingBoxUnits(ipPrintGradient->boundingBoxUnits);
  for (const VyrPrintGradientStop& stop : ipPrintGradient->stops) {
    VyrSmartPtr<VyrPrtGradientStopElt> stopElt = VyrPrtEltFactory::Get().Create<VyrPrtGradientStopElt>();
    VyrPrtGradientStopElt* pGradientStopElt = stopElt.Get();
    if (!VYR_CHECK(pGradientStopElt)) return 1;
    pGradientStopElt->SetOffset(stop.offset);
    pGradientStopElt->SetColor(stop.red, stop.green, stop.blue, stop.opacity);
    pGradientElt->AddGradientStop(pGradientStopElt);
  }
  return 0;
}

namespace {

// The map from the unit box of an element (y down) onto its geometry's box
// in its own user space, y turned with the axis; none for a box without
// width or height.
std::optional<VyrMath3x3Matrix> UnitBoxMap(const VyrPrtGraphicPrimitiveElt& iElt, bool iTurned) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::ComputeInOwnSpace(&iElt, xMin, xMax, yMin, yMax) < 0) return std::nullopt;
  const double width = xMax - xMin, height = yMax - yMin;
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
  VyrMath3x3Matrix map;
  map.SetCoef(1, 1, width);
  map.SetCoef(1, 3, xMin);
  map.SetCoef(2, 2, iTurned ? -height : height);
  map.SetCoef(2, 3, iTurned ? yMax : yMin);
  return map;
}

bool WaitsForBox(const VyrPrtGradientRecord& iRecord) {
  return iRecord.Get() && iRecord.Get()->boundingBoxUnits;
}

// The record in the element's user space; without a box it keeps no stop
// and paints nothing.
void MapOntoBox(VyrPrtGradientRecord& ioRecord, const std::optional<VyrMath3x3Matrix>& iMap) {
  VyrPrintGradient* pGradient = ioRecord.Edit();
  pGradient->boundingBoxUnits = false;
  if (iMap)
    pGradient->matrix = *iMap * pGradient->matrix;
  else
    pGradient->stops.clear();
}

}  // namespace

void SVGMapBoundingBoxGradients(const SVGParserContext& iContext, const VyrPrtGraphicPrimitiveElt& iElt,
                                VyrPrtPaintAttributes& ioPaint) {
  const VyrPrtStrokeAttributes& stroke = ioPaint.GetStrokeAttributes();
  const VyrPrtFillAttributes& fill = ioPaint.GetFillAttributes();
  const bool strokeWaits = WaitsForBox(stroke.GetGradient()), fillWaits = WaitsForBox(fill.GetGradient());
  if (!strokeWaits && !fillWaits) return;
  const std::optional<VyrMath3x3Matrix> map = UnitBoxMap(iElt, iContext.clockwiseRef);
  if (strokeWaits) {
    VyrPrtStrokeAttributes mapped = stroke;
    MapOntoBox(mapped.GetGradient(), map);
    ioPaint.SetStrokeAttributes(mapped);
  }
  if (fillWaits) {
    VyrPrtFillAttributes mapped = fill;
    MapOntoBox(mapped.GetGradient(), map);
    ioPaint.SetFillAttributes(mapped);
  }
}
