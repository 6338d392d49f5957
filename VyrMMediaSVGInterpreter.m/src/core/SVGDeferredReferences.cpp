#include "core/SVGDeferredReferences.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "styling/SVGPaint.h"

namespace {

// Identifiers are case-sensitive: only an identical one matches. The first
// made of several with the same identifier wins.
template <class Elt>
Elt* FindFirst(const std::vector<VyrSmartPtr<Elt>>& iList, const VyrUnicodeString& iId) {
  for (const VyrSmartPtr<Elt>& sElement : iList)
    if (sElement && sElement->GetID().Compare(iId.View()) == 2) return sElement.Get();
  return nullptr;
}

constexpr std::string_view kBoundingBox = "objectBoundingBox";
constexpr std::string_view kUserSpace = "userSpaceOnUse";

// The box of an element's geometry in its own user space; all 0 when it
// has none.
struct OwnBox {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  explicit OwnBox(const VyrPrtGraphicPrimitiveElt& iElement) {
    if (VyrPrintModelBoundingBoxComputer::ComputeInOwnSpace(&iElement, xMin, xMax, yMin, yMax) < 0)
      xMin = xMax = yMin = yMax = 0.0;
  }
  double Width() const { return xMax - xMin; }
  double Height() const { return yMax - yMin; }
};

// The map from an effect's content in bounding-box units onto the element's
// box in its own user space. Content was read with the axis turned against
// the viewport height, so the unit box is turned back inside the map; a box
// without width or height maps everything onto a point.
void AppendUnitBoxMap(const SVGParserContext& iContext, const VyrPrtGraphicPrimitiveElt& iElement,
                      VyrPrtTransformAttributes& ioTransform) {
  const OwnBox box(iElement);
  const double width = box.Width(), height = box.Height();
  const double top = iContext.clockwiseRef ? box.yMax - iContext.viewportHeight * height : box.yMin;
  ioTransform.AddTranslation(VyrMathVector2D(box.xMin, top));
  ioTransform.AddScaleX(width);
  ioTransform.AddScaleY(height);
}

// The clip path or mask an element uses: the effect itself, or, when its
// content is in bounding-box units, a copy placed on the element's box
// that shares the content and is in user space from then on.
template <class Effect>
VyrSmartPtr<Effect> PlacedOnBox(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt& iElement,
                                Effect* ipEffect, const VyrUnicodeString& iContentUnits,
                                void (Effect::*iSetContentUnits)(const VyrUnicodeString&)) {
  VyrSmartPtr<Effect> sEffect(ipEffect);
  if (iContentUnits.Compare(kBoundingBox) != 2 || !SVGChargeElement(ioContext)) return sEffect;
  VyrSmartPtr<Effect> sPlaced = VyrPrtEltFactory::Get().Create<Effect>();
  if (!sPlaced || !sPlaced->Assign(*ipEffect)) return sEffect;
  for (const auto& sChild : ipEffect->GetChildArray()) sPlaced->AddChild(sChild.Get());
  VyrPrtTransformAttributes transform = ipEffect->GetTransformAttributes();
  AppendUnitBoxMap(ioContext, iElement, transform);
  sPlaced->SetTransformAttributes(transform);
  ((*sPlaced).*iSetContentUnits)(VyrUnicodeString(kUserSpace));
  return sPlaced;
}

// The mask region in the element's user space: its two corners, the lower
// first.
std::pair<VyrMathPoint2D, VyrMathPoint2D> MaskRegionCorners(const SVGParserContext& iContext,
                                                            const VyrPrtGraphicPrimitiveElt& iElement,
                                                            const SVGParserContext::MaskRegion& iRegion) {
  double x = iRegion.x, y = iRegion.y, width = iRegion.width, height = iRegion.height;
  double top = iContext.clockwiseRef ? iContext.viewportHeight : 0.0;
  if (iRegion.inBox) {
    const OwnBox box(iElement);
    x = box.xMin + x * box.Width(), width *= box.Width();
    y *= box.Height(), height *= box.Height();
    top = iContext.clockwiseRef ? box.yMax : box.yMin;
  }
  const double yStart = iContext.clockwiseRef ? top - y - height : top + y;
  width = std::max(width, 0.0), height = std::max(height, 0.0);
  return {VyrMathPoint2D(x, yStart), VyrMathPoint2D(x + width, yStart + height)};
}

// The mask an element uses, in the element's user space: a copy holding a
// group clipped to the mask region, which holds a group of the mask's
// transform (and the map of the element's box, for content in bounding-box
// units) around the mask's content. A region of no area keeps nothing.
VyrSmartPtr<VyrPrtMaskElt> MaskOnElement(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt& iElement,
                                         VyrPrtMaskElt* ipMask) {
  VyrSmartPtr<VyrPrtMaskElt> sMask(ipMask);
  // A mask without content keeps nothing, whatever its region.
  const auto region = ioContext.maskRegions.find(ipMask);
  if (region == ioContext.maskRegions.end() || ipMask->GetChildCount() == 0) return sMask;
  for (int made = 0; made < 5; ++made)
    if (!SVGChargeElement(ioContext)) return sMask;
  VyrPrtEltFactory& factory = VyrPrtEltFactory::Get();
  VyrSmartPtr<VyrPrtMaskElt> sPlaced = factory.Create<VyrPrtMaskElt>();
  VyrSmartPtr<VyrPrtGroupElt> sRegionGroup = factory.Create<VyrPrtGroupElt>();
  VyrSmartPtr<VyrPrtGroupElt> sContentGroup = factory.Create<VyrPrtGroupElt>();
  VyrSmartPtr<VyrPrtClipPathElt> sRegionClip = factory.Create<VyrPrtClipPathElt>();
  VyrSmartPtr<VyrPrtRectangleElt> sRegionRect = factory.Create<VyrPrtRectangleElt>();
  if (!sPlaced || !sRegionGroup || !sContentGroup || !sRegionClip || !sRegionRect || !sPlaced->Assign(*ipMask))
    return sMask;
  const auto [lower, upper] = MaskRegionCorners(ioContext, iElement, region->second);
  sRegionRect->SetPoints(lower, upper);
  sRegionClip->AddChild(sRegionRect.Get());
  sRegionClip->SetClipPathUnits(VyrUnicodeString(kUserSpace));
  sRegionGroup->SetClipPath(sRegionClip.Get());
  VyrPrtTransformAttributes transform = ipMask->GetTransformAttributes();
  if (ipMask->GetMaskContentUnits().Compare(kBoundingBox) == 2) AppendUnitBoxMap(ioContext, iElement, transform);
  sContentGroup->SetTransformAttributes(transform);
  for (const auto& sChild : ipMask->GetChildArray()) sContentGroup->AddChild(sChild.Get());
  sRegionGroup->AddChild(sContentGroup.Get());
  sPlaced->SetTransformAttributes(VyrPrtTransformAttributes());
  sPlaced->SetMaskUnits(VyrUnicodeString(kUserSpace));
  sPlaced->SetMaskContentUnits(VyrUnicodeString(kUserSpace));
  sPlaced->AddChild(sRegionGroup.Get());
  return sPlaced;
}

class Resolver {
public:
  Resolver(SVGParserContext& ioContext, SVGUsedEffects* ioUsed) : _context(ioContext), _used(ioUsed) {}

