#pragma once
// Drawing a snippet for pixel probes, in either axis mode.

#include <gtest/gtest.h>

#include <string>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

/// The document drawn from a model built with the vertical turn
/// (iClockwise) or without it; a failure to interpret or draw fails the
/// running test and gives an empty picture.
inline VyrPreviewPixels VyrRenderInAxisMode(const std::string& iSvg, bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  const VyrTestResult result = VyrInterpretSnippet(iSvg, options);
  VyrPreviewOptions preview;
  preview.yUp = iClockwise;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  EXPECT_TRUE(result.Root() && VyrRenderPreviewPixels(*result.Root(), preview, pixels, report)) << iSvg;
  return pixels;
}
