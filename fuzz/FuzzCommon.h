#pragma once
// What the fuzz targets share: quiet checks, the leak checker's one
// exception, and what they do with a model: dump it as JSON and draw every
// root that has a page. A root with a page that fails to draw is a fault of
// the renderer (every value is bounded before cairo sees it), so the
// target stops there. Included by exactly one unit of each target.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "VyrModelJson.h"
#include "core/VyrCheck.h"
#include "VyrPreviewRenderer.h"
#include "model/VyrPrintModel.h"

// fontconfig keeps parts of its configuration behind encoded offsets that
// the leak checker cannot follow, so the one-time configuration load reads
// as a leak on the first input with text. Nothing of ours is hidden this way.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed checks are expected on broken input; keep them quiet.
  VyrSetCheckSink(VyrCheckSink());
  return 0;
}

// The drawing is scaled down so that its page is at most this many pixels
// on a side: the renderer's work is what is fuzzed, not cairo's fill rate.
constexpr double kVyrFuzzMaxPreviewSide = 256.0;

inline void VyrFuzzDumpAndDraw(const VyrPrtModel& iModel, bool iYUp) {
  VyrJsonWriter json;
  VyrWriteModelRootsJson(json, iModel);
  for (int i = 0; i < iModel.GetImageCount(); ++i) {
    const VyrPrtImageElt* pRoot = iModel.GetImageElt(i);
    if (!pRoot) continue;
    const VyrMathVector2D& size = pRoot->GetSize();
    const double side = std::max(std::fabs(size.x), std::fabs(size.y));
    if (!std::isfinite(side) || side <= 0.0) continue;
    VyrPreviewOptions options;
    options.scale = std::min(1.0, kVyrFuzzMaxPreviewSide / side);
    options.yUp = iYUp;
    VyrPreviewPage page;
    if (!VyrPreviewFitPage(*pRoot, options, options.maxPixels, page)) continue;
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    if (!VyrRenderPreviewPixels(*pRoot, options, pixels, report)) {
      std::fputs("fuzz: a root with a page did not draw\n", stderr);
      std::abort();
    }
  }
}