  void ResolveAll(const VyrPrtNodeTreeElt::ChildArray& iChildren) {
    // The entries are counted once: linking adds none, but the count is
    // the one the walk started with.
    const std::size_t count = iChildren.size();
    for (std::size_t i = 0; i < count; ++i)
      if (iChildren[i]) Resolve(*iChildren[i]);
  }

private:
  void Resolve(VyrPrtGraphicPrimitiveElt& ioElement) {
    const VyrUnicodeString& filterId = ioElement.GetFilterID();
    if (!filterId.IsEmpty())
      if (VyrPrtFilterContainerElt* pFilter = FindFirst(_context.filterList, filterId)) Link(ioElement, pFilter);
    const VyrUnicodeString& clipPathId = ioElement.GetClipPathID();
    if (!clipPathId.IsEmpty())
      if (VyrPrtClipPathElt* pClipPath = FindFirst(_context.clipPathList, clipPathId)) {
        // Completed with what the root hands down, its children included.
        SVGCompleteAttributes(_context, pClipPath);
        ioElement.SetClipPath(PlacedOnBox(_context, ioElement, pClipPath, pClipPath->GetClipPathUnits(),
                                          &VyrPrtClipPathElt::SetClipPathUnits).Get());
        Note(pClipPath);
      }
    const VyrUnicodeString& maskId = ioElement.GetMaskID();
    if (!maskId.IsEmpty())
      if (VyrPrtMaskElt* pMask = FindFirst(_context.maskList, maskId)) {
        SVGCompleteAttributes(_context, pMask);
        ioElement.SetMask(MaskOnElement(_context, ioElement, pMask).Get());
        Note(pMask);
      }
    // A pattern whose content fills with the pattern itself is walked once
    // per path through it, never again from inside.
    for (VyrPrtGraphicPrimitiveElt* pLinked : {ioElement.GetPattern(), ioElement.GetStrokePattern()})
      if (auto* pPattern = VyrDynamicCast<VyrPrtNodeTreeElt>(pLinked))
        if (std::find(_patternsInWalk.begin(), _patternsInWalk.end(), pPattern) == _patternsInWalk.end()) {
          _patternsInWalk.push_back(pPattern);
          ResolveAll(pPattern->GetChildArray());
          _patternsInWalk.pop_back();
        }
    if (auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(&ioElement)) ResolveAll(pTree->GetChildArray());
  }

