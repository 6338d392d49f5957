#include "VyrPrintTransformation.h"

VYR_DEFINE_CLASS(VyrPrintTransformation, VyrBaseUnknown)
VYR_DEFINE_CREATABLE_CLASS(VyrPrintSVGTransformation, VyrPrintTransformation)

// A set without selectors rewrites nothing; the engine is not built yet, so
// the call says so rather than claiming success.
HRESULT VyrPrintSVGTransformation::Transform(const VyrIDOMElement_var&) { return E_NOTIMPL; }
