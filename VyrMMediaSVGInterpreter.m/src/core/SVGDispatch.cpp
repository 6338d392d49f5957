/*
 * Turns the child elements of an SVG container into model elements by running each through a table
 * of tag rows. SVGParseChildren walks the siblings and looks up each tag, SVGDispatchChild finds
 * the rows that match the tag and the permitted steps, PlaceElement makes and stores the model
 * element, and the row's handler then fills it in. The budgets, the nesting depth, the effect
 * lists and the chain that is actually run are all held in the SVGParserContext, so they carry
 * over from one call to the next. An element is placed before its handler runs, and a handler
 * answering 1 passes the child on to later rows.
 */
#include "core/SVGDispatch.h"

#include <string_view>

#include "core/SVGBudget.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGHrefStep.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"

namespace {

// The names of the tags, each written once. Looking one up lowers its
// ASCII letters and hashes them into a small open-addressing table, so an
// element costs one hash and at most a few probes however long the chain.
struct TagName {
  std::string_view name;  // in lower case
  SVGTag tag;
};

// Each name must be in lower case, because the lookup lowers its input but not these entries.
// Gradient has no entry: it is recognised by a substring in SVGTagOf.
constexpr TagName kTagNames[] = {
    {"path", SVGTag::Path},         {"text", SVGTag::Text},         {"rect", SVGTag::Rect},
    {"circle", SVGTag::Circle},     {"ellipse", SVGTag::Ellipse},   {"line", SVGTag::Line},
    {"polyline", SVGTag::Polyline}, {"polygon", SVGTag::Polygon},   {"image", SVGTag::Image},
    {"g", SVGTag::G},               {"defs", SVGTag::Defs},         {"use", SVGTag::Use},
    {"symbol", SVGTag::Symbol},     {"svg", SVGTag::SVG},           {"marker", SVGTag::Marker},
    {"a", SVGTag::A},               {"pattern", SVGTag::Pattern},   {"switch", SVGTag::Switch},
    {"filter", SVGTag::Filter},     {"clippath", SVGTag::ClipPath}, {"mask", SVGTag::Mask},
    {"desc", SVGTag::Desc},         {"title", SVGTag::Title},
};

// The length of "polyline" and "clippath". A longer name added above needs a larger value here, or
// the lookup would reject it before hashing.
constexpr std::size_t kLongestTagName = 8;
constexpr std::size_t kTagSlots = 64;  // a power of two, under half full

// Only the bytes A to Z change, for example 'P' (80) to 'p' (112). Bytes of multi-byte characters
// pass through, and no locale is involved.
constexpr char LowerAscii(char iChar) { return iChar >= 'A' && iChar <= 'Z' ? static_cast<char>(iChar + 32) : iChar; }

// FNV-1a over the lowered bytes.
constexpr std::size_t TagSlot(std::string_view iLowerName) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, so the slot does
  // not depend on the platform.
  for (char c : iLowerName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Masking equals a remainder only because kTagSlots is a power of two.
  return hash & (kTagSlots - 1);
}

struct TagTable {
  // A default slot has an empty name, which marks it as free for both building and lookup.
  TagName slots[kTagSlots] = {};
};

constexpr TagTable BuildTagTable() {
  TagTable table;
  for (const TagName& entry : kTagNames) {
    // On a collision the entry moves to the next free slot, wrapping from 63 to 0. LookUpName must
    // probe in the same order, or it would stop at a free slot before reaching the entry.
    std::size_t slot = TagSlot(entry.name);
    while (!table.slots[slot].name.empty()) slot = (slot + 1) & (kTagSlots - 1);
    table.slots[slot] = entry;
  }
  return table;
}

// Being constexpr, the table is built during compilation, so lookups made while other statics
// initialise already find it filled.
constexpr TagTable kTagTable = BuildTagTable();

SVGTag LookUpName(std::string_view iTagName) {
  // The length test also protects the fixed buffer below. "clipPath" has 8 characters and just
  // fits; "linearGradient" has 14 and answers Other without being hashed.
  if (iTagName.empty() || iTagName.size() > kLongestTagName) return SVGTag::Other;
  char lowered[kLongestTagName];
  for (std::size_t i = 0; i < iTagName.size(); ++i) lowered[i] = LowerAscii(iTagName[i]);
  const std::string_view name(lowered, iTagName.size());
  // The loop has no bound of its own: it ends because the 23 names leave free slots among the 64.
  for (std::size_t slot = TagSlot(name);; slot = (slot + 1) & (kTagSlots - 1)) {
    const TagName& entry = kTagTable.slots[slot];
    if (entry.name.empty()) return SVGTag::Other;
    if (entry.name == name) return entry.tag;
  }
}

bool IsGradientTag(std::string_view iTag) {
  std::size_t position = iTag.find("Gradient");
  // "linearGradient" matches at position 6, while a bare "Gradient" is found at 0 and refused. The
  // case must be exact, so "lineargradient" is not a gradient.
  return position != std::string_view::npos && position > 0;
}

// Rows read: step, tag, maker, placement, check text, handler. A row without a maker passes its
// handler a null element. The maker's type must agree with the placement, since PlaceElement casts
// to the class that each effect list holds.
const SVGDispatchEntry kChain[] = {
    {SVGStepShapes, SVGTag::Path, &SVGMakeElement<VyrPrtPathElt>, SVGPlacement::Attached, "pPathElt", SVGHandlePath},
    {SVGStepShapes, SVGTag::Text, &SVGMakeElement<VyrPrtTextElt>, SVGPlacement::Attached, "pText", SVGHandleText},
    {SVGStepShapes, SVGTag::Rect, &SVGMakeElement<VyrPrtRectangleElt>, SVGPlacement::Attached, "paRectangle", SVGHandleRect},
    {SVGStepShapes, SVGTag::Circle, &SVGMakeElement<VyrPrtCircleElt>, SVGPlacement::Attached, "paCircle", SVGHandleCircle},
    {SVGStepShapes, SVGTag::Ellipse, &SVGMakeElement<VyrPrtEllipseElt>, SVGPlacement::Attached, "paEllipse", SVGHandleEllipse},
    {SVGStepShapes, SVGTag::Line, &SVGMakeElement<VyrPrtLineElt>, SVGPlacement::Attached, "paLine", SVGHandleLine},
    {SVGStepShapes, SVGTag::Polyline, &SVGMakeElement<VyrPrtPolylineElt>, SVGPlacement::Attached, "paPolyline", SVGHandlePolyline},
    {SVGStepShapes, SVGTag::Polygon, &SVGMakeElement<VyrPrtPolygonElt>, SVGPlacement::Attached, "paPolygon", SVGHandlePolygon},
    {SVGStepShapes, SVGTag::Image, &SVGMakeElement<VyrPrtBitmapImageElt>, SVGPlacement::Attached, "paBitmapImage", SVGHandleImage},
    {SVGStepContainers, SVGTag::G, &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleGroup},
    {SVGStepContainers, SVGTag::Defs, nullptr, SVGPlacement::None, nullptr, SVGHandleDefs},
    {SVGStepContainers, SVGTag::Use, &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleUse},
    {SVGStepContainers, SVGTag::Symbol, nullptr, SVGPlacement::None, nullptr, SVGHandleSymbol},
    {SVGStepContainers, SVGTag::SVG, &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleNestedSVG},
    {SVGStepMarker, SVGTag::Marker, nullptr, SVGPlacement::None, nullptr, SVGHandleMarker},
    {SVGStepLink, SVGTag::A, &SVGMakeElement<VyrPrtGroupElt>, SVGPlacement::Attached, "pGroupElt", SVGHandleLink},
    {SVGStepPattern, SVGTag::Pattern, nullptr, SVGPlacement::None, nullptr, SVGHandlePattern},
    {SVGStepGradient, SVGTag::Gradient, nullptr, SVGPlacement::None, nullptr, SVGHandleGradient},
    {SVGStepSwitch, SVGTag::Switch, &SVGMakeElement<VyrPrtSwitchElt>, SVGPlacement::Attached, "pSwitchElt", SVGHandleSwitch},
    {SVGStepEffects, SVGTag::Filter, &SVGMakeElement<VyrPrtFilterContainerElt>, SVGPlacement::FilterList, "pFilterContainerElt", SVGHandleFilter},
    {SVGStepEffects, SVGTag::ClipPath, &SVGMakeElement<VyrPrtClipPathElt>, SVGPlacement::ClipPathList, "pClipPathElt", SVGHandleClipPath},
    {SVGStepEffects, SVGTag::Mask, &SVGMakeElement<VyrPrtMaskElt>, SVGPlacement::MaskList, "pMaskElt", SVGHandleMask},
};

// Makes the entry's element and puts it where it belongs; -1 after a
// reported check when the factory makes nothing or it cannot be attached.
int PlaceElement(SVGParserContext& ioContext, const SVGDispatchEntry& iEntry, VyrPrtGraphicPrimitiveElt* iopParentElt,
                 VyrSmartPtr<VyrPrtGraphicPrimitiveElt>& oElement) {
  if (!iEntry.make) return 0;
  // The budget is charged before the factory is called, so a refused element is never made. Rows
  // without a maker have returned above and are not charged here.
  if (!SVGChargeElement(ioContext)) return -1;
  oElement = iEntry.make();
  if (!oElement) {
    // A factory refused by the model-memory budget has been reported there.
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT(iEntry.creationCheck);
    return -1;
  }
  switch (iEntry.placement) {
    // The parent takes the element now, so a handler that fails later leaves it attached.
    case SVGPlacement::Attached: return AddChildElement(iopParentElt, oElement.Get()) < 0 ? -1 : 0;
    case SVGPlacement::FilterList:
      ioContext.filterList.emplace_back(VyrDynamicCast<VyrPrtFilterContainerElt>(oElement.Get()));
      break;
    case SVGPlacement::ClipPathList:
      ioContext.clipPathList.emplace_back(VyrDynamicCast<VyrPrtClipPathElt>(oElement.Get()));
      break;
    case SVGPlacement::MaskList: ioContext.maskList.emplace_back(VyrDynamicCast<VyrPrtMaskElt>(oElement.Get())); break;
    case SVGPlacement::None: break;
  }
  return 0;
}

// Counts the nesting of the elements being handled for as long as it lives.
class NestingGuard {
public:
  // The element being dispatched counts itself: an outermost child sees depth 1, and a child
  // dispatched from within its handler sees 2.
  explicit NestingGuard(SVGParserContext& ioContext) : _context(ioContext) { ++_context.nestingDepth; }
  ~NestingGuard() { --_context.nestingDepth; }
  // A copy would lower the depth a second time when destroyed.
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool TooDeep() const { return !SVGAllowsNesting(_context, _context.nestingDepth); }

private:
  SVGParserContext& _context;
};

}  // namespace

