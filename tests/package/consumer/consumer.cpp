// A host of the installed library: interprets the file named on the command
// line and prints the result and the size of each root.
#include <cstdio>

#include "VyrMMediaSVGInterpreter.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: consumer FILE.svg\n", stderr);
    return 2;
  }
  auto stream = VyrSmartPtr<VyrFileInputStream>::Adopt(new VyrFileInputStream(argv[1]));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  const HRESULT result = interpreter.Interpret(&pModel);
  std::printf("result %ld roots %d\n", static_cast<long>(result), model->GetImageCount());
  for (int i = 0; i < model->GetImageCount(); ++i) {
    const VyrMathVector2D& size = model->GetImageElt(i)->GetSize();
    std::printf("root %d size %g x %g\n", i, size.x, size.y);
  }
  return result == 0 ? 0 : 1;
}
