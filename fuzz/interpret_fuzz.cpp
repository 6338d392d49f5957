// libFuzzer entry: any byte string, as a document handed to the interpreter
// through a memory input stream, must be interpreted or refused without a
// crash, a leak or undefined behaviour; so must the JSON dump of the model
// and its preview drawing, and a root with a page must draw.

#include <cstddef>
#include <cstdint>

#include "FuzzCommon.h"
#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* ipData, std::size_t iSize) {
  VyrSmartPtr<VyrPrintInputStream> stream =
      VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryInputStream(ipData, iSize));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  // The parity of the size picks whether y is turned, so that both forms
  // of the model are seen.
  const bool turned = iSize % 2 == 0;
  interpreter.SetClockWiseRef(turned ? 1 : 0);
  VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  interpreter.Interpret(&pModel);

  VyrFuzzDumpAndDraw(*model, turned);
  return 0;
}