std::span<const SVGDispatchEntry> SVGDefaultDispatchChain() { return kChain; }

SVGTag SVGTagOf(std::string_view iTagName) {
  SVGTag tag = LookUpName(iTagName);
  // The gradient test gets the name as written, not lowered, because its case matters.
  if (tag == SVGTag::Other && IsGradientTag(iTagName)) return SVGTag::Gradient;
  return tag;
}

int SVGDispatchChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement,
                     std::string_view iTagName, VyrPrtGraphicPrimitiveElt* iopGPElt, int* ioDefinitionCount,
                     unsigned iSteps) {
  return SVGDispatchChild(ioContext, ispChildElement, SVGTagOf(iTagName), iopGPElt, ioDefinitionCount, iSteps);
}

int SVGDispatchChild(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement, SVGTag iTag,
                     VyrPrtGraphicPrimitiveElt* iopGPElt, int* ioDefinitionCount, unsigned iSteps) {
  if (!VYR_CHECK(ispChildElement)) return -1;
  if (!VYR_CHECK(iopGPElt)) return -1;
  // Descriptions leave before any budget or attribute check and answer 1, as an unhandled tag
  // does.
  if (iTag == SVGTag::Desc || iTag == SVGTag::Title) return 1;
  const VyrCheckElementScope named(ispChildElement.Get());
  // Past a budget of the document nothing more is made.
  if (SVGBudgetExhausted(ioContext) || !SVGAllowsAttributes(ioContext, ispChildElement)) return -1;
  // A definition a reference interpreted before the walk got here is made once.
  if (SVGIsDefinedFromDocument(ioContext, ispChildElement, iTag)) return 0;
  // Lives until the function returns, so the handler's whole run is counted on every exit path.
  NestingGuard nesting(ioContext);
  for (const SVGDispatchEntry& entry : ioContext.dispatchChain) {
    // With SVGStepsWithoutEffects (0x7F) a mask row (0x80) gives 0 and is skipped, so the child
    // ends with 1.
    if (entry.tag != iTag || !(iSteps & entry.step) || !entry.handler) continue;
    // Tested only once a row matches, so an unhandled tag answers 1 at any depth.
    if (nesting.TooDeep()) return -1;
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> element;
    if (PlaceElement(ioContext, entry, iopGPElt, element) < 0) return -1;
    int result = entry.handler(ioContext, ispChildElement, element.Get(), iopGPElt, ioDefinitionCount);
    // Charged whatever the handler answered, and with a null element for rows that make none.
    SVGChargeTransformSteps(ioContext, element.Get());
    if (result != 1) return result;
  }
  return 1;
}

