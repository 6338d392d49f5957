// libFuzzer entry: any byte string, as a document handed to the interpreter
// through a memory input stream, must be interpreted or refused without a
// crash, a leak or undefined behaviour; so must the JSON dump of the model
// and its preview drawing.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "VyrMMediaSVGInterpreter.h"
#include "VyrModelJson.h"
#include "VyrPreviewRenderer.h"
#include "core/VyrCheck.h"
#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

namespace {

// The drawing is scaled down so that its page is at most this many pixels
// on a side: the renderer's work is what is fuzzed, not cairo's fill rate.
constexpr double kMaxPreviewSide = 256.0;

// Draws every root that has a page, scaled to fit kMaxPreviewSide.
void DrawRoots(const VyrPrtModel& iModel, bool iYUp) {
  for (int i = 0; i < iModel.GetImageCount(); ++i) {
    const VyrPrtImageElt* pRoot = iModel.GetImageElt(i);
    if (!pRoot) continue;
    const VyrMathVector2D& size = pRoot->GetSize();
    const double side = std::max(std::fabs(size.x), std::fabs(size.y));
    if (!std::isfinite(side) || side <= 0.0) continue;
    VyrPreviewOptions options;
    options.scale = std::min(1.0, kMaxPreviewSide / side);
    options.yUp = iYUp;
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    VyrRenderPreviewPixels(*pRoot, options, pixels, report);
  }
}

}  // namespace

// fontconfig keeps parts of its configuration behind encoded offsets that
// the leak checker cannot follow, so the one-time configuration load reads
// as a leak on the first input with text. Nothing of ours is hidden this way.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed checks are expected on broken input; keep them quiet.
  VyrSetCheckSink(VyrCheckSink());
  return 0;
}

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

  VyrJsonWriter json;
  VyrWriteModelRootsJson(json, *model);
  DrawRoots(*model, turned);
  return 0;
}
