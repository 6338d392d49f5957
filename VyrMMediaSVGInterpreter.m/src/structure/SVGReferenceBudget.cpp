#include "structure/SVGReferenceBudget.h"

#include <algorithm>
#include <cstdint>

#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"

namespace {

// Counts the elements of a subtree as the references inside it unfold it
// (a shared element counts once per place), giving up past iLimit elements
// or iDepthLimit levels.
std::size_t CountUnfolded(const VyrPrtGraphicPrimitiveElt& iElement, std::size_t iLimit, int iDepthLimit) {
  std::size_t count = 1;
  // A pattern fill or stroke draws the pattern's content once more for the
  // element.
  for (const VyrPrtGraphicPrimitiveElt* pPattern : {iElement.GetPattern(), iElement.GetStrokePattern()}) {
    if (!pPattern) continue;
    if (iDepthLimit <= 0) return iLimit + 1;
    count += CountUnfolded(*pPattern, iLimit - count, iDepthLimit - 1);
    if (count > iLimit) return count;
  }
  auto* tree = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElement);
  if (!tree) return count;
  if (iDepthLimit <= 0) return iLimit + 1;
  for (const auto& child : tree->GetChildArray()) {
    if (!child) continue;
    count += CountUnfolded(*child, iLimit - count, iDepthLimit - 1);
    if (count > iLimit) return count;
  }
  return count;
}

}  // namespace

// Definitions that use each other can double at every level; every element
// a reference hands out is charged to one budget for the whole document, so
// such documents stop with a failed check instead of exhausting time and
// memory.
bool SVGChargeReference(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt& iElement) {
  const std::uint64_t remaining = SVGRemainingReferences(ioContext);
  const int depthLimit = static_cast<int>(std::min<std::uint64_t>(ioContext.budget->limits.maxNestingDepth, 1u << 20));
  const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, SIZE_MAX - 1));
  return SVGChargeReferences(ioContext, CountUnfolded(iElement, limit, depthLimit));
}