int SVGParseChildren(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                     VyrPrtGraphicPrimitiveElt* iopContainerElt, int* ioDefinitionCount, unsigned iSteps,
                     bool iTakeDescriptions) {
  int result = 0;
  if (!ispXMLElement) return result;
  // The walk of SVGForEachChildElement with the tag name read as a view:
  // most children only have it compared.
  VyrUnicodeString storage;
  VyrIDOMElement_var child;
  VyrDOMStatus status = ispXMLElement->getFirstElementChild(child);
  while (status >= 0 && child) {
    std::string_view tagName;
    if (VyrGetSVGTagName(child, storage, tagName) >= 0) {
      const SVGTag tag = SVGTagOf(tagName);
      const bool describes = tag == SVGTag::Desc || tag == SVGTag::Title;
      // A description is dispatched only when descriptions are not taken or the reader answers 1;
      // either way its result is then 1. One that was taken leaves the previous child's result
      // standing.
      if (!iTakeDescriptions || !describes ||
          SVGReadDescriptionOrTitle(ioContext, child, VyrUnicodeString(tagName), iopContainerElt) == 1)
        result = SVGDispatchChild(ioContext, child, tag, iopContainerElt, ioDefinitionCount, iSteps);
    }
    // The sibling is fetched into a separate variable because child is still the object being
    // asked. A failed status ends the walk and keeps the result so far.
    VyrIDOMElement_var next;
    status = child->getNextElementSibling(next);
    child = std::move(next);
  }
  return result;
}

int AddChildElement(VyrPrtGraphicPrimitiveElt* iopParentElt, VyrPrtGraphicPrimitiveElt* ipChildElt) {
  if (!VYR_CHECK(iopParentElt)) return -1;
  if (!VYR_CHECK(ipChildElt)) return -1;
  // Only node tree elements can hold children; another parent is reported and left unchanged.
  if (auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(iopParentElt)) {
    container->AddChild(ipChildElt);
    return 0;
  }
  VYR_REPORT("This GP can't have other GPs as children.");
  return -1;
}
