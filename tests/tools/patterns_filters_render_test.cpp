/*
 * Draws small SVG documents to pixels and samples a few of them, covering patterns, filters,
 * extreme values and the work bound. Most tests call Render, which wraps a body in a 100 by 100
 * document, interprets it and draws its root with default options. The overload without a report
 * also fails when an element was skipped, so tests that inspect the report, or accept skipped
 * elements, pass their own. Samples compared exactly lie away from the edges of shapes, where
 * smoothing could blend colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

namespace {

using Pixel = VyrPreviewPixels::Pixel;

// Renders a 100 x 100 document, y turned as the interpreter does by default.
VyrPreviewPixels Render(const std::string& iBody, VyrPreviewReport& oReport) {
  // Has to outlive the drawing, because root below is a plain pointer into it.
  VyrTestResult interpretation =
      VyrInterpretSnippet(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)svg" + iBody +
                          "</svg>");
  VyrPreviewPixels pixels;
  const VyrPrtImageElt* root = interpretation.Root();
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns pixels. With no root the && keeps the pointer from being dereferenced, and the test
  // carries on with pixels as constructed.
  EXPECT_TRUE(root && VyrRenderPreviewPixels(*root, VyrPreviewOptions(), pixels, oReport));
  return pixels;
}

VyrPreviewPixels Render(const std::string& iBody) {
  VyrPreviewReport report;
  VyrPreviewPixels pixels = Render(iBody, report);
  // A skipped element would leave clear pixels that some expectations here accept, so it is
  // reported as a failure of its own.
  EXPECT_EQ(report.SkippedElementCount(), 0);
  return pixels;
}

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

TEST(PatternRendering, ACheckerboardAlternatesColoursAtTileSteps) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="c" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="10" fill="red"/>)svg"
      R"svg(<rect x="10" width="10" height="10" fill="blue"/><rect y="10" width="10" height="10" fill="blue"/>)svg"
      R"svg(<rect x="10" y="10" width="10" height="10" fill="red"/></pattern>)svg"
      R"svg(<rect width="100" height="100" fill="url(#c)"/>)svg");
  // The samples are the centres of the 10 by 10 cells. At (15,5) the sum is 1 + 0, odd, so blue;
  // at (15,15) it is 1 + 1, even, so red.
  for (int y = 5; y < 100; y += 10)
    for (int x = 5; x < 100; x += 10)
      EXPECT_EQ(pixels.At(x, y), ((x / 10 + y / 10) % 2 == 0) ? kRed : kBlue) << x << "," << y;
}

// Content counts from the tile's corner: from x -25 (and y 5), whichever
// tile the alignment keeps.
TEST(PatternRendering, ContentIsPlacedFromTheTileCorner) {
  // Tiles of 10 starting at x -25 have corners at -5, 5 and 15, and the left half of each is red.
  // So x 7 and 17 are painted, while x 2 falls in the clear half of the tile from -5 to 5. In y
  // the corners are the same, counted from 5.
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="-25" y="5" width="10" height="10"><rect width="5" height="5" fill="red"/></pattern>)svg"
      R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg");
  EXPECT_EQ(pixels.At(7, 7), kRed);
  EXPECT_EQ(pixels.At(17, 17), kRed);
  EXPECT_EQ(pixels.At(2, 7).alpha, 0);
  EXPECT_EQ(pixels.At(7, 2).alpha, 0);
}

TEST(PatternRendering, AStrokeStillDrawsOverAPatternFillAndTheFillKeepsToTheShape) {
  // The red square fills its whole tile, so the pattern has no gaps and only the shape can bound
  // the fill.
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="red"/>)svg"
      R"svg(</pattern><rect x="20" y="20" width="60" height="60" fill="url(#p)" stroke="blue" stroke-width="4"/>)svg");
  EXPECT_EQ(pixels.At(50, 50), kRed);
  // The stroke of width 4 is centred on the edge at x 20 and covers 18 to 22; drawn before the
  // fill, its inner half would be hidden.
  EXPECT_EQ(pixels.At(20, 50), kBlue);
  EXPECT_EQ(pixels.At(10, 10), (Pixel{0, 0, 0, 0}));
}

// The same picture whichever way the pattern is written: a tile of 20 by
// 20 starting at (10, 0) whose top left quarter is red, in user space, in
// bounding-box units of the 100 by 100 rect, through a viewBox of its size
// (which draws as none), a viewBox of twice its size, and inherited along
// "xlink:href" from a pattern defined after the rect.
TEST(PatternRendering, UnitsViewBoxesAndReferencesPlaceTheTileAlike) {
  const std::string quarter = R"svg(<rect width="10" height="10" fill="red"/>)svg";
  // Every row comes to the same tile. On the 100 by 100 box, 0.1 is 10 and both 0.2 and 20% are
  // 20. In the scaling row, 40 viewBox units on a tile of 20 give a factor of 0.5; the square
  // starts at x 5, the viewBox's left edge, so it lands on the tile corner and its 20 units become
  // 10.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"user space", R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="10" width="20" height="20">)svg" + quarter +
                         "</pattern>"},
      {"bounding box", R"svg(<pattern id="p" x="0.1" width="0.2" height="20%">)svg" + quarter + "</pattern>"},
      {"content in the box",
       R"svg(<pattern id="p" x="0.1" width="0.2" height="0.2" patternContentUnits="objectBoundingBox">)svg"
       R"svg(<rect width="0.1" height="0.1" fill="red"/></pattern>)svg"},
      {"identity viewBox",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="10" width="20" height="20" viewBox="0 0 20 20">)svg" +
           quarter + "</pattern>"},
      {"scaling viewBox",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="10" width="20" height="20" viewBox="5 0 40 40">)svg"
       R"svg(<rect x="5" width="20" height="20" fill="red"/></pattern>)svg"},
      {"inherited, defined later",
       R"svg(<pattern id="p" xlink:href="#q"/><pattern id="q" patternUnits="userSpaceOnUse" x="10" width="20")svg"
       R"svg( height="20">)svg" + quarter + "</pattern>"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The row's name decides the order of pattern and rect, so renaming that row without "later"
    // would silently stop testing a pattern defined after its use.
    const bool later = std::string(row.name).find("later") != std::string::npos;
    const std::string rect = R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg";
    const VyrPreviewPixels pixels = Render(later ? rect + row.body : row.body + rect);
    // Tiles start at x 10, 30 and so on up to 90, and at y 0, 20 and 40. The red quarters
    // therefore cover x 10 to 20, 30 to 40 and 90 to 100, and y 0 to 10 and 40 to 50.
    for (int x : {15, 35, 95})
      for (int y : {5, 45}) EXPECT_EQ(pixels.At(x, y), kRed) << x << "," << y;
    // Here y is in a red row but x is in the right half of a tile: 5 belongs to the tile from -10
    // to 10, and 25 to the one from 10 to 30.
    for (int x : {5, 25})
      for (int y : {5, 45}) EXPECT_EQ(pixels.At(x, y).alpha, 0) << x << "," << y;
    // The reverse case: x is in a red column, y in the lower half of the first row of tiles.
    for (int x : {15, 35}) EXPECT_EQ(pixels.At(x, 15).alpha, 0) << x << ",15";
  }
}

// A pattern paints a stroke as it paints a fill, named by the attribute or
// in "style", in user space or on the shape's box, defined before or after.
TEST(PatternRendering, APatternPaintsAStroke) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="20")svg"
      R"svg( fill="red"/><rect x="10" width="10" height="20" fill="blue"/></pattern>)svg"
      R"svg(<rect x="20" y="20" width="60" height="60" fill="lime" stroke="url(#p)" stroke-width="10"/>)svg"
      R"svg(<rect x="40" y="40" width="20" height="20" fill="url(#p)" style="stroke:url(#q)" stroke-width="4"/>)svg"
      R"svg(<pattern id="q" width="1" height="1"><rect width="100" height="100" fill="black"/></pattern>)svg");
  // The stroke of width 10 on the edge at x 20 covers 15 to 25. The pattern turns from blue to red
  // at x 20, so both colours appear within the one stroke.
  EXPECT_EQ(pixels.At(17, 50), kBlue);
  EXPECT_EQ(pixels.At(22, 50), kRed);
  EXPECT_EQ(pixels.At(30, 50), (Pixel{0, 255, 0, 255}));
  // The second rect's stroke covers 38 to 42 and takes its paint from "q", named in the style and
  // defined last. The tile of "q" is the shape's whole box and entirely black.
  EXPECT_EQ(pixels.At(39, 50), (Pixel{0, 0, 0, 255}));
  // Inside the second rect the tile from 40 to 60 is red up to 50 and blue after it, so the fill
  // and the stroke of one shape use two different patterns.
  EXPECT_EQ(pixels.At(45, 50), kRed);
  EXPECT_EQ(pixels.At(55, 50), kBlue);
}

// The paint written after a reference stands in when the reference names
// no paint server or a pattern whose tile has no size.
TEST(PatternRendering, TheFallbackPaintStandsInForAPatternThatPaintsNothing) {
  // Three ways to have no usable tile: an id that does not exist, a width of 0, and a pattern with
  // content but no size whose own reference leads nowhere.
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="empty" patternUnits="userSpaceOnUse" width="0" height="10"><rect width="9" height="9"/>)svg"
      R"svg(</pattern><pattern id="inherited" xlink:href="#nowhere"><rect width="9" height="9"/></pattern>)svg"
      R"svg(<rect width="30" height="30" fill="url(#missing) red"/>)svg"
      R"svg(<rect x="40" width="30" height="30" fill="url(#empty) blue"/>)svg"
      R"svg(<rect y="40" width="30" height="30" style="fill: url(#inherited) red"/>)svg"
      R"svg(<rect x="40" y="40" width="30" height="30" fill="url(#empty)"/>)svg");
  EXPECT_EQ(pixels.At(15, 15), kRed);
  EXPECT_EQ(pixels.At(55, 15), kBlue);
  EXPECT_EQ(pixels.At(15, 55), kRed);
  // With no fallback the shape stays clear; it does not take black, the initial fill.
  EXPECT_EQ(pixels.At(55, 55).alpha, 0);
}

// A box without width or height gives the pattern no tile.
TEST(PatternRendering, ABoundingBoxWithoutHeightPaintsNothing) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="p" width="1" height="1"><rect width="100" height="100" fill="red"/></pattern>)svg"
      R"svg(<polyline points="0,50 100,50" fill="url(#p)" stroke="url(#p)" stroke-width="10"/>)svg");
  // Only the red channel is read: paint from the pattern would put 255 there.
  EXPECT_EQ(pixels.At(50, 50).red, 0);
}

TEST(FilterRendering, ABlurredRectHasSoftEdges) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<filter id="b"><feGaussianBlur stdDeviation="3"/></filter>)svg"
      R"svg(<rect x="30" y="30" width="40" height="40" fill="green" filter="url(#b)"/>)svg");
  // The sample is 20 pixels from each edge, more than six deviations of 3, so the blur must leave
  // it fully opaque. The next sample is as far outside the rect.
  EXPECT_EQ(pixels.At(50, 50).alpha, 255);
  EXPECT_EQ(pixels.At(10, 50).alpha, 0);
  // Across the left border the alpha rises through intermediate values.
  int intermediate = 0;
  // Starts and ends six pixels either side of the border at x 30 and also requires that alpha
  // never falls on the way in.
  for (int x = 24; x <= 36; ++x) {
    const int alpha = pixels.At(x, 50).alpha;
    if (alpha > 20 && alpha < 235) ++intermediate;
    EXPECT_LE(pixels.At(x - 1, 50).alpha, alpha) << x;
  }
  // A sharp edge with smoothing gives at most one intermediate column, so three or more can only
  // come from the blur.
  EXPECT_GE(intermediate, 3);
}

TEST(FilterRendering, FloodOffsetMergeAndBlendCompose) {
  const VyrPreviewPixels pixels = Render(
      // A shadow: the source's alpha moved by 10 and merged under the source.
      R"svg(<filter id="s" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="50">)svg"
      R"svg(<feOffset in="SourceAlpha" dx="10" dy="10" result="o"/>)svg"
      R"svg(<feMerge><feMergeNode in="o"/><feMergeNode in="SourceGraphic"/></feMerge></filter>)svg"
      R"svg(<rect x="10" y="10" width="20" height="20" fill="red" filter="url(#s)"/>)svg"
      // A flood of its subregion, then multiplied with the source.
      R"svg(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="50" width="100" height="50">)svg"
      R"svg(<feFlood flood-color="#00ff00" flood-opacity="1" result="g"/>)svg"
      R"svg(<feBlend in="SourceGraphic" in2="g" mode="multiply"/></filter>)svg"
      R"svg(<rect x="60" y="60" width="20" height="20" fill="yellow" filter="url(#f)"/>)svg");
  // The source covers 10 to 30 and the shadow 20 to 40 on both axes, so this point has the source
  // alone, (35,35) the shadow alone and (45,45) neither.
  EXPECT_EQ(pixels.At(15, 15), kRed);
  EXPECT_EQ(pixels.At(35, 35), (Pixel{0, 0, 0, 255}));  // the shadow
  EXPECT_EQ(pixels.At(45, 45).alpha, 0);
  // Multiplying channel by channel, (255,255,0) with (0,255,0) leaves (0,255,0).
  EXPECT_EQ(pixels.At(70, 70), (Pixel{0, 255, 0, 255}));  // yellow times green
  // Far from the rect at 60 to 80, this point is green only if the filter paints its whole region
  // and not just the shape's area.
  EXPECT_EQ(pixels.At(10, 90), (Pixel{0, 255, 0, 255}));  // the flood fills the region
}

TEST(FilterRendering, ColourMatricesActOnStraightColours) {
  const VyrPreviewPixels pixels = Render(
      R"svg(<filter id="grey"><feColorMatrix type="saturate" values="0"/></filter>)svg"
      R"svg(<rect width="50" height="50" fill="red" filter="url(#grey)"/>)svg"
      R"svg(<filter id="swap"><feColorMatrix type="matrix" values="0 0 1 0 0  0 1 0 0 0  1 0 0 0 0  0 0 0 0.5 0"/>)svg"
      R"svg(</filter><rect x="50" width="50" height="50" fill="red" filter="url(#swap)"/>)svg");
  const Pixel grey = pixels.At(25, 25);
  // With saturation 0 each channel becomes the luminance of the colour. Red has a weight of about
  // 0.213, and 0.213 x 255 is about 54.
  EXPECT_NEAR(grey.red, 54, 1);
  EXPECT_EQ(grey.red, grey.green);
  EXPECT_EQ(grey.green, grey.blue);
  const Pixel swapped = pixels.At(75, 25);
  // The matrix takes blue from red and halves the alpha. A blue of 255 beside an alpha of 128
  // shows that colour is not multiplied by alpha; if it were, blue would be about 128 too.
  EXPECT_NEAR(swapped.blue, 255, 1);
  EXPECT_EQ(swapped.red, 0);
  EXPECT_NEAR(swapped.alpha, 128, 1);
}

TEST(FilterRendering, UnappliedPrimitivesDrawTheElementUnfilteredAndAreCounted) {
  // Passed explicitly because the other overload would fail on the skipped primitive expected
  // here.
  VyrPreviewReport report;
  const VyrPreviewPixels pixels = Render(
      R"svg(<filter id="m"><feMorphology radius="2"/></filter>)svg"
      R"svg(<rect x="10" y="10" width="20" height="20" fill="red" filter="url(#m)"/>)svg"
      R"svg(<filter id="e"/><rect x="50" y="50" width="20" height="20" fill="red" filter="url(#e)"/>)svg",
      report);
  EXPECT_EQ(pixels.At(20, 20), kRed);
  EXPECT_EQ(report.skippedClasses["VyrPrtFilterMorphologyElt"], 1);
  // A filter without primitives draws nothing.
  EXPECT_EQ(pixels.At(60, 60).alpha, 0);
}

TEST(FilterRendering, AHugeRegionIsBoundByThePage) {
  // The region is 2e9 units wide and high, far too large for a buffer of its own size. The offset
  // moves the rect to 11 to 31 in x, so the sample stays well inside.
  const VyrPreviewPixels pixels = Render(
      R"svg(<filter id="h" filterUnits="userSpaceOnUse" x="-1e9" y="-1e9" width="2e9" height="2e9">)svg"
      R"svg(<feOffset dx="1"/></filter>)svg"
      R"svg(<rect x="10" y="10" width="20" height="20" fill="red" filter="url(#h)"/>)svg");
  EXPECT_EQ(pixels.At(20, 20), kRed);
}

}  // namespace

namespace {

// Values far outside what a drawing uses must neither crash nor exhaust
// memory or time; what they draw is not asserted.
TEST(PatternsAndFiltersRendering, HostileValuesDrawWithinBounds) {
  // The sizes in the first two bodies are fractions of the 100 unit box. A tile of 1e-6 is thus
  // 1e-4 units wide, a million tiles along each side, and one of 1e9 is 1e11 units wide.
  const char* const bodies[] = {
      R"svg(<pattern id="p" width="1e-6" height="1e-6"><rect width="1" height="1"/></pattern>)svg"
      R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
      R"svg(<pattern id="p" width="1e9" height="1e9"><rect width="1e9" height="1e9" fill="red"/></pattern>)svg"
      R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
      R"svg(<filter id="f"><feGaussianBlur stdDeviation="1e300"/><feOffset dx="1e300" dy="-1e300"/>)svg"
      R"svg(<feFlood flood-opacity="1e300"/><feColorMatrix type="hueRotate" values="1e300"/></filter>)svg"
      R"svg(<rect width="100" height="100" filter="url(#f)"/>)svg",
      R"svg(<filter id="f" x="-1e300%" width="1e300%"><feOffset/></filter>)svg"
      R"svg(<rect width="100" height="100" filter="url(#f)"/>)svg",
  };
  for (const char* body : bodies) {
    VyrPreviewReport report;
    // The pixels are dropped, but Render still expects a root and a successful drawing. Skipped
    // elements are tolerated because the report is passed in and not checked.
    Render(body, report);
  }
}

TEST(PatternsAndFiltersRendering, AUsedPatternDrawsNothingByItself) {
  VyrPreviewReport report;
  const VyrPreviewPixels pixels = Render(
      R"svg(<pattern id="p" width="10" height="10"><rect width="10" height="10" fill="red"/></pattern>)svg"
      R"svg(<use xlink:href="#p" xmlns:xlink="http://www.w3.org/1999/xlink"/>)svg",
      report);
  // A pattern reached through use is not drawn, and that must not count as a skipped element
  // either.
  EXPECT_EQ(report.SkippedElementCount(), 0);
  EXPECT_EQ(pixels.At(5, 5).alpha, 0);
}

// A tile smaller than a device pixel fills with its mean colour; the rest
// of the page is drawn.
TEST(PatternRendering, TilesBelowAPixelFillWithTheirMeanColour) {
  // Even the largest side, 1e-4, puts 500,000 tiles across the 50 units of the rect, so drawing
  // them one by one is out of the question.
  for (const char* side : {"1e-4", "1e-5", "1e-8", "1e-12"}) {
    const std::string tile = std::string(R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width=")svg") + side +
                             "\" height=\"" + side + "\"><rect width=\"" + side + "\" height=\"" + side +
                             "\" fill=\"red\"/></pattern>";
    VyrPreviewReport report;
    const VyrPreviewPixels pixels =
        Render(tile + R"svg(<rect width="50" height="100" fill="url(#p)"/><rect x="50" width="50" height="100" fill="blue"/>)svg",
               report);
    // The colour alone would not tell how the fill was made, since the tile is red throughout; the
    // count shows that the mean was used.
    EXPECT_EQ(report.averagedPatterns, 1) << side;
    EXPECT_EQ(pixels.At(25, 50), kRed) << side;
    EXPECT_EQ(pixels.At(75, 50), kBlue) << side;
  }
}

// Past the page's work bound the elements left are not drawn and the
// report says so; the elements before stay.
TEST(PreviewWork, APageStopsAtItsWorkBound) {
  std::string body = R"svg(<rect width="100" height="100" fill="blue"/>)svg";
  for (int i = 0; i < 50; ++i) body += R"svg(<rect width="100" height="100" fill="red"/>)svg";
  // Interpreted here and not through Render, because the test needs its own options and draws the
  // same root twice.
  const VyrTestResult interpretation = VyrInterpretSnippet(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg" + body + "</svg>");
  ASSERT_TRUE(interpretation.Root());
  VyrPreviewOptions options;
  // That is 15,000 against the page's 10,000 pixels. The test expects this to be enough for the
  // blue rect and too little for any red one.
  options.maxWork = 100 * 100 * 1.5;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  // Drawing still returns true when it stops at the bound, so a caller learns of the cut only from
  // workSpent.
  ASSERT_TRUE(VyrRenderPreviewPixels(*interpretation.Root(), options, pixels, report));
  EXPECT_TRUE(report.workSpent);
  EXPECT_EQ(pixels.At(50, 50), kBlue);
  VyrPreviewReport unbound;
  // Draws the same root into the same pixels with the default options. The 51 full-page rects must
  // fit the default bound, and the red centre shows that the earlier picture was replaced.
  ASSERT_TRUE(VyrRenderPreviewPixels(*interpretation.Root(), VyrPreviewOptions(), pixels, unbound));
  EXPECT_FALSE(unbound.workSpent);
  EXPECT_EQ(pixels.At(50, 50), kRed);
}

}  // namespace
