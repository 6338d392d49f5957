#include "core/SVGDeferredReferences.h"

#include <algorithm>
#include <string_view>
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

// The map from an effect's content in bounding-box units onto the element's
// box in its own user space. Content was read with the axis turned against
// the viewport height, so the unit box is turned back inside the map; a box
// without width or height maps everything onto a point.
void AppendUnitBoxMap(const SVGParserContext& iContext, const VyrPrtGraphicPrimitiveElt& iElement,
                      VyrPrtTransformAttributes& ioTransform) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::ComputeInOwnSpace(&iElement, xMin, xMax, yMin, yMax) < 0)
    xMin = xMax = yMin = yMax = 0.0;
  const double width = xMax - xMin, height = yMax - yMin;
  const double top = iContext.clockwiseRef ? yMax - iContext.viewportHeight * height : yMin;
  ioTransform.AddTranslation(VyrMathVector2D(xMin, top));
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
        ioElement.SetMask(
            PlacedOnBox(_context, ioElement, pMask, pMask->GetMaskContentUnits(), &VyrPrtMaskElt::SetMaskContentUnits)
                .Get());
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