  void Link(VyrPrtGraphicPrimitiveElt& ioElement, VyrPrtFilterContainerElt* ipFilter) {
    ioElement.SetFilter(ipFilter);
    Note(ipFilter);
  }
  void Note(const VyrPrtGraphicPrimitiveElt* ipEffect) {
    if (_used) _used->insert(ipEffect);
  }

  SVGParserContext& _context;
  SVGUsedEffects* _used;
  // The patterns whose content the walk is inside, outermost first.
  std::vector<const VyrPrtNodeTreeElt*> _patternsInWalk;
};

}  // namespace

void SVGResolveDeferredReferences(SVGParserContext& ioContext, const VyrPrtNodeTreeElt::ChildArray& iChildren,
                                  SVGUsedEffects* ioUsed) {
  // With no effect made there is nothing any identifier could name, and the
  // walk would change nothing.
  if (ioContext.filterList.empty() && ioContext.clipPathList.empty() && ioContext.maskList.empty()) return;
  Resolver(ioContext, ioUsed).ResolveAll(iChildren);
}

void SVGKeepUnusedEffects(SVGParserContext& ioContext, VyrPrtImageElt* iopImage, const SVGUsedEffects& iUsed) {
  if (!VYR_CHECK(iopImage)) return;
  std::vector<VyrPrtGraphicPrimitiveElt*> unused;
  auto gather = [&](const auto& iList) {
    for (const auto& sEffect : iList)
      if (sEffect && !iUsed.count(sEffect.Get())) unused.push_back(sEffect.Get());
  };
  gather(ioContext.filterList);
  gather(ioContext.clipPathList);
  gather(ioContext.maskList);
  if (unused.empty() || !SVGChargeElement(ioContext)) return;
  VyrSmartPtr<VyrPrtUnusedEffectsElt> sHolder = VyrPrtEltFactory::Get().Create<VyrPrtUnusedEffectsElt>();
  if (!sHolder) {
    if (!SVGBudgetExhausted(ioContext)) VYR_REPORT("pUnusedEffectsElt");
    return;
  }
  for (VyrPrtGraphicPrimitiveElt* pEffect : unused) sHolder->AddChild(pEffect);
  iopImage->AddChild(sHolder.Get());
}
