#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

// Pixel probes of placed markers, drawn from models built with and without
// the vertical turn.

namespace {

constexpr VyrPreviewPixels::Pixel kRed{255, 0, 0, 255};
constexpr VyrPreviewPixels::Pixel kBlue{0, 0, 255, 255};
constexpr VyrPreviewPixels::Pixel kNothing{0, 0, 0, 0};

struct MarkerProbe {
  int x, y;
  VyrPreviewPixels::Pixel expected;
};

void ExpectMarkerPixels(const std::string& iBody, const std::vector<MarkerProbe>& iProbes) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40">)" + iBody + "</svg>";
  for (bool turned : {false, true}) {
    VyrTestOptions options;
    options.clockwise = turned;
    VyrTestResult result = VyrInterpretSnippet(svg, options);
    ASSERT_NE(result.Root(), nullptr);
    VyrPreviewOptions preview;
    preview.yUp = turned;
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    ASSERT_TRUE(VyrRenderPreviewPixels(*result.Root(), preview, pixels, report));
    for (const MarkerProbe& probe : iProbes) {
      const VyrPreviewPixels::Pixel pixel = pixels.At(probe.x, probe.y);
      EXPECT_TRUE(pixel == probe.expected)
          << (turned ? "turned" : "not turned") << " at " << probe.x << "," << probe.y << ": rgba "
          << int(pixel.red) << " " << int(pixel.green) << " " << int(pixel.blue) << " " << int(pixel.alpha);
    }
  }
}

TEST(MarkerRendering, ShapeAppearsAtEachVertexOfAPolyline) {
  // A 6 by 6 square centred on each vertex by its reference point; the thin
  // polyline between them is not painted.
  ExpectMarkerPixels(R"(<marker id="m" viewBox="0 0 12 12" markerWidth="6" markerHeight="6" refX="6" refY="6">)"
                     R"(<rect width="12" height="12" fill="red"/></marker>)"
                     R"~(<polyline points="10,10 30,10 30,30 50,30" fill="none" marker="url(#m)"/>)~",
                     {{10, 10, kRed}, {12, 12, kRed}, {30, 10, kRed}, {30, 30, kRed}, {50, 30, kRed},
                      {14, 14, kNothing}, {20, 10, kNothing}, {40, 20, kNothing}});
}

TEST(MarkerRendering, ArrowheadTurnsWithThePathAndGrowsWithItsStroke) {
  // A triangle pointing along +x from its tip at the reference point, drawn
  // at the end of a path going down, three times as large as written.
  ExpectMarkerPixels(R"(<marker id="a" orient="auto" refX="4" refY="2" markerUnits="strokeWidth">)"
                     R"(<path d="M0 0 L4 2 L0 4 Z" fill="blue"/></marker>)"
                     R"~(<path d="M 20 5 L 20 30" stroke="none" stroke-width="3" marker-end="url(#a)"/>)~",
                     // Behind the tip (above it, since the path goes down) and not beside it.
                     {{20, 25, kBlue}, {20, 22, kBlue}, {20, 33, kNothing}, {26, 25, kNothing}});
}

TEST(MarkerRendering, ContentOutsideTheMarkerViewportIsClippedUnlessOverflowShowsIt) {
  const std::string content = R"(markerWidth="4" markerHeight="4" markerUnits="userSpaceOnUse">)"
                              R"(<rect width="10" height="10" fill="red"/></marker>)";
  ExpectMarkerPixels(R"(<marker id="h" )" + content + R"(<marker id="v" overflow="visible" )" + content +
                         R"~(<line x1="10" y1="10" x2="40" y2="10" marker-start="url(#h)" marker-end="url(#v)"/>)~",
                     {{12, 12, kRed}, {16, 16, kNothing}, {42, 12, kRed}, {46, 16, kRed}});
}

}  // namespace
