// libFuzzer entry: any byte string, as a document handed to the interpreter
// through a memory input stream, must be interpreted or refused without a
// crash, a leak or undefined behaviour.

#include <cstddef>
#include <cstdint>

#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrCheck.h"
#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed checks are expected on broken input; keep them quiet.
  VyrSetCheckSink(VyrCheckSink());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* ipData, std::size_t iSize) {
  VyrSmartPtr<VyrPrintInputStream> stream =
      VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryInputStream(ipData, iSize));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  interpreter.Interpret(&pModel);
  return 0;
}
