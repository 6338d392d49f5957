/*
 * Small SVG pages with gradients are rendered and single pixels compared with the expected stop
 * colours. Each rendering test wraps its markup with Page and hands it to ExpectPixels, which
 * draws it in both axis modes and checks the same document coordinates in each, so a gradient must
 * be turned together with the shapes it paints. Near allows for shading and Text words the
 * failures. The last test draws nothing: it compares fragments of the JSON written for a painted
 * rect and for a use of the gradient itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "VyrModelJson.h"
#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"
#include "render_probes.h"

// Pixel probes of gradient paint, drawn from models built with the vertical
// turn and without it, and the gradients' JSON dump.

namespace {

// Coordinates count pixels from the page's top left, y downwards, in both axis modes.
struct Probe {
  int x, y;
  VyrPreviewPixels::Pixel expected;
};

constexpr VyrPreviewPixels::Pixel kRed{255, 0, 0, 255};
constexpr VyrPreviewPixels::Pixel kBlue{0, 0, 255, 255};
constexpr VyrPreviewPixels::Pixel kLime{0, 255, 0, 255};
// Near compares the colour channels too, so an unpainted pixel has to be transparent black, not
// just transparent.
constexpr VyrPreviewPixels::Pixel kNothing{0, 0, 0, 0};

// Gradients shade between pixels: a channel may be this far from the stop.
constexpr int kTolerance = 24;

// Alpha counts like the colours. The tolerance limits how far from an end of the vector a probe
// may lie: on a 20-unit vector the centre of pixel 1 is at 1.5/20 = 0.075, about 19 off the stop,
// while pixel 2 at 0.125 would be about 32 off and fail.
bool Near(const VyrPreviewPixels::Pixel& iA, const VyrPreviewPixels::Pixel& iB) {
  return std::abs(iA.red - iB.red) <= kTolerance && std::abs(iA.green - iB.green) <= kTolerance &&
         std::abs(iA.blue - iB.blue) <= kTolerance && std::abs(iA.alpha - iB.alpha) <= kTolerance;
}

// std::to_string writes numbers whatever the channel's integer type; a char-sized channel streamed
// directly would print as a character.
std::string Text(const VyrPreviewPixels::Pixel& iPixel) {
  return std::to_string(iPixel.red) + " " + std::to_string(iPixel.green) + " " + std::to_string(iPixel.blue) + " " +
         std::to_string(iPixel.alpha);
}

// A 40 by 40 page around the body.
std::string Page(const std::string& iBody) {
  // The xlink prefix has to be declared here because the JSON test's body uses xlink:href. Without
  // a viewBox, one user unit is one pixel of the probes.
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
         R"svg(width="40" height="40">)svg" +
         iBody + "</svg>";
}

// Uses EXPECT rather than ASSERT, so one wrong pixel doesn't hide the results of the other probes
// or of the second axis mode.
void ExpectPixels(const std::string& iName, const std::string& iSvg, std::initializer_list<Probe> iProbes) {
  for (bool clockwise : {true, false}) {
    const VyrPreviewPixels pixels = VyrRenderInAxisMode(iSvg, clockwise);
    for (const Probe& probe : iProbes) {
      const VyrPreviewPixels::Pixel pixel = pixels.At(probe.x, probe.y);
      EXPECT_TRUE(Near(pixel, probe.expected))
          << iName << (clockwise ? " (turned)svg" : " (not turned)") << " at " << probe.x << "," << probe.y << ": "
          << Text(pixel) << ", expected " << Text(probe.expected);
    }
  }
}

// Red marks the start of the vector and blue its end, so a probe's colour tells where along the
// gradient the pixel lies.
const std::string kRedToBlue = R"svg(<stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/>)svg";

TEST(GradientRendering, LinearGoesFromTheFirstColourToTheSecond) {
  ExpectPixels("horizontal",
               Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="40">)svg" + kRedToBlue +
                    R"svg(</linearGradient><rect width="40" height="40" fill="url(#g)"/>)svg"),
               {{1, 20, kRed}, {38, 20, kBlue}});
  // The stroke reaches 10 units to each side of the rect's edge, from 0 to 20 and from 20 to 40,
  // so it covers the whole page and both probes lie on it although the fill is none.
  ExpectPixels("vertical, through a stroke",
               Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" y1="0" x2="0" y2="40">)svg" + kRedToBlue +
                    R"svg(</linearGradient><rect x="10" y="10" width="20" height="20" fill="none" stroke="url(#g)")svg"
                    R"svg( stroke-width="20"/>)svg"),
               {{20, 1, kRed}, {20, 38, kBlue}});
}

TEST(GradientRendering, RadialIsTheCentreColourAtItsCentre) {
  // The corner pixel is about 26 units from the centre, beyond the radius of 20, so it shows the
  // last stop padded outwards.
  ExpectPixels("radial",
               Page(R"svg(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="20" cy="20" r="20"><stop offset="0" stop-color="lime"/>)svg"
                    R"svg(<stop offset="1" stop-color="blue"/></radialGradient>)svg"
                    R"svg(<rect width="40" height="40" fill="url(#g)"/>)svg"),
               {{20, 20, kLime}, {1, 1, kBlue}});
}

// Pixel 38 has its centre at 38.5/20 = 1.925 along the vector. Padding clamps that to 1, blue;
// reflecting gives 2 - 1.925 = 0.075, near red; repeating gives 0.925, near blue.
TEST(GradientRendering, SpreadRepeatsOrReflectsBeyondTheVector) {
  const std::string rect = R"svg(<rect width="40" height="40" fill="url(#g)"/>)svg";
  ExpectPixels("pad", Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="20">)svg" + kRedToBlue + "</linearGradient>" + rect),
               {{38, 20, kBlue}});
  ExpectPixels("reflect",
               Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="20" spreadMethod="reflect">)svg" + kRedToBlue +
                    "</linearGradient>" + rect),
               {{38, 20, kRed}});
  // Blue at 38 would also fit padding. Pixel 21, at 1.075, tells them apart: it starts again near
  // red only when the gradient repeats.
  ExpectPixels("repeat",
               Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="20" spreadMethod="repeat">)svg" + kRedToBlue +
                    "</linearGradient>" + rect),
               {{21, 20, kRed}, {38, 20, kBlue}});
}

TEST(GradientRendering, TransformMovesTheGradient) {
  // The vector now runs from 20 to 40. Pixel 10 lies before it and is padded with red;
  // untransformed, it would be a mix and pixel 21 would be blue.
  ExpectPixels("translated",
               Page(R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="20" gradientTransform="translate(20)">)svg" + kRedToBlue +
                    R"svg(</linearGradient><rect width="40" height="40" fill="url(#g)"/>)svg"),
               {{10, 20, kRed}, {21, 20, kRed}, {38, 20, kBlue}});
}

TEST(GradientRendering, DegenerateGradientsPaintTheirLastStopOrNothing) {
  // With x2 at 0 both ends of the vector coincide, and the whole shape takes the last stop.
  ExpectPixels("no vector",
               Page(R"svg(<linearGradient id="g" x2="0">)svg" + kRedToBlue +
                    R"svg(</linearGradient><rect width="40" height="40" fill="url(#g)"/>)svg"),
               {{20, 20, kBlue}});
  ExpectPixels("no stops",
               Page(R"svg(<linearGradient id="g" x2="40"/><rect width="40" height="40" fill="url(#g)"/>)svg"),
               {{20, 20, kNothing}});
}

// Bounding-box units, the default, place the gradient on each painted
// shape's box, also when the gradient is defined after the shapes.
TEST(GradientRendering, BoundingBoxUnitsFollowEachPaintedShape) {
  // Pixels 18 and 21 are neighbours across the shared edge: blue ends the first box and red starts
  // the second. One gradient stretched over both shapes would give similar mixes there.
  ExpectPixels("two shapes, defined later",
               Page(R"svg(<rect width="20" height="40" fill="url(#g)"/><rect x="20" width="20" height="40")svg"
                    R"svg( fill="url(#g)"/><defs><linearGradient id="g">)svg" + kRedToBlue +
                    "</linearGradient></defs>"),
               {{1, 20, kRed}, {18, 20, kBlue}, {21, 20, kRed}, {38, 20, kBlue}});
  // The default centre and radius are half the box: centre 20,20 and radius 10. Pixel 11,11 is
  // about 12 away, past the last stop but still inside the rect, while 5,5 is outside it.
  ExpectPixels("radial",
               Page(R"svg(<radialGradient id="g"><stop offset="0" stop-color="lime"/>)svg"
                    R"svg(<stop offset="1" stop-color="blue"/></radialGradient>)svg"
                    R"svg(<rect x="10" y="10" width="20" height="20" fill="url(#g)"/>)svg"),
               {{20, 20, kLime}, {11, 11, kBlue}, {5, 5, kNothing}});
  // The rotation applies in box units, before the box's scale: the vector's end 1,0 turns to 0,1
  // and then lands on the bottom edge at y 40, although the box is twice as wide as high.
  ExpectPixels("transformed in the box",
               Page(R"svg(<linearGradient id="g" gradientTransform="rotate(90)">)svg" + kRedToBlue +
                    R"svg(</linearGradient><rect y="20" width="40" height="20" fill="url(#g)"/>)svg"),
               {{20, 21, kRed}, {20, 38, kBlue}});
  // The fill is inherited but the box is each rect's own, so red starts again at y 20. On the
  // group's box, rows 19 and 20 would both be near the middle of the gradient.
  ExpectPixels("inherited by a group",
               Page(R"svg(<linearGradient id="g" x2="0" y2="1">)svg" + kRedToBlue +
                    R"svg(</linearGradient><g fill="url(#g)"><rect width="40" height="20"/>)svg"
                    R"svg(<rect y="20" width="40" height="20"/></g>)svg"),
               {{20, 0, kRed}, {20, 19, kBlue}, {20, 20, kRed}, {20, 39, kBlue}});
  // A box without height: the gradient paints nothing.
  ExpectPixels("no height",
               Page(R"svg(<linearGradient id="g">)svg" + kRedToBlue +
                    R"svg(</linearGradient><line x1="0" y1="20" x2="40" y2="20" stroke="url(#g)" stroke-width="9"/>)svg"),
               {{20, 20, kNothing}});
}

TEST(GradientJson, BundlesAndElementsShowTheirGradients) {
  VyrTestResult result = VyrInterpretSnippet(
      Page(R"svg(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="1" cy="2" r="3" spreadMethod="reflect">)svg"
           R"svg(<stop offset="0.5" stop-color="red" stop-opacity="0.5"/></radialGradient>)svg"
           R"svg(<rect fill="url(#g)"/><use xlink:href="#g"/>)svg"),
      [] {
        // Without the turn the coordinates stay as written, so the expected text can hold the
        // document's own numbers.
        VyrTestOptions options;
        options.clockwise = false;
        return options;
      }());
  ASSERT_NE(result.Root(), nullptr);
  // The gradient's definition comes first in the document but takes no place among the root's
  // children: child 0 is the rect and child 1 the use.
  const std::string rect = VyrElementToJson(result.Root()->GetChild(0));
  // A paint without a gradient still writes the key, with an empty object. These are plain text
  // searches, so key order and number format matter.
  EXPECT_NE(rect.find(R"svg("mode":0,"gradientType":0,"gradient":{}})svg"), std::string::npos) << rect;
  // The two points are equal because no focal point is given and it falls back to the centre. The
  // stop's opacity becomes the colour's fourth component.
  EXPECT_NE(rect.find(R"svg("gradientType":2,"gradient":{"kind":"radial","points":[[1,2],[1,2]],"radius":3,)svg"
                      R"svg("spread":1,"matrix":[1,0,0,0,1,0],"stops":[{"offset":0.5,"color":[1,0,0,0.5]}]})svg"),
            std::string::npos)
      << rect;
  const std::string use = VyrElementToJson(result.Root()->GetChild(1));
  EXPECT_NE(use.find(R"svg("class":"VyrPrtRadialGradientElt")svg"), std::string::npos) << use;
  EXPECT_NE(use.find(R"svg("spread":1,"boundingBoxUnits":false,"stops":[{"offset":0.5,"color":[1,0,0,0.5]}],)svg"
                     R"svg("centerPoint":[1,2],"focalPoint":[1,2],"radius":3)svg"),
            std::string::npos)
      << use;
}

}  // namespace
