#include "core/SVGDeferredReferences.h"

#include <algorithm>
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
        Link(ioElement, pClipPath);
      }
    const VyrUnicodeString& maskId = ioElement.GetMaskID();
    if (!maskId.IsEmpty())
      if (VyrPrtMaskElt* pMask = FindFirst(_context.maskList, maskId)) {
        SVGCompleteAttributes(_context, pMask);
        Link(ioElement, pMask);
      }
    // A pattern whose content fills with the pattern itself is walked once
    // per path through it, never again from inside.
    if (auto* pPattern = VyrDynamicCast<VyrPrtNodeTreeElt>(ioElement.GetPattern()))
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
  void Link(VyrPrtGraphicPrimitiveElt& ioElement, VyrPrtClipPathElt* ipClipPath) {
    ioElement.SetClipPath(ipClipPath);
    Note(ipClipPath);
  }
  void Link(VyrPrtGraphicPrimitiveElt& ioElement, VyrPrtMaskElt* ipMask) {
    ioElement.SetMask(ipMask);
    Note(ipMask);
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
