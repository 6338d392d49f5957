// Interpret's boundary: the document's budgets are set up here, and an
// allocation failure anywhere below ends here instead of ending the host.

#include <algorithm>
#include <cstdint>
#include <new>

#include "VyrMMediaSVGInterpreter.h"
#include "core/SVGBudget.h"
#include "core/VyrCheck.h"
#include "model/VyrPrtBlockCache.h"
#include "model/VyrPrtEltFactory.h"

namespace {

// Reporting needs memory too; when that fails as well the result code
// alone tells the host.
void ReportOutOfMemory() noexcept {
  try {
    VYR_REPORT("memory for the model");
  } catch (...) {
  }
}

}  // namespace

HRESULT VyrMMediaSVGInterpreter::Interpret(VyrPrtModel** iopModel) {
  try {
    // The budgets live for this call only, so they need no allocation.
    SVGBudget budget(_limits);
    SVGModelMemoryWatch watch(budget);
    HRESULT result = InterpretDocument(iopModel, budget);
    // A document cut short by a budget says so, also when no root was left.
    return (budget.Exhausted() || budget.passCutShort) && result != E_POINTER ? E_BOUNDS : result;
  } catch (const std::bad_alloc&) {
    // The root being built was taken out while unwinding; earlier roots stay.
    ReportOutOfMemory();
    return E_OUTOFMEMORY;
  }
}

void VyrSetSVGKeptMemoryLimit(std::uint64_t iBytes) {
  VyrPrtBlockCache::Get().SetLimit(static_cast<std::size_t>(std::min<std::uint64_t>(iBytes, SIZE_MAX)));
}

void VyrReleaseSVGKeptMemory() { VyrPrtEltFactory::Get().TrimPools(); }
