// Interpret's boundary: the document's budgets are set up here, and an
// allocation failure anywhere below ends here instead of ending the host.

#include <new>

#include "VyrMMediaSVGInterpreter.h"
#include "core/SVGBudget.h"
#include "core/VyrCheck.h"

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
    _budget = std::make_shared<SVGBudget>(_limits);
    SVGModelMemoryWatch watch(*_budget);
    HRESULT result = InterpretDocument(iopModel);
    // A document cut short by a budget says so, also when no root was left.
    return _budget->Exhausted() && result != E_POINTER ? E_BOUNDS : result;
  } catch (const std::bad_alloc&) {
    // The root being built was taken out while unwinding; earlier roots stay.
    ReportOutOfMemory();
    return E_OUTOFMEMORY;
  }
}
