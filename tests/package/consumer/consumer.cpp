// A host of the installed library: interprets the file named on the command
// line and prints the result and the size of each root. It calls something
// of every installed header that declares functions, so that a shared
// library missing one of them fails to link here.
#include <cstdio>
#include <cstring>

#include "VyrICCinSVGHelper.h"
#include "VyrMMediaSVGInterpreter.h"
#include "VyrPrintTransformation.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

#if !VYR_SVG_VERSION_AT_LEAST(0, 2, 0)
#error "the headers are older than 0.2.0"
#endif

bool VyrHostNamesWork();

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: consumer FILE.svg\n", stderr);
    return 2;
  }
  if (std::strcmp(VyrSVGVersion(), VYR_SVG_VERSION_STRING) != 0 || !VyrHostNamesWork()) {
    std::fprintf(stderr, "consumer: library %s, headers %s\n", VyrSVGVersion(), VYR_SVG_VERSION_STRING);
    return 3;
  }
  VyrSVGResourcePolicy policy = VyrSVGResourcePolicy::Any;
  VyrSVGLimits limits;
  VyrUnicodeString colour;
  if (!VyrParseSVGResourcePolicy("document-folder", policy) || !VyrSetSVGLimit(limits, "depth", 64) ||
      VyrICCinSVGHelper().GetNewColorValue("red", "profile", colour) != 1) {
    std::fputs("consumer: an exported call failed\n", stderr);
    return 3;
  }
  auto theme = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());

  auto stream = VyrSmartPtr<VyrFileInputStream>::Adopt(new VyrFileInputStream(argv[1]));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  interpreter.SetResourcePolicy(policy);
  interpreter.SetLimits(limits);
  interpreter.SetTransformations(theme.Get());
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  const VyrHRESULT result = interpreter.Interpret(&pModel);
  std::printf("result %ld roots %d\n", static_cast<long>(result), model->GetImageCount());
  for (int i = 0; i < model->GetImageCount(); ++i) {
    const VyrMathVector2D& size = model->GetImageElt(i)->GetSize();
    std::printf("root %d size %g x %g\n", i, size.x, size.y);
  }
  return result == 0 ? 0 : 1;
}
