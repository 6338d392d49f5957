/*
 * Draws small documents and models built by hand, then checks chosen pixels, page sizes and the
 * counts in the drawing report. A snippet is interpreted into a model, the model's root is drawn
 * into a pixel buffer, and a flag says whether both steps worked; it has to be looked at before
 * the pixels mean anything. The y direction chosen for the interpretation must also be given to
 * the drawing, so one helper sets both. The hand-built models skip the interpreter to reach values
 * it does not make. The last tests run the command line program through the shell and judge it by
 * its exit status, its error text and the files it writes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"

namespace {


using Pixel = VyrPreviewPixels::Pixel;

// A page drawn without a background keeps zero in all four channels where nothing is painted, so
// this value stands for "nothing here".
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
// The SVG keyword "green" is 0, 128, 0 and not the full 255.
constexpr Pixel kGreen{0, 128, 0, 255};

// The text for failure messages. std::to_string writes the channels as numbers, where streaming a
// byte-sized channel would print a character.
std::string Show(const Pixel& iPixel) {
  return "rgba(" + std::to_string(iPixel.red) + "," + std::to_string(iPixel.green) + "," +
         std::to_string(iPixel.blue) + "," + std::to_string(iPixel.alpha) + ")";
}

// Colour channels of a half-transparent pixel come back from premultiplied
// storage, so they may be one step off.
bool Near(const Pixel& iA, const Pixel& iB, int iTolerance = 1) {
  // Taking the channels as int keeps the difference signed before std::abs. With the default
  // tolerance 127 passes for 128, and 126 does not.
  auto close = [iTolerance](int a, int b) { return std::abs(a - b) <= iTolerance; };
  return close(iA.red, iB.red) && close(iA.green, iB.green) && close(iA.blue, iB.blue) && close(iA.alpha, iB.alpha);
}

// What one Render call leaves behind. The flag "ok" stays false when the interpretation has no
// root or the drawing fails; the pixels and the report are filled by the drawing, so callers test
// "ok" before they probe.
struct Rendered {
  VyrTestResult interpretation;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  bool ok = false;
};

// Interprets the snippet and draws its root. The flag iClockwise goes both to the interpreter and
// to the drawing's "yUp", because the drawing must be told which way the model's y axis points.
// Nothing is asserted here: a failure is handed back in "ok", so a test can also expect one, as
// the zero-sized page does.
Rendered Render(const std::string& iSvg, bool iClockwise, double iScale = 1.0, bool iSynchro = false) {
  Rendered rendered;
  VyrTestOptions options;
  options.clockwise = iClockwise;
  options.visibilitySynchro = iSynchro;
  rendered.interpretation = VyrInterpretSnippet(iSvg, options);
  VyrPreviewOptions preview;
  preview.scale = iScale;
  preview.yUp = iClockwise;
  // Without a root there is nothing to draw, and "ok" keeps its initial false.
  if (const VyrPrtImageElt* root = rendered.interpretation.Root())
    rendered.ok = VyrRenderPreviewPixels(*root, preview, rendered.pixels, rendered.report);
  return rendered;
}

// Wraps the body in a page of 20 by 20. At scale 1 a user unit is a pixel, so pixel (x, y) covers
// the units from x to x + 1 and from y to y + 1, and the probes can be read straight from the
// coordinates in the document. The xlink namespace is there for the "use" cases.
std::string Doc(const std::string& iBody) {
  return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)~" +
         iBody + "</svg>";
}

// A path stroked 10 wide in blue with the cap, for the zero-length cases.
std::string Dot(const std::string& iData, const std::string& iCap, const std::string& iMore = "") {
  // The text in iMore lands inside the tag, directly after the closing quote of the cap, so it has
  // to begin with a space. With the fill off, the stroke and its caps are all that can colour a
  // pixel.
  return Doc("<path d=\"" + iData + "\" fill=\"none\" stroke=\"blue\" stroke-width=\"10\" stroke-linecap=\"" +
             iCap + "\"" + iMore + "/>");
}

// Every case is drawn from a model built with the vertical turn and from
// one built without it: both must give the pixel.
TEST(PreviewRenderer, DrawsThePixelsTheDocumentAsksFor) {
  // One probe: the document, the pixel to look at, and its colour at scale 1. The svg is a
  // std::string because Doc and Dot build it at run time.
  struct Case {
    const char* name;
    std::string svg;
    int x, y;
    Pixel expected;
  };
  // Covers the pixel columns 2 to 9 and the rows 3 to 8, so (2, 3) is its first pixel, while
  // column 11 and row 10 lie outside.
  const std::string filledRect = Doc(R"~(<rect x="2" y="3" width="8" height="6" fill="red"/>)~");
  // Both squares run the same way round, so the winding number in the inner one is 2: "nonzero"
  // fills it and "evenodd" leaves it open. Reversing one of them would break the nonzero case.
  const std::string ring = R"~(d="M 2 2 H 18 V 18 H 2 Z M 6 6 H 14 V 14 H 6 Z")~";
  // The probes follow from the geometry. A stroke 2 wide on the edge x = 4 covers 3 to 5, so
  // column 4 is blue. Dashes of 4 and 4 paint 0 to 4 and leave 4 to 8 open, hence the columns 2
  // and 6. A square cap on a stroke 4 wide adds 2 units, so a line starting at 4 reaches back to 2
  // and colours column 3. Translating by 10 and then scaling by 2 puts the rectangle at 10 to 18;
  // in the other order it would start at 20 and miss column 17.
  const Case cases[] = {
      {"inside a filled rectangle", filledRect, 5, 5, kRed},
      {"just inside its top left corner", filledRect, 2, 3, kRed},
      {"outside it, below", filledRect, 5, 10, kClear},
      {"outside it, right", filledRect, 11, 5, kClear},
      {"no fill stated fills black", Doc(R"~(<rect x="2" y="2" width="8" height="8"/>)~"), 5, 5, kBlack},
      {"no stroke stated draws no stroke", Doc(R"~(<rect x="2" y="2" width="8" height="8" fill="none"/>)~"), 2, 5,
       kClear},
      {"on a stroke", Doc(R"~(<rect x="4" y="4" width="12" height="12" fill="none" stroke="blue" stroke-width="2"/>)~"),
       4, 10, kBlue},
      {"inside a stroked unfilled rectangle",
       Doc(R"~(<rect x="4" y="4" width="12" height="12" fill="none" stroke="blue" stroke-width="2"/>)~"), 10, 10,
       kClear},
      {"on a dash",
       Doc(R"~(<line x1="0" y1="10" x2="20" y2="10" stroke="blue" stroke-width="4" stroke-dasharray="4 4"/>)~"), 2, 10,
       kBlue},
      {"in a dashed gap",
       Doc(R"~(<line x1="0" y1="10" x2="20" y2="10" stroke="blue" stroke-width="4" stroke-dasharray="4 4"/>)~"), 6, 10,
       kClear},
      {"a pattern of zeros strokes solid",
       Doc(R"~(<line x1="0" y1="10" x2="20" y2="10" stroke="blue" stroke-width="4" stroke-dasharray="0 0"/>)~"), 6, 10,
       kBlue},
      {"a square cap reaches past the end",
       Doc(R"~(<line x1="4" y1="10" x2="16" y2="10" stroke="blue" stroke-width="4" stroke-linecap="square"/>)~"), 3, 10,
       kBlue},
      {"a butt cap stops at the end",
       Doc(R"~(<line x1="4" y1="10" x2="16" y2="10" stroke="blue" stroke-width="4"/>)~"), 3, 10, kClear},
      // Subpaths of zero length: square caps draw a square as wide as the
      // stroke (10, so the square covers 5 to 15 and its corner lies outside
      // the round dot), round caps a dot, butt caps and a move alone nothing.
      {"a square cap on a zero-length line", Dot("M10 10 L10 10", "square"), 5, 5, kBlue},
      {"a square cap on a zero-length closed subpath", Dot("M10 10 Z", "square"), 14, 14, kBlue},
      {"a square cap on a curve whose points coincide", Dot("M10 10 C10 10 10 10 10 10", "square"), 5, 14, kBlue},
      {"the square is no wider than the stroke", Dot("M10 10 L10 10", "square"), 15, 10, kClear},
      {"a square cap on a line element of zero length",
       Doc(R"~(<line x1="10" y1="10" x2="10" y2="10" stroke="blue" stroke-width="10" stroke-linecap="square"/>)~"),
       5, 5, kBlue},
      {"a zero-length subpath after a drawn one", Dot("M0 0 L20 0 M10 10 L10 10", "square"), 5, 14, kBlue},
      {"the square turns with the user space (its corner is cut)",
       Dot("M10 10 L10 10", "square", R"~( transform="rotate(45 10 10)")~"), 5, 5, kClear},
      {"the turned square reaches along the diagonal",
       Dot("M10 10 L10 10", "square", R"~( transform="rotate(45 10 10)")~"), 9, 4, kBlue},
      {"a translucent square over its own stroke is not darker",
       Dot("M4 10 L16 10 M10 10 L10 10", "square", R"~( stroke-opacity="0.5")~"), 10, 10, {0, 0, 255, 128}},
      {"a round cap on a zero-length line", Dot("M10 10 L10 10", "round"), 10, 10, kBlue},
      {"a round cap on a zero-length closed subpath", Dot("M10 10 Z", "round"), 10, 11, kBlue},
      {"the round dot leaves the square's corner", Dot("M10 10 L10 10", "round"), 5, 5, kClear},
      {"a butt cap on a zero-length line", Dot("M10 10 L10 10", "butt"), 10, 10, kClear},
      {"a move alone", Dot("M10 10", "square"), 10, 10, kClear},
      {"an evenodd hole", Doc("<path fill-rule=\"evenodd\" " + ring + "/>"), 10, 10, kClear},
      {"around the evenodd hole", Doc("<path fill-rule=\"evenodd\" " + ring + "/>"), 4, 4, kBlack},
      {"nonzero fills the same hole", Doc("<path " + ring + "/>"), 10, 10, kBlack},
      {"half fill opacity", Doc(R"~(<rect width="20" height="20" fill="red" fill-opacity="0.5"/>)~"), 10, 10,
       {255, 0, 0, 128}},
      {"half element opacity", Doc(R"~(<rect width="20" height="20" fill="blue" opacity="0.5"/>)~"), 10, 10,
       {0, 0, 255, 128}},
      {"a translated group", Doc(R"~(<g transform="translate(10,10)"><rect width="4" height="4" fill="red"/></g>)~"),
       12, 12, kRed},
      {"nothing left where the translated rectangle came from",
       Doc(R"~(<g transform="translate(10,10)"><rect width="4" height="4" fill="red"/></g>)~"), 2, 2, kClear},
      {"a rotated group turns clockwise on the page",
       Doc(R"~(<g transform="rotate(90 10 10)"><rect x="10" y="8" width="8" height="4" fill="red"/></g>)~"), 10, 15,
       kRed},
      {"steps compose in order (translate, then scale)",
       Doc(R"~(<rect transform="translate(10 0) scale(2)" width="4" height="4" fill="red"/>)~"), 17, 7, kRed},
      {"rounded corners leave the corner empty", Doc(R"~(<rect x="2" y="2" width="16" height="16" rx="6"/>)~"), 2, 2,
       kClear},
      {"rounded corners keep the middle of a side", Doc(R"~(<rect x="2" y="2" width="16" height="16" rx="6"/>)~"), 10,
       3, kBlack},
      {"a circle", Doc(R"~(<circle cx="10" cy="10" r="5" fill="green"/>)~"), 12, 12, kGreen},
      {"outside the circle, inside its box", Doc(R"~(<circle cx="10" cy="10" r="5" fill="green"/>)~"), 5, 5, kClear},
      {"an ellipse", Doc(R"~(<ellipse cx="10" cy="10" rx="9" ry="3" fill="green"/>)~"), 17, 10, kGreen},
      {"above the flat ellipse", Doc(R"~(<ellipse cx="10" cy="10" rx="9" ry="3" fill="green"/>)~"), 10, 5, kClear},
      {"a line is stroked", Doc(R"~(<line x1="0" y1="0" x2="20" y2="20" stroke="blue" stroke-width="2"/>)~"), 10, 10,
       kBlue},
      {"a quarter disc from an arc, inside",
       Doc(R"~(<path d="M 0 10 A 10 10 0 0 1 10 0 L 10 10 Z" fill="red"/>)~"), 5, 5, kRed},
      {"a quarter disc from an arc, outside the bulge",
       Doc(R"~(<path d="M 0 10 A 10 10 0 0 1 10 0 L 10 10 Z" fill="red"/>)~"), 1, 1, kClear},
      {"the large arc of a circle, far side",
       Doc(R"~(<path d="M 4 10 A 6 6 0 1 0 10 4 Z" fill="red"/>)~"), 10, 13, kRed},
      {"the large arc of a circle, the cut corner",
       Doc(R"~(<path d="M 4 10 A 6 6 0 1 0 10 4 Z" fill="red"/>)~"), 6, 6, kClear},
      {"a quadratic curve bulges towards its control point",
       Doc(R"~(<path d="M 0 20 Q 10 -10 20 20 Z" fill="red"/>)~"), 10, 8, kRed},
      {"display none draws nothing", Doc(R"~(<rect width="20" height="20" fill="red" display="none"/>)~"), 10, 10,
       kClear},
      {"a use draws the definition at its place",
       Doc(R"~(<defs><rect id="r" width="4" height="4" fill="red"/></defs><use xlink:href="#r" x="12" y="12"/>)~"), 14,
       14, kRed},
      {"a definition alone draws nothing", Doc(R"~(<defs><rect id="r" width="4" height="4" fill="red"/></defs>)~"), 2,
       2, kClear},
      {"later elements paint over earlier ones",
       Doc(R"~(<rect width="20" height="20" fill="red"/><rect width="10" height="10" fill="blue"/>)~"), 5, 5, kBlue},
      {"a viewBox origin is the page's top left",
       R"~(<svg width="20" height="20" viewBox="10 20 20 20"><rect x="10" y="20" width="4" height="4" fill="red"/></svg>)~",
       1, 1, kRed},
      {"content outside the viewBox stays off the page",
       R"~(<svg width="20" height="20" viewBox="10 20 20 20"><rect x="0" y="0" width="10" height="20" fill="red"/></svg>)~",
       1, 1, kClear},
  };
  for (const Case& c : cases) {
    for (bool clockwise : {true, false}) {
      Rendered rendered = Render(c.svg, clockwise);
      // A failed drawing ends the whole test, as there are no pixels to probe. A wrong colour is
      // checked with EXPECT instead, so the remaining cases still run.
      ASSERT_TRUE(rendered.ok) << c.name;
      const Pixel got = rendered.pixels.At(c.x, c.y);
      EXPECT_TRUE(Near(got, c.expected)) << c.name << (clockwise ? " (turned)" : " (not turned)") << ": got "
                                         << Show(got) << ", expected " << Show(c.expected);
    }
  }
}

// The first probe lies in the overlap, columns 8 to 11, the second in the first rectangle alone.
// Half of 255 gives 128 in both. Were the opacity applied to the rectangles one by one, the
// overlap would keep 1 - 0.5 * 0.5 = 0.75 of full cover, about 191.
TEST(PreviewRenderer, GroupOpacityCompositesTheGroupOnce) {
  // Two overlapping opaque rectangles in a half-opaque group: the overlap is
  // as transparent as the rest, not darker.
  Rendered rendered = Render(Doc(R"~(<g opacity="0.5"><rect width="12" height="20" fill="blue"/>)~"
                                 R"~(<rect x="8" width="12" height="20" fill="blue"/></g>)~"),
                             true);
  ASSERT_TRUE(rendered.ok);
  EXPECT_TRUE(Near(rendered.pixels.At(10, 10), {0, 0, 255, 128})) << Show(rendered.pixels.At(10, 10));
  EXPECT_TRUE(Near(rendered.pixels.At(2, 10), {0, 0, 255, 128})) << Show(rendered.pixels.At(2, 10));

  // A shape's own opacity covers its fill and stroke together: where the
  // stroke lies over the fill only the stroke shows.
  rendered = Render(Doc(R"~(<rect x="4" y="4" width="12" height="12" fill="red" stroke="blue" stroke-width="4")~"
                        R"~( opacity="0.5"/>)~"),
                    true);
  // The stroke is 4 wide around x = 4 and covers 2 to 6, while the fill begins at 4, so column 5
  // has both. Red in this pixel would mean that the fill was composited on its own.
  EXPECT_TRUE(Near(rendered.pixels.At(5, 10), {0, 0, 255, 128})) << Show(rendered.pixels.At(5, 10));
}

// Compares whole pictures instead of single probes. The model's coordinates differ between the two
// modes, but the page must not.
TEST(PreviewRenderer, BothAxisModesGiveTheSamePicture) {
  // Shapes in which a wrong sign for y would show: tilted arcs with both sweep directions, a
  // rotation combined with a skew, smooth curves that mirror the previous control point, and a
  // viewBox with a negative origin.
  const std::string documents[] = {
      Doc(R"~(<path d="M 2 10 A 8 4 30 1 0 18 10 A 3 6 -20 0 1 10 2 Z" fill="red" stroke="blue"/>)~"),
      Doc(R"~(<g transform="rotate(30 10 10) skewX(10)"><ellipse cx="10" cy="10" rx="7" ry="3"/></g>)~"),
      Doc(R"~(<path d="M 1 1 C 20 0 0 20 19 19 S 0 10 1 1 Q 5 15 10 10 T 18 2" fill="none" stroke="blue"/>)~"),
      R"~(<svg width="30" height="20" viewBox="-5 -5 30 20"><polygon points="0,0 20,5 5,12" fill="red"/>)~"
      R"~(<rect x="-5" y="-5" width="6" height="6" rx="2" fill="blue"/></svg>)~",
  };
  for (const std::string& svg : documents) {
    Rendered turned = Render(svg, true, 2.0);
    Rendered plain = Render(svg, false, 2.0);
    ASSERT_TRUE(turned.ok && plain.ok) << svg;
    // The loop below takes its bounds from the first picture and reads the second one with them,
    // so the sizes have to agree first.
    ASSERT_EQ(turned.pixels.width, plain.pixels.width);
    ASSERT_EQ(turned.pixels.height, plain.pixels.height);
    // Differing pixels are counted and reported once per document, not one failure per pixel. The
    // tolerance of 8 steps leaves room for anti-aliased edges, whose coverage can come out
    // slightly different when the coordinates are turned.
    int differing = 0;
    for (int y = 0; y < turned.pixels.height; ++y)
      for (int x = 0; x < turned.pixels.width; ++x)
        if (!Near(turned.pixels.At(x, y), plain.pixels.At(x, y), 8)) ++differing;
    EXPECT_EQ(differing, 0) << svg;
  }
}

// The page's sides are the root's size times the scale, rounded up to whole pixels: 30 * 2.5 gives
// 75, and 10.2 gives 11. When there is a viewBox, its 40 by 10 is the root's size and the stated
// 300 by 200 has no effect.
TEST(PreviewRenderer, PageIsTheRootSizeTimesTheScale) {
  struct Case {
    const char* name;
    const char* svg;
    double scale;
    int width, height;
  };
  const Case cases[] = {
      {"plain size", R"~(<svg width="30" height="20"/>)~", 1.0, 30, 20},
      {"scaled", R"~(<svg width="30" height="20"/>)~", 2.5, 75, 50},
      {"a part of a pixel rounds up", R"~(<svg width="10.2" height="3"/>)~", 1.0, 11, 3},
      {"the viewBox gives the size", R"~(<svg width="300" height="200" viewBox="0 0 40 10"/>)~", 1.0, 40, 10},
  };
  for (const Case& c : cases) {
    Rendered rendered = Render(c.svg, true, c.scale);
    ASSERT_TRUE(rendered.ok) << c.name;
    EXPECT_EQ(rendered.pixels.width, c.width) << c.name;
    EXPECT_EQ(rendered.pixels.height, c.height) << c.name;
  }
  // Scaled content lands on scaled pixels.
  Rendered scaled = Render(Doc(R"~(<rect x="5" y="5" width="2" height="2" fill="red"/>)~"), true, 4.0);
  // At scale 4 the rectangle from 5 to 7 covers the pixels 20 to 27, so 25 is inside and 19 is the
  // last pixel before it. Opaque and empty pixels lose nothing to premultiplied storage, so they
  // are compared exactly.
  EXPECT_EQ(scaled.pixels.At(25, 25), kRed);
  EXPECT_EQ(scaled.pixels.At(19, 19), kClear);

  // Made before the drawing, so that it is in place when the check fails. The text searched for is
  // a call as written in the source, argument names included, so renaming them there means
  // changing it here.
  VyrCheckCapture capture;
  Rendered empty = Render(R"~(<svg width="0" height="0"/>)~", true);
  EXPECT_FALSE(empty.ok);
  EXPECT_TRUE(capture.Has("PlacePage(iRoot, iOptions, iOptions.maxPixels, page, options, ioReport)"));
}

// A page over the bounds is drawn at a lower scale that fits them (a page
// with a side over the bound used to be refused), keeping its proportions
// and its content.
TEST(PreviewRenderer, PagesOverTheBoundsAreScaledDown) {
  // The member "aspect" is width divided by height, which the scaling has to keep.
  struct Case {
    const char* name;
    const char* size;
    double maxPixels;
    double aspect;
  };
  // In the first case 12 million pixels must come down to 1 million, a scale of about 0.29. In the
  // second the long side binds before the pixel count does. In the third 200 by 400 is 80000
  // pixels, four times the bound, so both sides are halved to 100 by 200.
  const Case cases[] = {
      {"too many pixels", R"~(width="4000" height="3000")~", 1.0e6, 4.0 / 3.0},
      {"a side too long", R"~(width="100000" height="1000")~", kVyrPreviewDefaultMaxPixels, 100.0},
      {"a tall page", R"~(width="200" height="400")~", 20000.0, 0.5},
  };
  for (const Case& c : cases) {
    // The rectangle is sized in percent and covers the page whatever its size, so the middle pixel
    // is red if the content was scaled along with the page.
    const std::string svg = std::string(R"~(<svg xmlns="http://www.w3.org/2000/svg" )~") + c.size +
                            R"~(><rect width="100%" height="100%" fill="red"/></svg>)~";
    VyrTestResult interpretation = VyrInterpretSnippet(svg);
    ASSERT_TRUE(interpretation.Root()) << c.name;
    VyrPreviewOptions options;
    options.maxPixels = c.maxPixels;
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    ASSERT_TRUE(VyrRenderPreviewPixels(*interpretation.Root(), options, pixels, report)) << c.name;
    EXPECT_LE(static_cast<double>(pixels.width) * pixels.height, c.maxPixels) << c.name;
    EXPECT_LE(pixels.width, kVyrPreviewMaxPageSide) << c.name;
    // The margin is relative, 2 % of the ratio, because the sides are whole pixels and rounding
    // the short side of a long page shifts the ratio noticeably.
    EXPECT_NEAR(static_cast<double>(pixels.width) / pixels.height, c.aspect, c.aspect * 0.02) << c.name;
    // Nearly the whole of the bound that binds is used.
    EXPECT_TRUE(static_cast<double>(pixels.width) * pixels.height >= c.maxPixels * 0.98 ||
                pixels.width >= kVyrPreviewMaxPageSide - 2)
        << c.name << ": " << pixels.width << " x " << pixels.height;
    EXPECT_EQ(pixels.At(pixels.width / 2, pixels.height / 2), kRed) << c.name;
    // Scaling down is not a failure: the call succeeds, and the report is where a caller learns of
    // it.
    EXPECT_EQ(report.scaledDownPages, 1) << c.name;
    EXPECT_LT(report.lastScaledDown.scale, 1.0) << c.name;
  }
  // The default bound, without drawing 64 megapixels.
  VyrTestResult huge = VyrInterpretSnippet(R"~(<svg width="100000" height="30000"/>)~");
  // Shared by the three fits below. The first sets "scaledDown", so the last one also shows that a
  // fit clears what an earlier one left.
  VyrPreviewPage page;
  ASSERT_TRUE(VyrPreviewFitPage(*huge.Root(), VyrPreviewOptions(), kVyrPreviewDefaultMaxPixels, page));
  EXPECT_TRUE(page.scaledDown);
  // The fitted sides are fractional. Rounding them up to whole pixels must still keep the product
  // within the bound, hence the std::ceil on both.
  EXPECT_LE(std::ceil(page.width) * std::ceil(page.height), kVyrPreviewDefaultMaxPixels);
  EXPECT_GE(page.width * page.height, kVyrPreviewDefaultMaxPixels * 0.99);
  // One side tiny next to the other still gives a page at least a pixel high.
  VyrTestResult thin = VyrInterpretSnippet(R"~(<svg width="1e30" height="1"/>)~");
  ASSERT_TRUE(VyrPreviewFitPage(*thin.Root(), VyrPreviewOptions(), kVyrPreviewDefaultMaxPixels, page));
  EXPECT_LE(std::ceil(page.width), kVyrPreviewMaxPageSide);
  // The height may be a tiny fraction here; anything above zero rounds up to one pixel, while zero
  // would leave no page at all.
  EXPECT_GT(page.height, 0.0);
  // A page within the bounds keeps its scale.
  VyrTestResult small = VyrInterpretSnippet(R"~(<svg width="8192" height="8192"/>)~");
  // 8192 by 8192 is 67108864 pixels, which has to count as within the default bound, with the
  // scale left at exactly 1.
  ASSERT_TRUE(VyrPreviewFitPage(*small.Root(), VyrPreviewOptions(), kVyrPreviewDefaultMaxPixels, page));
  EXPECT_FALSE(page.scaledDown);
  EXPECT_EQ(page.scale, 1.0);
}

// Models a host might build by hand, with values the interpreter does not
// make.
TEST(PreviewRenderer, HandBuiltModels) {
  auto root = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  auto table = VyrSmartPtr<VyrPrtColourTable>::Adopt(new VyrPrtColourTable());
  std::uint32_t redIndex = 0;
  // The index comes back through the last argument. This is the one colour in the table, which is
  // what puts the index 77 used below past its end.
  ASSERT_TRUE(table->AddColour(255, 0, 0, redIndex));
  root->SetColorTable(table.Get());
  root->SetSize({20, 20});

  // An unset colour index, and one past the table, draw black.
  auto makeRect = [&](double iX, std::uint32_t iColour) {
    // A column 5 wide over the full height. It joins the root at once, so the order of the calls
    // is the paint order; the returned element is the one in the tree, and changing it later
    // changes what is drawn.
    auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
    rect->SetPoints({iX, 0}, {iX + 5, 20});
    VyrPrtFillAttributes fill;
    fill.SetFillColorIndex(iColour);
    rect->SetFillAttributes(fill);
    rect->SetDrawStyle(16);
    root->AddChild(rect.Get());
    return rect;
  };
  // The columns start at 0, 5, 10 and 15, and the probes at 2, 7, 12 and 17 fall in the middle of
  // them.
  makeRect(0, redIndex);
  makeRect(5, VyrPrtFillAttributes::kUnsetColorIndex);
  makeRect(10, 77);
  // A class the renderer does not draw is skipped and counted.
  auto region = VyrPrtEltFactory::Get().Create<VyrPrtClosedFigureRegionElt>();
  root->AddChild(region.Get());
  // An element whose transform cannot be inverted draws nothing and does
  // not stop the rest.
  auto flat = makeRect(15, redIndex);
  // A scale of zero in x makes the determinant zero, so the matrix has no inverse. The element
  // shares its column with "last", which is added after it: red there shows that drawing went on
  // past it.
  VyrPrtTransformAttributes squash;
  squash.AddScaleX(0.0);
  flat->SetTransformAttributes(squash);
  auto last = makeRect(15, redIndex);

  VyrPreviewOptions options;
  options.yUp = false;
  // With an opaque white background, a place where nothing is drawn reads as white and cannot be
  // mistaken for black paint.
  options.hasBackground = true;
  options.background[0] = options.background[1] = options.background[2] = 1.0;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  ASSERT_TRUE(VyrRenderPreviewPixels(*root, options, pixels, report));
  EXPECT_EQ(pixels.At(2, 10), kRed);
  EXPECT_EQ(pixels.At(7, 10), kBlack);
  EXPECT_EQ(pixels.At(12, 10), kBlack);
  EXPECT_EQ(pixels.At(17, 10), kRed);
  // The count is 1 although two elements leave no mark: the one with the flattened transform
  // belongs to a class that is drawn, so it does not count as skipped.
  EXPECT_EQ(report.SkippedElementCount(), 1);
  EXPECT_EQ(report.skippedClasses["VyrPrtClosedFigureRegionElt"], 1);

  // Hidden elements are not drawn; the background shows.
  last->SetVisibility(0);
  // A fresh report, so the counts of the first drawing do not mix with this one.
  VyrPreviewReport second;
  ASSERT_TRUE(VyrRenderPreviewPixels(*root, options, pixels, second));
  // With "last" hidden, white in this column also proves that the flattened rectangle under it
  // paints nothing, which the first drawing could not show.
  EXPECT_EQ(pixels.At(17, 10), (Pixel{255, 255, 255, 255}));
}

TEST(PreviewRenderer, PolygonsCloseAndPolylinesStayOpen) {
  auto root = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  root->SetSize({40, 20});
  // The same open triangle, filled and stroked: left as a polygon, right as
  // a polyline.
  auto addTriangle = [&](auto iShape, double iX) {
    // The sides run up the left edge and down the diagonal, leaving the bottom one to be implied.
    // The parameter is "auto" so that polygons and polylines both fit, and iX moves the triangle
    // into its half of the page.
    const VyrMathPoint2D points[] = {{iX + 2, 18}, {iX + 2, 2}, {iX + 18, 18}};
    iShape->SetPoints(points, 3);
    iShape->SetDrawStyle(16 | 8);
    // No colour is set for the fill or the stroke, and the root has no colour table, so both come
    // out black.
    VyrPrtStrokeAttributes stroke;
    stroke.SetStrokeWidth(2);
    iShape->SetStrokeAttributes(stroke);
    root->AddChild(iShape.Get());
  };
  addTriangle(VyrPrtEltFactory::Get().Create<VyrPrtPolygonElt>(), 0);
  addTriangle(VyrPrtEltFactory::Get().Create<VyrPrtPolylineElt>(), 20);
  VyrPreviewOptions options;
  options.yUp = false;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  ASSERT_TRUE(VyrRenderPreviewPixels(*root, options, pixels, report));
  EXPECT_EQ(pixels.At(5, 14), kBlack) << "inside the polygon";
  EXPECT_EQ(pixels.At(25, 14), kBlack) << "a polyline is filled as if closed";
  // The implied closing edge is the bottom side; only the polygon strokes
  // it. Just below the fill:
  EXPECT_EQ(pixels.At(10, 18), kBlack);
  EXPECT_EQ(pixels.At(30, 18), kClear);
}

// The page must still be drawn, as "ok" shows, with the hidden rectangle leaving its pixels empty.
TEST(PreviewRenderer, HiddenElementsWithTheVisibilitySynchro) {
  Rendered rendered = Render(Doc(R"~(<rect width="20" height="20" fill="red" visibility="hidden"/>)~"), true, 1.0, true);
  ASSERT_TRUE(rendered.ok);
  EXPECT_EQ(rendered.pixels.At(10, 10), kClear);
}

// A page so large that its scale squared underflows: cairo refuses such a
// matrix, so it is never set, and the page still comes out (blank).
TEST(PreviewRenderer, APageScaleWhoseSquareUnderflowsStillDraws) {
  auto root = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  // Bringing 4e187 units down to a page of some thousands of pixels takes a scale near 1e-183. Its
  // square, near 1e-366, is below the smallest positive double, about 4.9e-324, and becomes zero.
  root->SetSize({4e187, 140});
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  rect->SetPoints({0, 0}, {240, 140});
  root->AddChild(rect.Get());
  VyrPreviewOptions options;
  options.yUp = false;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  EXPECT_TRUE(VyrRenderPreviewPixels(*root, options, pixels, report));
}

// Three kinds of excess in turn: a model that multiplies by sharing, opacities nested deeply, and
// coordinates or sizes far beyond the page. In all of them the drawing must return and keep what
// it could paint.
TEST(PreviewRenderer, HostileModelsStayBounded) {
  // Groups that each hold the previous group twice: a model of 25 elements
  // that would draw 2^24 rectangles if followed to the end. The drawing
  // stops at the element budget.
  auto root = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  root->SetSize({20, 20});
  // Held by its base type because the same variable refers first to the rectangle and then to the
  // groups. The cast on the next line is valid as the element has just been created as a
  // rectangle.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> previous = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  static_cast<VyrPrtRectangleElt*>(previous.Get())->SetPoints({0, 0}, {1, 1});
  // Each round doubles the number of ways down to the rectangle, so 24 rounds give 16777216 visits
  // from 24 groups and one shape. The groups share their child instead of copying it, which keeps
  // the model itself small.
  for (int i = 0; i < 24; ++i) {
    auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
    group->AddChild(previous.Get());
    group->AddChild(previous.Get());
    previous = group;
  }
  root->AddChild(previous.Get());
  VyrPreviewOptions options;
  options.yUp = false;
  VyrPreviewPixels pixels;
  VyrPreviewReport report;
  ASSERT_TRUE(VyrRenderPreviewPixels(*root, options, pixels, report));
  // Running out of the budget still counts as success; the flag tells the caller that the picture
  // is partial. The rectangle covers pixel (0, 0) completely, so one visit to it is enough to turn
  // that pixel black.
  EXPECT_TRUE(report.stoppedEarly);
  EXPECT_EQ(pixels.At(0, 0), kBlack);

  // Many nested opacities fold into the paint past the group limit.
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += R"~(<g opacity="0.99">)~";
  nested += R"~(<rect width="20" height="20" fill="red"/>)~";
  for (int i = 0; i < 40; ++i) nested += "</g>";
  Rendered rendered = Render(Doc(nested), true);
  ASSERT_TRUE(rendered.ok);
  const Pixel middle = rendered.pixels.At(10, 10);
  // The colour must come back undimmed: the opacities may lower alpha alone.
  EXPECT_EQ(middle.red, 255);
  // Each opacity is the byte 252.
  EXPECT_NEAR(middle.alpha, 255 * std::pow(252.0 / 255.0, 40), 6);

  // Huge finite sizes that cairo would spend minutes or gigabytes on: arcs
  // split by their device size, dashes stepped one by one, round pens built
  // by their device width. Each document ends with a blue square that must
  // still be drawn (cairo stops drawing once it runs out of memory). The
  // alarm is a hang guard, not a speed test: the cases take well under a
  // second.
  alarm(240);
  struct Case {
    const char* name;
    std::string body;
    int x, y;  // a pixel that must show red, or x < 0
  };
  const std::string red = R"~(fill="none" stroke="red" stroke-width="4")~";
  // A pass goes 8e6 units out and 8e6 back, so 25 passes make 4e8 units of path, all on the row y
  // = 32 where the probe looks.
  std::string zigzag = "M 0 32";
  for (int i = 0; i < 25; ++i) zigzag += " H 8e6 H 0";
  // Left open at the end, so that a case can add its own stroke width and close the tag.
  const std::string bend = R"~(<path d="M 0 0 L 10 10 L 0 20" fill="none" stroke="red" stroke-linejoin="round" )~";
  // Where x is negative, the blue square alone is checked, since the shape's own look on the page
  // is not pinned down. In the second case the chord is 44 units long and the arc rises above it
  // by 44 * 44 / (8 * 1e50), far less than a pixel, so a straight line is the right picture. The
  // last case states no stroke width: the default of 1 becomes 1e12 through the scale.
  const Case cases[] = {
      {"radii scaled up to reach a far end point", R"~(<path d="M0 0 a8 8 0 1 0 16 5e60"/>)~", -1, 0},
      {"a huge radius between two page points, as its chord",
       R"~(<path d="M 10 32 A 1e50 1e50 0 0 1 54 32" )~" + red + "/>", 32, 32},
      {"the large arc of a huge radius", R"~(<path d="M 10 32 A 1e50 1e50 0 1 1 54 32" )~" + red + "/>", -1, 0},
      {"a unit arc under an enormous scale",
       R"~(<g transform="scale(1e40)"><path d="M 0 0 A 1 1 0 0 1 1e-40 1e-40" )~" + red + "/></g>", -1, 0},
      {"a dash far shorter than the line", R"~(<path d="M 0 32 H 64" stroke-dasharray="1e-20" )~" + red + "/>", 33,
       32},
      {"a unit dash along 4e8 units of path", R"~(<path d=")~" + zigzag + R"~(" stroke-dasharray="1" )~" + red + "/>",
       33, 32},
      {"a round stroke 1e15 wide", bend + R"~(stroke-width="1e15" stroke-linecap="round"/>)~", 60, 30},
      {"a round stroke made 1e12 wide by the scale",
       R"~(<g transform="scale(1e12)"><path d="M 0 0 L 1e-11 1e-11 L 0 2e-11" fill="none" stroke="red" )~"
       R"~(stroke-linejoin="round"/></g>)~",
       60, 30},
  };
  for (const Case& c : cases) {
    for (bool yUp : {true, false}) {
      const std::string svg = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)~" + c.body +
                              R"~(<rect x="60" y="0" width="4" height="4" fill="blue"/></svg>)~";
      Rendered rendered = Render(svg, yUp);
      ASSERT_TRUE(rendered.ok) << c.name;
      // The square is the last element and lies over whatever the shape painted, so blue here
      // shows that cairo was still drawing at the end.
      EXPECT_EQ(rendered.pixels.At(62, 2), kBlue) << c.name << (yUp ? "" : ", y down");
      if (c.x >= 0) {
        EXPECT_EQ(rendered.pixels.At(c.x, c.y), kRed) << c.name << (yUp ? "" : ", y down");
      }
    }
  }
  // Cancels the pending alarm; left running, its signal would end the process during a later test.
  alarm(0);
}

// The command line.

struct CliRun {
  // Stays -1 unless the shell exits normally, which keeps it apart from real exit statuses, as
  // those are not negative.
  int status = -1;
  std::string err;
};

// Runs the "render" command and collects its exit status and error text. The arguments go through
// the shell as they are, so callers quote what it would interpret: an unquoted #fff would start a
// comment. The error text goes to one fixed file that the next run overwrites, so it is read back
// before returning.
CliRun RunRender(const std::string& iArgs) {
  CliRun run;
  const std::string errPath = VyrTempPath("render-stderr.txt");
  const std::string command = std::string(VYR_CLI_PATH) + " render " + iArgs + " 2>" + errPath;
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not the exit code itself, so the macros have to take it
  // apart.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which PngSize
// then refuses as too short.
std::string ReadAll(const std::string& iPath) {
  std::ifstream file(iPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header chunk.
bool PngSize(const std::string& iBytes, unsigned& oWidth, unsigned& oHeight) {
  // A PNG starts with 8 signature bytes, "PNG" being the second to fourth. Then come the chunk's
  // length in 4 bytes, its name at 12, the width at 16 and the height at 20, so 24 bytes are
  // needed. On a refusal the outputs are left untouched.
  if (iBytes.size() < 24 || iBytes.compare(1, 3, "PNG") != 0 || iBytes.compare(12, 4, "IHDR") != 0) return false;
  auto be32 = [&](std::size_t at) {
    unsigned value = 0;
    // The most significant byte comes first: 0, 0, 0, 60 gives 60. Without the cast, a byte of 128
    // or more could be a negative char and fill the upper bits with ones.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(iBytes[at + i]);
    return value;
  };
  oWidth = be32(16);
  oHeight = be32(20);
  return true;
}

std::size_t CountOf(const std::string& iText, const std::string& iWhat) {
  // The search resumes one character after the start of a match, so overlapping matches count too.
  std::size_t count = 0;
  for (std::size_t at = iText.find(iWhat); at != std::string::npos; at = iText.find(iWhat, at + 1)) ++count;
  return count;
}

TEST(RenderCommand, WritesPngAndPdf) {
  const std::string svg = VyrWriteTempFile("render-doc.svg", Doc(R"~(<rect width="10" height="10" fill="red"/>)~"));
  const std::string png = VyrTempPath("render-out.png");
  CliRun run = RunRender(svg + " -o " + png + " --scale 3 --background '#fff'");
  EXPECT_EQ(run.status, 0) << run.err;
  unsigned width = 0, height = 0;
  ASSERT_TRUE(PngSize(ReadAll(png), width, height));
  // The page of 20 by 20 at scale 3.
  EXPECT_EQ(width, 60u);
  EXPECT_EQ(height, 60u);

  // Two roots: two PDF pages; the PNG shows the first and says so.
  const std::string two =
      VyrWriteTempFile("render-two.svg", R"~(<svg><svg width="10" height="10"/><svg width="30" height="5"/></svg>)~");
  const std::string pdf = VyrTempPath("render-out.pdf");
  run = RunRender("--no-clockwise " + two + " -o " + pdf);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string pdfBytes = ReadAll(pdf);
  // Searching backwards from position 0 can match at the start alone, so this asks whether the
  // file begins with the PDF mark.
  EXPECT_EQ(pdfBytes.rfind("%PDF", 0), 0u);
  // The page tree's own entry reads "/Type /Pages". Requiring a line break or a space after "Page"
  // keeps it out of the count.
  EXPECT_EQ(CountOf(pdfBytes, "/Type /Page\n") + CountOf(pdfBytes, "/Type /Page "), 2u);
  // A picture holds one page, so the second root is left out. That is a note on the error stream
  // and not a failure, hence the exit status 0.
  run = RunRender(two + " -o " + png);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("the PNG shows the first"), std::string::npos) << run.err;
}

TEST(RenderCommand, SaysWhenAPageIsScaledDown) {
  // The side of 40000 is over the bound although the page has just 80000 pixels, so it is the
  // length that forces the lower scale.
  const std::string svg = VyrWriteTempFile("render-long.svg", R"~(<svg width="40000" height="2"/>)~");
  const std::string png = VyrTempPath("render-long.png");
  CliRun run = RunRender(svg + " -o " + png);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("note: the page exceeds the size bound"), std::string::npos) << run.err;
  unsigned width = 0, height = 0;
  ASSERT_TRUE(PngSize(ReadAll(png), width, height));
  EXPECT_LE(width, 16384u);
  // Fitting 40000 into 16384 takes a scale of about 0.41, which turns the height of 2 into about
  // 0.82, and that rounds up to one pixel.
  EXPECT_EQ(height, 1u);
}

// Fixes the two failure statuses: 2 when the arguments cannot be used or the input file cannot be
// read, 1 when the document has been read but cannot be interpreted, drawn or written.
TEST(RenderCommand, FailuresAndExitStatuses) {
  const std::string svg = VyrWriteTempFile("render-ok.svg", Doc("<rect width=\"4\" height=\"4\"/>"));
  const std::string out = VyrTempPath("render-fail.png");
  struct Case {
    const char* name;
    std::string args;
    int status;
  };
  // The input file named in the option cases is valid, so the status comes from the argument under
  // test. The background '#12' is quoted for the shell and has two digits, unlike the three of the
  // accepted '#fff'.
  const Case cases[] = {
      {"no output", svg, 2},
      {"no file", "-o " + out, 2},
      {"output of another kind", svg + " -o out.jpg", 2},
      {"a scale that is not a number", svg + " -o " + out + " --scale 2x", 2},
      {"a scale of zero", svg + " -o " + out + " --scale 0", 2},
      {"an unknown background", svg + " -o " + out + " --background '#12'", 2},
      {"an option without its value", svg + " -o", 2},
      {"an unknown option", svg + " -o " + out + " --bogus", 2},
      {"an unreadable file", "/no/such/file.svg -o " + out, 2},
      {"a document that does not parse", VyrWriteTempFile("render-bad.svg", "<svg><g></svg>") + " -o " + out, 1},
      {"a root without a size", VyrWriteTempFile("render-empty.svg", R"~(<svg width="0" height="0"/>)~") + " -o " + out, 1},
      {"an output that cannot be written", svg + " -o /no/such/folder/out.png", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunRender(c.args).status, c.status) << c.name;
}

}  // namespace
