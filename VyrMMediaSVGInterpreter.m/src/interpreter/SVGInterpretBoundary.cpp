// Interpret's boundary: the document's budgets are set up here, and an
// allocation failure anywhere below ends here instead of ending the host.

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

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
  _lastError = VyrSVGError();
  try {
    // The budgets live for this call only, so they need no allocation.
    SVGBudget budget(_limits);
    SVGModelMemoryWatch watch(budget);
    HRESULT result = InterpretDocument(iopModel, budget);
    // A document cut short by a budget says so, also when no root was left.
    if ((budget.Exhausted() || budget.passCutShort) && result != E_POINTER) {
      const std::string exceeded =
          budget.Exhausted() ? budget.ExceededText() : std::string("a pass over the document stopped at its limit");
      _lastError = VyrSVGError{VyrSVGErrorKind::Limit, exceeded + "; the model holds what came before it", 0, 0};
      return E_BOUNDS;
    }
    return result;
  } catch (const std::bad_alloc&) {
    // The root being built was taken out while unwinding; earlier roots stay.
    ReportOutOfMemory();
    _lastError.kind = VyrSVGErrorKind::OutOfMemory;
    try {
      _lastError.message = "memory ran out; the model holds the roots made before";
    } catch (...) {
    }
    return E_OUTOFMEMORY;
  }
}

const char* VyrSVGErrorKindName(VyrSVGErrorKind iKind) {
  switch (iKind) {
    case VyrSVGErrorKind::None: return "none";
    case VyrSVGErrorKind::NoDocument: return "no-document";
    case VyrSVGErrorKind::NotWellFormed: return "not-well-formed";
    case VyrSVGErrorKind::NotSVG: return "not-svg";
    case VyrSVGErrorKind::NoModel: return "no-model";
    case VyrSVGErrorKind::Limit: return "limit";
    case VyrSVGErrorKind::OutOfMemory: return "out-of-memory";
  }
  return "";
}

void VyrSetSVGKeptMemoryLimit(std::uint64_t iBytes) {
  VyrPrtBlockCache::Get().SetLimit(static_cast<std::size_t>(std::min<std::uint64_t>(iBytes, SIZE_MAX)));
}

void VyrReleaseSVGKeptMemory() { VyrPrtEltFactory::TrimAllUnowned(); }
