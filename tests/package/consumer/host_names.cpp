// A host unit with names of its own that our headers must not clash with:
// an HRESULT and result macros as the Windows headers declare them, and
// "using namespace std" with std::list.
#include <list>

typedef long HRESULT;
#define _HRESULT_DEFINED
#define S_OK ((HRESULT)0L)
#define E_FAIL ((HRESULT)0x80004005L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#include "VyrMMediaSVGInterpreter.h"
#include "VyrPrintTransformation.h"

using namespace std;

bool VyrHostNamesWork() {
  list<int> numbers{1, 2};
  VyrPtrList<int> pointers;
  pointers.Append(&numbers.front());
  const HRESULT hostResult = S_OK;
  return SUCCEEDED(hostResult) && VyrSucceeded(VYR_S_OK) && VyrFailed(VYR_E_FAIL) && pointers.Count() == 1;
}
